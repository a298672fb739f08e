/*
 * Checks the result table's helpers. They compare cell texts for sorting, cycle a column header's
 * sort state and its image, sort found documents, size the columns, build a boxed text table and
 * CSV export, and write the report lines for a search. Columns come from ResultColumns, and rows
 * are built with MakeFoundDocument or by hand. The outputs are compared as exact strings or
 * numbers.
 */
#include "ResultsTable.h"

#include <gtest/gtest.h>

#include <clocale>

#include "SearchReport.h"

namespace scovadoc {
namespace {

class ResultsTableTest : public ::testing::Test {
 protected:
  // Every test starts under the C locale, so each machine applies the same rules to any
  // locale-dependent comparison in the helpers.
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(ResultsTableTest, CompareCellTexts) {
  const struct {
    const char *a, *b;
    int type;
    bool descending;
    int result;
  } cases[] = {
      {"a.odt", "B.odt", kCompareText, false, -1}, {"b.odt", "A.odt", kCompareText, false, 1},
      {"abc", "ABC", kCompareText, false, 0},      {"a.odt", "B.odt", kCompareText, true, 1},
      {"1.234.567", "999", kCompareNumber, false, 1}, {"999", "1.000", kCompareNumber, false, -1},
      {"x", "5", kCompareNumber, false, -1},       {"x", "y", kCompareNumber, false, 0},
      {"01/02/2020 10:11:12", "31/01/2020 23:59:58", kCompareDate, false, 1},
      {"01/02/2020 10:11:12", "01/02/2020 10:11:14", kCompareDate, true, 1},
      {"", "01/01/1980 00:00:00", kCompareDate, false, -1},
      {"nodate", "other", kCompareDate, false, 0},
  };
  // Numbers compare by value with the dots read as thousands separators, so "1.234.567" beats
  // "999" and "999" is below "1.000". A non-number sorts before a number, and two non-numbers are
  // equal. Dates are day first, so 01/02/2020 is after 31/01/2020, and an empty date sorts first.
  // Descending flips the sign of the result.
  for (const auto& c : cases)
    EXPECT_EQ(CompareCellTexts(c.a, c.b, c.type, c.descending), c.result) << c.a << " vs " << c.b;
}

TEST_F(ResultsTableTest, ToggleSortStatesAndImages) {
  auto columns = ResultColumns();
  // A date column starts descending and toggles to ascending. TitleImage gives 1 for descending, 2
  // for ascending and 0 for unsorted.
  SortOrder o = ToggleSort(columns, 3);
  EXPECT_EQ(columns[3].SortState, kDescending) << "dates start newest first";
  EXPECT_TRUE(o.Descending);
  EXPECT_EQ(TitleImage(columns[3].SortState), 1);
  o = ToggleSort(columns, 3);
  EXPECT_FALSE(o.Descending);
  EXPECT_EQ(TitleImage(columns[3].SortState), 2);
  // Toggling another column resets the previous one to unsorted. A fixed state survives a toggle
  // elsewhere, and toggling the fixed column itself reports ascending.
  o = ToggleSort(columns, 4);
  EXPECT_EQ(columns[4].SortState, kAscending) << "sizes start smallest first";
  EXPECT_EQ(columns[3].SortState, kUnsorted);
  EXPECT_EQ(TitleImage(columns[3].SortState), 0);
  columns[0].SortState = kFixedAscending;
  ToggleSort(columns, 1);
  EXPECT_EQ(columns[0].SortState, kFixedAscending) << "fixed states stay";
  EXPECT_EQ(ToggleSort(columns, 0).Descending, false);
}

TEST_F(ResultsTableTest, SortsRowsBySizeAndName) {
  std::vector<FoundDocument> rows = {MakeFoundDocument("/d/c.odt", "", "1.234.567"),
                                     MakeFoundDocument("/d/a.odt", "", "999"),
                                     MakeFoundDocument("/d/B.odt", "", "5")};
  auto columns = ResultColumns();
  // Sizes sort by value, so 5, 999 and 1.234.567 give B, a, c. Names then sort without regard to
  // case, so a comes before B.
  SortFoundDocuments(rows, 4, ToggleSort(columns, 4));
  EXPECT_EQ(rows[0].Name, "B.odt");
  EXPECT_EQ(rows[2].Name, "c.odt");
  SortFoundDocuments(rows, 1, ToggleSort(columns, 1));
  EXPECT_EQ(rows[0].Name, "a.odt");
  EXPECT_EQ(rows[1].Name, "B.odt");
}

TEST_F(ResultsTableTest, ResizeColumnsShareWhatIsLeft) {
  // At 860 pixels the five visible columns get 348, 187, 60, 140 and 100, and the last column gets
  // 0. At 200 pixels the first two columns still keep some width.
  auto widths = ResizeColumns(ResultColumns(), 860);
  EXPECT_EQ(widths, (std::vector<int>{348, 187, 60, 140, 100, 0}));
  auto narrow = ResizeColumns(ResultColumns(), 200);
  EXPECT_GT(narrow[0], 0);
  EXPECT_GT(narrow[1], 0);
}

TEST_F(ResultsTableTest, TextTableOfTheWorkedExample) {
  const std::vector<FoundDocument> rows = {{"C:\\DOC", "a.odt", "odt", "01/02/2020 10:11:12", "1.234", ""}};
  const auto lines = ResultsAsTextTable(ResultColumns(), rows);
  // Every line is 92 characters long. The border is 90 dashes between two spaces, and each cell is
  // padded to the widest text in its column. Date and size are right-aligned, while the other
  // columns are left-aligned.
  const std::string sep = " " + std::string(90, '-') + " ";
  ASSERT_EQ(lines.size(), 5u);
  for (const auto& l : lines) EXPECT_EQ(l.size(), 92u) << l;
  EXPECT_EQ(lines[0], sep);
  EXPECT_EQ(lines[1], "| Directory di appartenenza | Nome del documento | Tipo |     Ultima modifica | Dimensione |");
  EXPECT_EQ(lines[3], "| C:\\DOC                    | a.odt              | odt  | 01/02/2020 10:11:12 |      1.234 |");
  EXPECT_EQ(lines[4], sep);
}

TEST_F(ResultsTableTest, TextTableCountsCodePointsAndJoinsLines) {
  // Widths count code points, so "città" is five columns wide though "à" takes two bytes. The
  // cell's "\r\n" becomes " - ". The centred "c" gets two spaces on each side in the five-wide
  // column.
  const auto lines = AsTextTable({"T", "c"}, {{"città", "a\r\nb"}}, {kAlignLeft, kAlignCentre});
  EXPECT_EQ(lines[1], "| T     |   c   |");
  EXPECT_EQ(lines[3], "| città | a - b |");
}

TEST_F(ResultsTableTest, CsvQuotesWhatNeedsIt) {
  const std::vector<FoundDocument> rows = {
      MakeFoundDocument("/a b/x;y \"z\".odt", "01/02/2020 10:11:12", "1.234")};
  // A field is quoted when it holds a space, a semicolon, a quote or a tab, and inner quotes are
  // doubled. "Tipo", "odt" and "1.234" stay bare, and an empty field stays empty. Fields are
  // joined by semicolons, and each line ends with CR LF.
  EXPECT_EQ(CsvText(ResultColumns(), rows),
            "\"Directory di appartenenza\";\"Nome del documento\";Tipo;\"Ultima modifica\";Dimensione\r\n"
            "\"/a b\";\"x;y \"\"z\"\".odt\";odt;\"01/02/2020 10:11:12\";1.234\r\n");
  EXPECT_EQ(CsvField(""), "");
  EXPECT_EQ(CsvField("a\tb"), "\"a\tb\"");
  EXPECT_EQ(CsvFileName("UTENTE"), "EsitoRicerca_scovadoc_UTENTE.csv");
}

TEST_F(ResultsTableTest, ReportLines) {
  SearchRequest r;
  r.StartDirectories = "/docs";
  r.Mask = "*";
  r.SearchText = "contratto";
  r.SearchSubDirectories = false;
  r.Extensions = {".odt", ".pdf", ".txt"};
  r.ExtensionTicked = {true, false, true};
  // The report gives the start directories, the mask, the text, the search kind and the ticked
  // extensions (.odt and .txt here). These are followed by the given status line, three blank
  // lines and the table lines.
  const auto lines = SearchReport(r, "Files trovati: 0 su 0", {"TABLE"});
  EXPECT_EQ(lines, (std::vector<std::string>{"Directory di partenza: /docs", "Files in cui cercare:  *",
                                             "Stringa da cercare:    contratto", "Ricerca standard",
                                             "Estensioni valide:     .odt .txt", "Files trovati: 0 su 0", "", "", "",
                                             "TABLE"}));
  r.ExtensionTicked = {false, false, false};
  r.StandardSearch = false;
  r.AnalysisOptionsShown = true;
  r.AnalysisTypeTicked = {false, true};
  // With standard search off and the analysis options shown, the search-kind line names the ticked
  // analysis type, here the second.
  const auto site = SearchReport(r, "s", {});
  EXPECT_EQ(site[3], "Cerca solo se analisi di tipo: Funzionali");
  EXPECT_EQ(site[4], "s") << "no extension line when none is ticked";
}

}  // namespace
}  // namespace scovadoc
