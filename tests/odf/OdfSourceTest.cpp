// The engine on ODF documents: real packages written by an office suite, their
// text structures, every extension, damaged packages.
#include <gtest/gtest.h>

#include <random>

#include "LeggiXmlOooConSax.h"
#include "Ricerche.h"
#include "TestSupport.h"
#include "ZipBuilder.h"

namespace scovadoc {
namespace {

// These are the search options a test can set. Leaving both word modes false means standard
// search.
struct Options {
  bool tidy = false;
  bool wholeWords = false;
  bool caseSensitive = false;
  bool allWords = false;
  bool anyWord = false;
};

// This copies the options into a TRicerche and calls SetSearchText after the flags, then searches
// one file by its extension. StandardSearch is on only when neither word mode is chosen.
TRicerche Searched(const std::string& path, const std::string& text, Options o = {}) {
  TRicerche r;
  r.TidySpaces = o.tidy;
  r.WholeWords = o.wholeWords;
  r.CaseSensitive = o.caseSensitive;
  r.AllWords = o.allWords;
  r.AnyWord = o.anyWord;
  r.StandardSearch = !o.allWords && !o.anyWord;
  r.SetSearchText(text);
  r.RicercaPerEstensione(path, "1");
  return r;
}

// Besides returning the code, this checks that a search of a good fixture leaves no message and
// that the XML reader is released (nullptr) afterwards. Codes here are 0 for found, 1 for not
// found and 2 for a failed extraction.
int Code(const std::string& fixture, const std::string& text, Options o = {}) {
  TRicerche r = Searched(test::Fixture(fixture), text, o);
  EXPECT_TRUE(r.Message.empty()) << r.Message;
  EXPECT_EQ(r.XmlTextReader, nullptr);
  return r.ResultCode;
}

// kTidy sets TidySpaces, kWhole sets WholeWords, kWholeTidy sets both, and kExact sets
// CaseSensitive; every other option stays at its default.
constexpr Options kTidy{.tidy = true};
constexpr Options kWhole{.wholeWords = true};
constexpr Options kWholeTidy{.tidy = true, .wholeWords = true};
constexpr Options kExact{.caseSensitive = true};

// One search in a table: the text, its options, the expected code and a reason printed when the
// check fails.
struct Case {
  const char* text;
  Options options;
  int code;
  const char* why;
};

void ExpectCodes(const std::string& fixture, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Code(fixture, c.text, c.options), c.code) << fixture << ": " << c.why;
}

// Without tidying, the tab and CR LF separators stay as they are. With tidying, a final tab or
// line break becomes a space and double spaces collapse into one. Because text:s always gives one
// space, "alfa  beta" matches but four spaces do not.
TEST(OdfSearch, TabLineBreakAndSpacesWithAndWithoutTidySpaces) {
  ExpectCodes("odf/text-features.odt",
              {
                  {"Nome Valore", kTidy, 0, "a tab stands for a space"},
                  {"Nome Valore", {}, 1, "a TAB stands between the words"},
                  {"Nome\tValore", {}, 0, "the TAB itself"},
                  {"Nome", {}, 0, "one word of the two"},
                  {"Riga due", kTidy, 0, "a line break stands for a space"},
                  {"Riga due", {}, 1, "CR LF stands between the words"},
                  {"alfa beta", kTidy, 0, "a space and text:s collapse into one"},
                  {"alfa beta", {}, 1, "two spaces without tidying"},
                  {"alfa  beta", {}, 0, "the space typed and the one of text:s"},
                  {"alfa    beta", {}, 1, "text:s counts one space whatever its count"},
                  {"multipli: alfa beta e fine", kTidy, 0, "a phrase across the chunk of text:s"},
                  {" rientro", kTidy, 0, "text:s at the start of a paragraph"},
              });
}

// Tidying does not change a paragraph's or heading's CR LF, so no phrase spans two paragraphs, two
// cells, or a heading and the paragraph after it.
TEST(OdfSearch, ParagraphsHeadingsAndCellsDoNotRunTogether) {
  ExpectCodes("odf/text-features.odt",
              {
                  {"Capitolo Primo", kTidy, 1, "a heading ends like a paragraph"},
                  {"CapitoloPrimo", {}, 1, "and does not touch the paragraph after it"},
                  {"Capitolo\r\nPrimo", {}, 0, "CR LF ends the heading"},
                  {"Valore Riga", kTidy, 1, "no phrase across the end of a paragraph"},
                  {"FruttoColore", {}, 1, "no phrase across cells"},
                  {"Conclusione", kWhole, 0, "a whole word ending a heading"},
              });
}

// Each edge (paragraph end, cell end, tab, line break, end of document) counts as a word boundary
// for whole-word search.
TEST(OdfSearch, WholeWordsAtTheEdgesOfParagraphsCellsAndTabs) {
  ExpectCodes("odf/text-features.odt",
              {
                  {"MarcaODT", kWhole, 0, "ends a paragraph"},
                  {"Primo", kWhole, 0, "starts a paragraph after a heading"},
                  {"dieci", kWhole, 0, "ends a table cell"},
                  {"Mela", kWhole, 0, "a cell on its own"},
                  {"Nome", kWhole, 0, "before a tab, without tidying"},
                  {"Nome", kWholeTidy, 0, "before a tab, with tidying"},
                  {"Valore", kWhole, 0, "after a tab"},
                  {"due", kWhole, 0, "after a line break"},
                  {"traguardo", kWhole, 0, "ends the long paragraph"},
                  {"Fine del documento.", kWhole, 0, "ends the document"},
                  {"Mel", kWhole, 1, "part of a word"},
                  {"Capitol", kWhole, 1, "part of a heading's word"},
              });
}

// Text split by spans and links joins up, entities are decoded, and only ASCII letters fold. A
// footnote's text is glued to its paragraph's, and styles.xml is never searched.
TEST(OdfSearch, SpansLinksEntitiesAndAccents) {
  ExpectCodes("odf/text-features.odt",
              {
                  {"straordinario", {}, 0, "a word split by a span"},
                  {"il sito del comune oggi stesso", {}, 0, "a hyperlink inside a phrase"},
                  {"Tom & Jerry, 3 < 5 > 2, \"virgolette\" e l'apostrofo.", {}, 0, "the five entities"},
                  {"&amp;", {}, 1, "no entity text is left"},
                  {"la città è bella perché", {}, 0, "accented words"},
                  {"PERCHÉ NO?", kExact, 0, "accented capitals, exact case"},
                  {"perché no?", kExact, 1, "exact case"},
                  {"Perche", {}, 1, "an accent is not folded away"},
                  {"CITTÀ", {}, 1, "only ASCII letters fold"},
                  {"Paragrafo con nota1Testo della nota", {}, 0, "a footnote joins its paragraph's text"},
                  {"Intestazione di pagina", {}, 1, "styles.xml is not searched"},
              });
}

// The all-words mode needs every word somewhere in the document, in any order, and the any-word
// mode needs just one.
TEST(OdfSearch, WordModes) {
  ExpectCodes("odf/text-features.odt",
              {
                  {"traguardo zafferano Conclusione", {.allWords = true}, 0, "all words, anywhere, any order"},
                  {"traguardo assente", {.allWords = true}, 1, "one word missing"},
                  {"assente traguardo", {.anyWord = true}, 0, "one word is enough"},
              });
}

// Each extension in the table is read through its content.xml and finds its own marker as a whole
// word, plus a phrase every fixture shares.
TEST(OdfSearch, EveryExtensionFindsItsMarker) {
  const struct {
    const char* file;
    const char* marker;
  } documents[] = {
      {"odf/text-features.odt", "MarcaODT"},         {"odf/spreadsheet.ods", "MarcaODS"},
      {"odf/text-template.ott", "MarcaOTT"},         {"odf/master.odm", "MarcaODM"},
      {"odf/web-template.oth", "MarcaOTH"},          {"odf/spreadsheet-template.ots", "MarcaOTS"},
      {"odf/drawing.odg", "MarcaODG"},               {"odf/drawing-template.otg", "MarcaOTG"},
      {"odf/presentation.odp", "MarcaODP"},          {"odf/presentation-template.otp", "MarcaOTP"},
  };
  for (const auto& d : documents) {
    EXPECT_EQ(Code(d.file, d.marker, kWhole), 0) << d.file;
    EXPECT_EQ(Code(d.file, "Parola comune: zafferano.", kTidy), 0) << d.file;
    // Each marker is in its own document only.
    EXPECT_EQ(Code(d.file, std::string(d.marker) == "MarcaODS" ? "MarcaODG" : "MarcaODS"), 1) << d.file;
  }
}

// The searches include "2", which is in the formula but not inside a text element.
TEST(OdfSearch, FormulaNeverMatches) {
  // Its content.xml is MathML: none of the text elements, so no text reaches the matcher.
  for (const char* text : {"altezza", "area", "base", "zafferano", "2"})
    EXPECT_EQ(Code("odf/formula.odf", text), 1) << text;
}

// Only text inside elements is searched: a cell's displayed value is found, but the value and
// sheet name held as attributes are not. In the drawing, the shape's alternative text comes right
// before its text with no separator. That makes the shape's phrase fail as a whole word.
TEST(OdfSearch, WhatEachKindOfDocumentHolds) {
  ExpectCodes("odf/spreadsheet.ods", {
                                         {"1.234,50", {}, 0, "a number as displayed"},
                                         {"12.345,00 €", {}, 0, "a currency as displayed"},
                                         {"1234.5", {}, 1, "the value is an attribute"},
                                         {"Inventario", {}, 1, "the sheet name is an attribute"},
                                         {"Tom & Jerry <3> \"sì\"", {}, 0, "entities in a cell"},
                                         {"Totale generale", kWhole, 0, "a whole cell"},
                                     });
  ExpectCodes("odf/drawing.odg", {
                                     {"Rettangolo con testo", {}, 0, "text of a shape"},
                                     {"Titolo alternativo", {}, 0, "alternative text travels with the shape's"},
                                     {"Rettangolo con testo", kWhole, 1, "glued to the alternative text before it"},
                                     {"Ellisse sulla seconda pagina", {}, 0, "the second page"},
                                 });
  ExpectCodes("odf/presentation.odp", {
                                          {"Note del relatore", {}, 0, "speaker notes are in content.xml"},
                                          {"Dettaglio annidato", kWhole, 0, "a nested outline"},
                                      });
  ExpectCodes("odf/master.odm", {
                                    {"Testo proprio dopo il sottodocumento.", {}, 0, "the master's own text"},
                                    {"Introduzione al Capitolo", {}, 1, "a linked document's text is not stored"},
                                });
  // The no-break space is the UTF-8 bytes C2 A0, which tidying does not treat as a space.
  ExpectCodes("odf/web-template.oth", {
                                          {"Spazio indivisibile", kTidy, 1, "a no-break space is not a space"},
                                          {"Spazio\xC2\xA0indivisibile", {}, 0, "the no-break space itself"},
                                      });
  ExpectCodes("odf/tracked-changes.odt", {
                                             {"parola cancellata", {}, 0, "deleted text is still in content.xml"},
                                             {"una parola aggiunta registrate", {}, 0, "inserted text"},
                                         });
  ExpectCodes("odf/empty-document.odt", {{"a", {}, 1, "no text at all"}});
}

// Stored (uncompressed) entries, upper-case names, an archive comment and ZIP64 records are all
// read.
TEST(OdfSearch, PackagesOfOtherWritersAreRead) {
  for (const char* file : {"packages/stored.odt", "packages/uppercase-names.odt", "packages/comment.odt",
                           "packages/zip64.odt"})
    EXPECT_EQ(Code(file, "MarcaODT", kWhole), 0) << file;
}

// Every damaged or encrypted package gives code 2 and the same message quoting the path, and the
// reader is still released.
TEST(OdfSearch, DamagedPackagesGiveCode2) {
  for (const char* file : {"packages/truncated.odt", "packages/not-a-zip.odt", "packages/empty.odt",
                           "packages/no-content.odt", "packages/zip-encrypted.odt", "packages/bad-crc.odt",
                           "packages/password-protected.odt"}) {
    const std::string path = test::Fixture(file);
    TRicerche r = Searched(path, "città");
    EXPECT_EQ(r.ResultCode, 2) << file;
    EXPECT_EQ(r.Message, "Errore nell'estrazione dei dati da: \"" + path + "\"") << file;
    EXPECT_EQ(r.XmlTextReader, nullptr);
  }
}

// An empty content.xml is not an error: it simply holds nothing to find.
TEST(OdfSearch, EmptyContentGivesCode1) {
  TRicerche r = Searched(test::Fixture("packages/empty-content.odt"), "MarcaODT");
  EXPECT_EQ(r.ResultCode, 1);
  EXPECT_EQ(r.Message, "");
}

// The extension is matched regardless of case, so ".ODT" is still read as an ODF text document.
TEST(OdfSearch, ExtensionCaseDoesNotMatter) {
  test::TempDir dir;
  test::WriteFile(dir / "Relazione.ODT", test::ReadFile(test::Fixture("odf/relazione.odt")));
  EXPECT_EQ(Searched(dir / "Relazione.ODT", "Spese di viaggio").ResultCode, 0);
}

// The XML never closes <r>. The match on "due" returns 0 before the end is reached. Without a
// match the parse runs into the unclosed element and returns 2, and the reader is released both
// times.
TEST(SearchOdfContent, MatchStopsTheParse) {
  // Broken XML after the match is never read; without a match it is.
  const std::string xml = "<r><text:p>uno</text:p><text:p>due</text:p><text:p>tre</text:p>";
  TRicerche r;
  r.SetSearchText("due");
  EXPECT_EQ(r.SearchOdfContent(xml), 0);
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(r.XmlTextReader, nullptr);
  r.SetSearchText("quattro");
  EXPECT_EQ(r.SearchOdfContent(xml), 2);
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.XmlTextReader, nullptr);
}

// The empty elements still deliver their separators, but with no letter to match and no parse
// error the code is 1.
TEST(SearchOdfContent, OnlyMarkupGivesCode1) {
  TRicerche r;
  r.SetSearchText("a");
  EXPECT_EQ(r.SearchOdfContent("<r><text:p/><table:table-cell/><text:s/></r>"), 1);
}

// 500 short paragraphs come before a phrase split by a span, a text:s and a tab. The content is
// zipped with a data descriptor.
TEST(OdfSearch, PhraseAcrossChunksAndTheKeptTail) {
  // Many small chunks between the halves of the phrase would be dropped if the
  // tail were kept wrongly; the phrase split by a span is found.
  std::string body;
  for (int i = 0; i < 500; ++i) body += "<text:p>riga " + std::to_string(i) + "</text:p>";
  body += "<text:p>inizio <text:span>della</text:span><text:s/>frase<text:tab/>finale</text:p>";
  test::TempDir dir;
  test::ZipEntrySpec content;
  content.Name = "content.xml";
  content.Data = "<?xml version=\"1.0\"?><office:text>" + body + "</office:text>";
  content.DataDescriptor = true;
  test::WriteFile(dir / "frase.odt", test::BuildZip({content}));
  // With tidying, the tab becomes a space and the phrase is found. Without it, the tab stays, so
  // the typed space does not match.
  EXPECT_EQ(Searched(dir / "frase.odt", "inizio della frase finale", kTidy).ResultCode, 0);
  EXPECT_EQ(Searched(dir / "frase.odt", "inizio della frase finale").ResultCode, 1);
  // Searching with the tab itself and exact case finds the untidied text.
  EXPECT_EQ(Searched(dir / "frase.odt", "inizio della frase\tfinale", kExact).ResultCode, 0);
  EXPECT_EQ(Searched(dir / "frase.odt", "riga 499", kWhole).ResultCode, 0);
  // "riga 49" is a whole paragraph of its own, while "riga 4999" was never written.
  EXPECT_EQ(Searched(dir / "frase.odt", "riga 49", kWhole).ResultCode, 0);
  EXPECT_EQ(Searched(dir / "frase.odt", "riga 4999", kWhole).ResultCode, 1);
}

TEST(OnOdfText, TidyingAndCaseFoldingFollowTheRulesAtEveryOffset) {
  // Random chunks against the rules applied literally: upper-case the chunk,
  // turn a final tab or line break into a space, append, then replace double
  // spaces until none is left.
  std::mt19937 rng(7);
  // The alphabet holds '@', '`' and '{', which sit just outside the ASCII letter ranges, plus two
  // high bytes, to check that only a–z are folded.
  const char alphabet[] = {' ', ' ', ' ', 'a', 'z', 'A', 'Z', '{', '`', '@', '\t', '\r', '\xC3', '\xA0', 'm'};
  const struct {
    const char* tag;
    const char* separator;
  } elements[] = {{"text:p", "\r\n"}, {"text:s", " "}, {"text:tab", "\t"}, {"text:line-break", "\r\n"}, {"text:a", ""}};
  for (int round = 0; round < 500; ++round) {
    for (bool tidy : {false, true}) {
      for (bool caseSensitive : {false, true}) {
        TRicerche r;
        r.TidySpaces = tidy;
        r.CaseSensitive = caseSensitive;
        // '#' never appears in the alphabet, and four chunks of at most 41 bytes fit in a
        // 4096-byte tail, so Accumulated must hold everything fed so far.
        r.SetSearchText(std::string(4096, '#'));  // never found, and a tail long enough to keep everything
        std::string expected;
        for (int k = 0; k < 4; ++k) {
          const auto& element = elements[rng() % std::size(elements)];
          XmlTextChunk chunk;
          chunk.Tag = element.tag;
          for (size_t length = rng() % 40; length > 0; --length) chunk.Text += alphabet[rng() % std::size(alphabet)];
          chunk.Text += element.separator;
          r.OnOdfText(chunk);

          std::string text = chunk.Text;
          // Tidying rewrites only the separators of text:tab and text:line-break; a paragraph's CR
          // LF is kept.
          if (tidy && chunk.Tag == "text:tab") text.back() = ' ';
          if (tidy && chunk.Tag == "text:line-break") text.replace(text.size() - 2, 2, " ");
          if (!caseSensitive)
            for (char& c : text)
              if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
          expected += text;
          while (tidy && expected.find("  ") != std::string::npos)
            for (size_t at; (at = expected.find("  ")) != std::string::npos;) expected.replace(at, 2, " ");
          // Accumulated is checked after every chunk, so a wrong collapse or fold is caught at the
          // chunk that caused it.
          ASSERT_EQ(r.Accumulated, expected) << "round " << round << ", chunk " << k;
        }
        EXPECT_FALSE(r.Found);
      }
    }
  }
}

}  // namespace
}  // namespace scovadoc
