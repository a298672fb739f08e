// The export buttons of the real main window after a real search: the report
// in the message list window (saved and printed from there) and the CSV file,
// also after sorting, and targets that cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <ctime>
#include <filesystem>

#include "CheckGroup.h"
#include "MainWindow.h"
#include "MessageListWindow.h"
#include "PdfTools.h"
#include "ProgramSettings.h"
#include "RecordingInterface.h"
#include "StartupEnvironment.h"
#include "TestSupport.h"
#include "TimeTexts.h"

using namespace scovadoc;
namespace fs = std::filesystem;

namespace {

// A folder with a short name directly under /tmp, so that the directory column
// of a report keeps the width of its title.
class ShortFolder {
 public:
  ShortFolder() {
    std::string pattern = "/tmp/sdXXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ShortFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The working folder for the life of the object.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// A file of `size` bytes holding the search word, last changed at the given local time.
void MakeDocument(const std::string& path, size_t size, int day, int hour) {
  // The text starts with the search word and is padded with dots up to size bytes, so the size
  // shown in the report equals size, e.g. 1234 shows as 1.234.
  std::string text = "contratto ";
  text.resize(size, '.');
  test::WriteFile(path, text);
  // The month field counts from zero, so 1 is the "02" that DateText writes; tm_isdst = -1 lets
  // mktime decide daylight saving itself, so the local time read back is the given hour.
  std::tm tm{};
  tm.tm_year = 2020 - 1900;
  tm.tm_mon = 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = 11;
  tm.tm_sec = 12;
  tm.tm_isdst = -1;
  // The same instant is used for access and modification, with zero nanoseconds.
  const timespec at{std::mktime(&tm), 0};
  const timespec times[2] = {at, at};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// "dd/02/2020 hh:11:12" with the separators in force.
std::string DateText(int day, int hour) {
  // Each buffer holds two digits and the terminator; %02d turns day 1 into "01" and hour 9 into
  // "09".
  char d[3], h[3];
  std::snprintf(d, sizeof d, "%02d", day);
  std::snprintf(h, sizeof h, "%02d", hour);
  // The separators are read from the same functions the program uses, so the expected text follows
  // whatever separators are in force.
  return std::string(d) + DateSeparator() + "02" + DateSeparator() + "2020 " + h + TimeSeparator() + "11" +
         TimeSeparator() + "12";
}

std::vector<std::string> Std(const QStringList& lines) {
  std::vector<std::string> out;
  for (const QString& l : lines) out.push_back(l.toStdString());
  return out;
}

// Every line ends in CR LF, the last one included, which is how the saved report and the CSV file
// are compared, e.g. {"a", "b"} gives "a\r\nb\r\n".
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace

class ResultsExportTest : public QObject {
  Q_OBJECT

 private:
  // Records messages instead of showing them; it is installed once for the whole case and emptied
  // in init, so each test sees only its own messages.
  test::RecordingInterface ui_;
  std::unique_ptr<test::TempDir> dir_;
  std::unique_ptr<ShortFolder> docs_;

  // Each window gets its own settings folder under dir_, created beforehand, and skips the about
  // window at first run so that no modal window stops the test.
  std::unique_ptr<TForm1> NewWindow() {
    MainWindowOptions options;
    options.SettingsFolder = *dir_ / "settings";
    options.ShowAboutAtFirstRun = false;
    fs::create_directories(options.SettingsFolder);
    auto w = std::make_unique<TForm1>(std::move(options));
    w->show();
    return w;
  }

  // A search for "contratto" in the documents folder, .odt and .txt only.
  void Search(TForm1& w) {
    // Every check box is set, ticking .odt and .txt and clearing all the others; the assertions
    // after the click expect the search to be finished when click returns.
    w.ComboDirOoo->setEditText(QString::fromStdString(docs_->path()));
    w.ComboStrDaCerc->setEditText("contratto");
    for (int i = 0; i < w.cgExtValide->Count(); ++i)
      w.cgExtValide->SetChecked(i, w.cgExtValide->ItemText(i) == ".odt" || w.cgExtValide->ItemText(i) == ".txt");
    w.btnIniziaRicerca->click();
  }

  // Opens the report of `w` and hands its window to `act` before closing it.
  static void WithReport(TForm1& w, const std::function<void(TFormEmettiErrori&)>& act) {
    bool seen = false;
    // Every modal window opened during the click passes here; any window other than the report is
    // closed so the click cannot hang, and the report is handed to act and then closed with its
    // close button.
    test::OnModalWindow hook([&](QWidget* modal) {
      auto* report = qobject_cast<TFormEmettiErrori*>(modal);
      if (!report) {
        modal->close();
        return;
      }
      seen = true;
      act(*report);
      report->BitBtn1->click();
    });
    w.tbEsporta->click();
    // Fails the test when no report window appeared during the click.
    QVERIFY(seen);
  }

  // The CSV file that the button writes in `folder`.
  static std::string CsvOf(TForm1& w, const std::string& folder) {
    // The button writes into the working folder, so the test moves there only for the click;
    // WorkingFolder moves back at the end of the scope.
    WorkingFolder here(folder);
    w.tbSalvaCsv->click();
    return test::ReadFile(folder + "/" + CsvName());
  }

  // The name includes the login name in capitals, e.g. "abc" gives
  // "EsitoRicerca_scovadoc_ABC.csv".
  static std::string CsvName() { return "EsitoRicerca_scovadoc_" + LoginNameUpper() + ".csv"; }

 private slots:
  void initTestCase() {
    InitStartupEnvironment(Settings());
    InstallUserInterface(&ui_);
  }

  void init() {
    dir_ = std::make_unique<test::TempDir>();
    docs_ = std::make_unique<ShortFolder>();
    ui_.Messages.clear();
  }

  void cleanup() { docs_.reset(); }

  void reportOfARealSearch() {
    // The report's directory column is 25 characters wide, the width of its title; a longer folder
    // name would widen it and break the expected layout.
    QVERIFY(docs_->path().size() <= 25);
    MakeDocument(*docs_ / "a.txt", 1234, 1, 10);
    test::WriteFile(*docs_ / "altro.txt", "niente da vedere");
    auto w = NewWindow();
    Search(*w);
    const std::string status = w->statusBar()->currentMessage().toStdString();
    // One file of two holds the word; the duration varies, so only the text before it is checked,
    // with rfind at 0 testing the prefix.
    QVERIFY2(status.rfind("Files trovati: 1 su 2  -  Durata: ", 0) == 0, status.c_str());

    // 90 dashes between two blanks make 92 characters, the width checked for every line of the
    // table.
    const std::string separator = " " + std::string(90, '-') + " ";
    std::string directory = docs_->path();
    directory.resize(25, ' ');
    const std::vector<std::string> expected{
        "Directory di partenza: " + docs_->path(),
        "Files in cui cercare:  *",
        "Stringa da cercare:    contratto",
        "Cerca anche nelle sottodir.",
        "Ricerca standard",
        "Estensioni valide:     .odt .txt",
        status,
        "",
        "",
        "",
        separator,
        "| Directory di appartenenza | Nome del documento | Tipo |     Ultima modifica | Dimensione |",
        separator,
        "| " + directory + " | a.txt              | txt  | " + DateText(1, 10) + " |      1.234 |",
        separator,
    };

    QString caption, saveName, proposed;
    int orientationMode = -1;
    std::vector<std::string> shown;
    const std::string saved = *dir_ / "rapporto.txt", pdf = *dir_ / "rapporto.pdf";
    WithReport(*w, [&](TFormEmettiErrori& report) {
      caption = report.windowTitle();
      saveName = report.DefaultSaveName;
      orientationMode = report.PrintOrientationMode;
      shown = Std(report.Lines());
      // The save chooser records the name it is offered and returns a path in dir_; the printer
      // chooser sends the print to a PDF file. Each hook is set before its button is clicked.
      report.ChooseSaveFile = [&](QWidget*, const QString&, const QString& name, const QString&, const QString&) {
        proposed = name;
        return QString::fromStdString(saved);
      };
      report.ToolButtonSalva->click();
      report.ChoosePrinter = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
      };
      report.ToolBtnStampa->click();
    });
    QCOMPARE(caption, QString("Esito della ricerca"));
    QCOMPARE(saveName, QString("EsitoRicerca_scovadoc.Txt"));
    QCOMPARE(proposed, saveName);
    QCOMPARE(orientationMode, 1);
    QCOMPARE(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) QCOMPARE(shown[i], expected[i]);
    // From the first separator, at index 10, every line has the same width of 92.
    for (size_t i = 10; i < shown.size(); ++i) QCOMPARE(shown[i].size(), size_t(92));
    // The saved file holds the lines exactly as shown, each followed by CR LF.
    QCOMPARE(test::ReadFile(saved), Joined(expected));
    QVERIFY(test::PdfLandscape(pdf));
    // No recorded message means neither saving nor printing reported a failure.
    QVERIFY(ui_.Messages.empty());
  }

  void csvOfASortedTable() {
    MakeDocument(*docs_ / "b.txt", 300, 3, 9);
    // Names with a quote and with a semicolon test the CSV quoting; the three sizes and times
    // differ, so each sort gives a distinct order.
    MakeDocument(*docs_ / "c \"x\".txt", 20, 1, 10);
    MakeDocument(*docs_ / "d;e.txt", 4000, 2, 23);
    auto w = NewWindow();
    Search(*w);
    QCOMPARE(w->Results->rowCount(), 3);
    const std::string d = docs_->path();  // no blank in it: written bare
    const std::string titles = "\"Directory di appartenenza\";\"Nome del documento\";Tipo;\"Ultima modifica\";Dimensione";
    // Fields with a blank or a semicolon are quoted and inner quotes doubled, e.g. c "x".txt
    // becomes "c ""x"".txt"; the date is always quoted, and sizes use a dot for thousands, e.g.
    // 4000 becomes 4.000.
    const std::string small = d + ";\"c \"\"x\"\".txt\";txt;\"" + DateText(1, 10) + "\";20";
    const std::string middle = d + ";b.txt;txt;\"" + DateText(3, 9) + "\";300";
    const std::string large = d + ";\"d;e.txt\";txt;\"" + DateText(2, 23) + "\";4.000";

    QHeaderView* header = w->TabellaEsiti->horizontalHeader();
    // Emitting the header's signal acts as a click on the size column would.
    emit header->sectionClicked(4);  // by size, smallest first
    QCOMPARE(CsvOf(*w, dir_->path().string()), Joined({titles, small, middle, large}));
    QCOMPARE(ui_.Messages, std::vector<std::string>{"info File creato: " + CsvName()});

    emit header->sectionClicked(4);  // largest first; the file is replaced
    QCOMPARE(CsvOf(*w, dir_->path().string()), Joined({titles, large, middle, small}));
    emit header->sectionClicked(3);  // newest first
    // Newest first: b.txt (day 3), then d;e.txt (day 2), then c "x".txt (day 1).
    QCOMPARE(CsvOf(*w, dir_->path().string()), Joined({titles, middle, large, small}));

    // The report keeps the same order.
    std::vector<std::string> rows;
    WithReport(*w, [&](TFormEmettiErrori& report) {
      const QStringList lines = report.Lines();
      // The last line is a separator, so the three rows are lines size - 4 to size - 2.
      for (int i = lines.size() - 4; i < lines.size() - 1; ++i) rows.push_back(lines[i].toStdString());
    });
    QCOMPARE(rows.size(), size_t(3));
    QVERIFY(rows[0].find("| b.txt ") != std::string::npos);
    QVERIFY(rows[1].find("| d;e.txt ") != std::string::npos);
    QVERIFY(rows[2].find("| c \"x\".txt ") != std::string::npos);
  }

  void csvTargetThatCannotBeWritten() {
    MakeDocument(*docs_ / "a.txt", 100, 1, 10);
    auto w = NewWindow();
    Search(*w);
    QCOMPARE(w->Results->rowCount(), 1);

    // A folder of the file's name.
    const std::string here = *dir_ / "qui";
    // A folder with the CSV file's name makes creating the file impossible.
    fs::create_directories(here + "/" + CsvName());
    {
      WorkingFolder in(here);
      w->tbSalvaCsv->click();
    }
    QCOMPARE(ui_.Messages.size(), size_t(1));
    QVERIFY2(ui_.Messages[0].find("Impossibile creare il file") == 0, ui_.Messages[0].c_str());
    QVERIFY(ui_.Messages[0].find(CsvName()) != std::string::npos);
    QVERIFY(fs::is_directory(here + "/" + CsvName()));
    // The failed attempt leaves the blocking folder in place and creates nothing else in here.
    QCOMPARE(std::distance(fs::directory_iterator(here), fs::directory_iterator()), std::ptrdiff_t(1));

    // A working folder that has gone.
    ui_.Messages.clear();
    const std::string gone = *dir_ / "sparita";
    fs::create_directory(gone);
    {
      WorkingFolder in(gone);
      // The folder is removed while it is still the working folder; the click must fail with the
      // same message and must not create it again.
      fs::remove(gone);
      w->tbSalvaCsv->click();
    }
    QCOMPARE(ui_.Messages.size(), size_t(1));
    QVERIFY2(ui_.Messages[0].find("Impossibile creare il file") == 0, ui_.Messages[0].c_str());
    QVERIFY(!fs::exists(gone));
  }

  void cleanupTestCase() { InstallUserInterface(nullptr); }
};

// Creates the application and runs the private slots: initTestCase, then init, the test and
// cleanup for each test, then cleanupTestCase.
QTEST_MAIN(ResultsExportTest)
#include "ResultsExportTest.moc"
