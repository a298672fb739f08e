// Printing lines into PDF files through QPrinter's PDF output, read back with
// pdftotext and pdfinfo: the lines, the page breaks, the orientation, the title.
#include <QFontMetrics>
#include <QPageSize>
#include <QPrinter>
#include <QtTest>
#include <filesystem>

#include "PdfTools.h"
#include "PrintLines.h"
#include "TestSupport.h"

using namespace scovadoc;

namespace {

// Pads each number to four digits, so 7 gives "riga-0007-fine". Every line is distinct and has no
// spaces, so pdftotext's trimming keeps it whole and the order of lines can be checked.
QStringList Numbered(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QString("riga-%1-fine").arg(i, 4, 10, QChar('0'));
  return lines;
}

// Joins the pages in order, so comparing the result with the input shows that every line printed
// exactly once, wherever the page breaks fell.
std::vector<std::string> Flat(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> all;
  for (const auto& page : pages) all.insert(all.end(), page.begin(), page.end());
  return all;
}

std::vector<std::string> Std(const QStringList& lines) {
  std::vector<std::string> out;
  for (const QString& l : lines) out.push_back(l.toStdString());
  return out;
}

}  // namespace

class PrintLinesTest : public QObject {
  Q_OBJECT

 private:
  // Recreated by init() before each test; every PdfPrinter writes its file inside it.
  std::unique_ptr<test::TempDir> dir_;

  // A PDF printer at `dpi` writing `name` in the test's folder.
  std::unique_ptr<QPrinter> PdfPrinter(const std::string& name, int dpi = 300) {
    // The pixel sizes that printer->height() and LineHeightOn return depend on the dpi set here,
    // so the per-page counts in the tests follow from it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFileName(QString::fromStdString(*dir_ / name));
    return printer;
  }

  // Measures "Gg" in the fixed-pitch 8-point font on the printer's own device and adds 2 pixels.
  // The page counts below assume PrintLines steps lines by this same height.
  static int LineHeightOn(QPrinter& printer) {
    return QFontMetrics(FixedPitchFont(8), &printer).size(Qt::TextSingleLine, "Gg").height() + 2;
  }

 private slots:
  void init() { dir_ = std::make_unique<test::TempDir>(); }

  void linesPerPage_data() {
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<int>("lines");
    // (1000 - 50) / 20 = 47.5, and the next row gives (1069 - 50) / 20 = 50.95, both rounded down.
    // The last two rows show the result never drops below 1, even for a negative space or a zero
    // line height.
    QTest::newRow("(page - 50) / line") << 1000 << 20 << 47;
    QTest::newRow("rounded down") << 1069 << 20 << 50;
    QTest::newRow("lines taller than the margin") << 1000 << 135 << 6;  // 7 would end at 1080
    QTest::newRow("a page shorter than the margin") << 40 << 20 << 1;
    QTest::newRow("no line height") << 1000 << 0 << 1;
  }

  void linesPerPage() {
    QFETCH(int, pageHeight);
    QFETCH(int, lineHeight);
    QFETCH(int, lines);
    QCOMPARE(LinesPerPage(pageHeight, lineHeight), lines);
  }

  void orientation_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("landscape");
    // Mode 2 chooses by width: 80 bytes stays portrait and 81 turns landscape. Forty-one "è" are
    // 82 UTF-8 bytes, so bytes are counted, not letters. Mode 0 and mode 1 keep their orientation
    // whatever the length.
    QTest::newRow("80 bytes, mode 2") << QStringList{"a", QString(80, 'x')} << 2 << false;
    QTest::newRow("81 bytes, mode 2") << QStringList{QString(81, 'x'), "a"} << 2 << true;
    QTest::newRow("41 letters of 2 bytes, mode 2") << QStringList{QString(41, QChar(0xE8))} << 2 << true;
    QTest::newRow("81 bytes, mode 0") << QStringList{QString(81, 'x')} << 0 << false;
    QTest::newRow("short, mode 1") << QStringList{"a"} << 1 << true;
  }

  void orientation() {
    QFETCH(QStringList, lines);
    QFETCH(int, mode);
    QFETCH(bool, landscape);
    QCOMPARE(PrintLandscape(lines, mode), landscape);
    auto printer = PdfPrinter("orientamento.pdf");
    // The printer's own setting does not count: the mode decides.
    printer->setPageOrientation(landscape ? QPageLayout::Portrait : QPageLayout::Landscape);
    QCOMPARE(PrintLines("Orientamento", lines, mode, printer.get()), PrintOutcome::Printed);
    QCOMPARE(test::PdfLandscape(*dir_ / "orientamento.pdf"), landscape);
  }

  void pagesBreakAfterFullPages_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("portrait") << 0;
    QTest::newRow("landscape") << 1;
  }

  void pagesBreakAfterFullPages() {
    QFETCH(int, mode);
    auto printer = PdfPrinter("pagine.pdf");
    printer->setPageOrientation(mode == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The same formula as the first LinesPerPage row. Requiring more than 10 lines makes 2 *
    // perPage + 7 fill exactly two pages and leave 7 lines on a third.
    const int perPage = (printer->height() - 50) / LineHeightOn(*printer);
    QVERIFY(perPage > 10);
    const QStringList lines = Numbered(2 * perPage + 7);
    QCOMPARE(PrintLines("Pagine", lines, mode, printer.get()), PrintOutcome::Printed);

    const auto pages = test::PdfPages(*dir_ / "pagine.pdf");
    QCOMPARE(pages.size(), size_t(3));
    QCOMPARE(pages[0].size(), size_t(perPage));
    QCOMPARE(pages[1].size(), size_t(perPage));
    QCOMPARE(pages[2].size(), size_t(7));
    QCOMPARE(Flat(pages), Std(lines));  // every line once, in order
    QCOMPARE(test::PdfInfo(*dir_ / "pagine.pdf", "Title"), std::string("Pagine"));
  }

  void aFullLastPageAddsNoEmptyPage() {
    auto probe = PdfPrinter("prova.pdf");
    // This printer only measures the page; each loop pass writes piena.pdf again.
    const int perPage = (probe->height() - 50) / LineHeightOn(*probe);
    for (int count : {perPage, 2 * perPage, 2 * perPage + 1}) {
      auto printer = PdfPrinter("piena.pdf");
      QCOMPARE(PrintLines("Piena", Numbered(count), 0, printer.get()), PrintOutcome::Printed);
      // Rounds up: a count of 2 * perPage + 1 gives 3 pages, while exact multiples give 1 or 2.
      // The page count is checked both through pdfinfo and through pdftotext's form feeds.
      const size_t expected = static_cast<size_t>((count + perPage - 1) / perPage);
      QCOMPARE(test::PdfInfo(*dir_ / "piena.pdf", "Pages"), std::to_string(expected));
      QCOMPARE(test::PdfPages(*dir_ / "piena.pdf").size(), expected);
    }
  }

  // At 1200 dpi a line is taller than the 50 pixels kept free at the bottom;
  // on a page whose height leaves 50 pixels or more below the last whole line,
  // (height - 50) / line height would put one line across the bottom edge.
  void tallLinesStayOnThePage() {
    // A full page makes height() cover the whole sheet, with no margins.
    auto printer = PdfPrinter("alta.pdf", 1200);
    printer->setFullPage(true);
    const int lineHeight = LineHeightOn(*printer);
    const int ascent = QFontMetrics(FixedPitchFont(8), printer.get()).ascent();
    QVERIFY(lineHeight > 50);
    // A page height (in points) leaving a rest from 50 pixels up to the base line.
    int rest = -1;
    // Searches 300 to 599 points for a page whose leftover height r is at least the 50-pixel
    // reserve but below ascent - 2. The plain formula would then start one more line that cannot
    // end on the page.
    for (int points = 300; points < 600 && rest < 0; ++points) {
      printer->setPageSize(QPageSize(QSizeF(300, points), QPageSize::Point, "prova", QPageSize::ExactMatch));
      printer->setPageOrientation(QPageLayout::Portrait);
      const int r = printer->height() % lineHeight;
      if (r >= 50 && r < ascent - 2) rest = r;
    }
    QVERIFY2(rest >= 0, "a suitable page height");
    // The number of whole lines that fit, minus one. Printing three times that many should yield
    // exactly three pages.
    const int fitting = printer->height() / lineHeight - 1;
    const QStringList lines = Numbered(3 * fitting);
    QCOMPARE(PrintLines("Alta", lines, 0, printer.get()), PrintOutcome::Printed);
    const auto pages = test::PdfPages(*dir_ / "alta.pdf");
    QCOMPARE(Flat(pages), Std(lines));  // none lost across the bottom edge
    QCOMPARE(pages.size(), size_t(3));
  }

  void oddLinesPrint() {
    // Covers accented letters, an invalid byte, a 2000-character line, an empty line and a line
    // after it.
    const QStringList lines{QString("città è più"), QString::fromStdString("byte \xff rotto"), QString(2000, 'z'),
                            "", "dopo la vuota"};
    auto printer = PdfPrinter("strane.pdf");
    QCOMPARE(PrintLines("Righe strane", lines, 2, printer.get()), PrintOutcome::Printed);
    // The 2000-character line makes mode 2 choose landscape.
    QVERIFY(test::PdfLandscape(*dir_ / "strane.pdf"));
    const auto pages = test::PdfPages(*dir_ / "strane.pdf");
    QCOMPARE(pages.size(), size_t(1));
    QCOMPARE(pages[0].size(), size_t(4));  // the empty line takes its place but shows nothing
    QCOMPARE(pages[0][0], std::string("città è più"));
    // The invalid byte becomes U+FFFD, which pdftotext writes as EF BF BD.
    QCOMPARE(pages[0][1], std::string("byte \xEF\xBF\xBD rotto"));
    // Only the start is checked, since the long line may be cut at the page edge.
    QVERIFY(pages[0][2].rfind("zzzzzzzzzz", 0) == 0);
    QCOMPARE(pages[0][3], std::string("dopo la vuota"));
  }

  void aPrinterThatCannotStartFails() {
    // The "manca" folder is never created, so the output file cannot open. Failed is expected, and
    // no folder should appear.
    auto printer = PdfPrinter("manca/stampa.pdf");
    QCOMPARE(PrintLines("Niente", {"uno"}, 0, printer.get()), PrintOutcome::Failed);
    QVERIFY(!std::filesystem::exists(*dir_ / "manca"));
  }
};

// A .cpp holding a Q_OBJECT class needs the moc file included below.
QTEST_MAIN(PrintLinesTest)
#include "PrintLinesTest.moc"
