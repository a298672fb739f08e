// The message list window on the offscreen platform: its size, finding,
// the keys, saving, copying, printing, opening a listed file, mailing and the
// cursor, with the dialogs replaced by recorders.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>
#include <filesystem>

#include "MessageListWindow.h"
#include "ProgramSettings.h"
#include "RecordingInterface.h"
#include "StartupEnvironment.h"
#include "TestSupport.h"
#include "desktop/MailParse.h"
#include "ScopedEnvironment.h"

using namespace scovadoc;
namespace fs = std::filesystem;

namespace {

// What the replaced save dialog was asked, and the path it answers.
struct SaveDialogRecord {
  // Calls counts the dialog openings, the four strings hold the last call's arguments, and Answer
  // is returned as the chosen path; an empty Answer acts as a cancelled dialog.
  int Calls = 0;
  QString Title, Proposed, Filter, Suffix;
  QString Answer;
};

// Each line is "riga " followed by a five-digit zero-padded number, so every line is 10 bytes; for
// example 7 gives "riga 00007".
QStringList Numbered(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QString("riga %1").arg(i, 5, 10, QChar('0'));
  return lines;
}

}  // namespace

class MessageListWindowTest : public QObject {
  Q_OBJECT

 private:
  test::RecordingInterface ui_;
  std::unique_ptr<test::TempDir> dir_;

  // The whole screen's geometry, used for the limits on width and height.
  static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }
  // The list's line height in FitToContent: the font's pixel height + 1 + 2.
  static int LineHeight(const TFormEmettiErrori& w) { return QFontInfo(w.ListaErrori->font()).pixelSize() + 3; }

  // The window is filled but not shown; tests show it where the fit to content matters, since
  // showing is what sizes it.
  static std::unique_ptr<TFormEmettiErrori> NewWindow(const QStringList& lines) {
    auto w = std::make_unique<TFormEmettiErrori>();
    w->setWindowTitle("Elenco di prova");
    w->SetLines(lines);
    return w;
  }

  // The record is captured by reference, so it must live as long as the window may still open the
  // save dialog.
  static void RecordSaves(TFormEmettiErrori& w, SaveDialogRecord& record) {
    w.ChooseSaveFile = [&record](QWidget*, const QString& title, const QString& proposed, const QString& filter,
                                 const QString& suffix) {
      ++record.Calls;
      record.Title = title;
      record.Proposed = proposed;
      record.Filter = filter;
      record.Suffix = suffix;
      return record.Answer;
    };
  }

  static void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(target, key, modifiers);
  }

 private slots:
  void initTestCase() {
    // Same setup as the main window tests: environment first, then the recorder as the interface
    // for every message.
    InitStartupEnvironment(Settings());
    InstallUserInterface(&ui_);
  }

  // Each test gets an empty folder for its files and an empty message record.
  void init() {
    dir_ = std::make_unique<test::TempDir>();
    ui_.Messages.clear();
  }

  void controlsAndTheirOrder() {
    auto w = NewWindow({"uno"});
    w->show();
    // The six tool buttons in the order they must appear from left to right, with their object
    // names and tooltips.
    const QList<QToolButton*> tools{w->ToolBtnCopia,  w->ToolBtnStampa,   w->ToolButtonSalva,
                                    w->ToolButton1,   w->ToolButtonTrova, w->ToolButtonTrovaSucc};
    const QStringList names{"ToolBtnCopia", "ToolBtnStampa", "ToolButtonSalva", "ToolButton1", "ToolButtonTrova",
                            "ToolButtonTrovaSucc"};
    const QStringList hints{"Copia i messaggi negli appunti", "Stampa lista messaggi", "Salva i messaggi",
                            "Invia messaggi tramite email", "Trova", "Trova successivo"};
    for (int i = 0; i < tools.size(); ++i) {
      QCOMPARE(tools[i]->objectName(), names[i]);
      QCOMPARE(tools[i]->toolTip(), hints[i]);
      if (i > 0) QVERIFY2(tools[i]->x() > tools[i - 1]->x(), "copy, print, save, mail, find, find next");
    }
    QCOMPARE(w->BitBtn1->text(), QString("&Chiudi la visualizzazione dei messaggi"));
    QCOMPARE(w->MenuItem1->text(), QString("Copia riga selezionata in memoria"));
    // The list uses a fixed-pitch font at 9 points.
    QVERIFY(QFontInfo(w->ListaErrori->font()).fixedPitch());
    QCOMPARE(w->ListaErrori->font().pointSize(), 9);
    QCOMPARE(w->PrintOrientationMode, 2);
    QVERIFY(w->DefaultSaveName.isEmpty());
    QVERIFY(w->FindText.isEmpty());
    // The close button hides the window.
    w->BitBtn1->click();
    QVERIFY(!w->isVisible());
  }

  // Each row gives the lines set, how many stay in the list and the size in bytes of the widest
  // one.
  void fitToContent_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("count");         // lines left
    QTest::addColumn<qint64>("widestBytes");
    const QStringList three{"uno", "due", "tre"};
    // Empty lines at the end are dropped, while an empty line between others stays.
    QTest::newRow("trailing empty lines dropped") << (three + QStringList{"", ""}) << 3 << qint64(3);
    QTest::newRow("an empty line inside stays") << QStringList{"uno", "", "tre", ""} << 3 << qint64(3);
    QTest::newRow("no lines") << QStringList{} << 0 << qint64(0);
    QTest::newRow("only empty lines") << QStringList{"", "", ""} << 0 << qint64(0);
    // 100 bytes give a width of 100 * 7 + 20 = 720 pixels, unless the screen is narrower.
    QTest::newRow("100 bytes") << QStringList{"corta", QString(100, 'x')} << 2 << qint64(100);
    // Bytes, not characters: 60 accented letters are 120 bytes.
    QTest::newRow("bytes of UTF-8") << QStringList{QString(60, QChar(0xE8))} << 1 << qint64(120);
    // 200000 bytes would give 1400020 pixels, so the width is held at the screen width less 10.
    QTest::newRow("a very long line") << QStringList{QString(200'000, 'y')} << 1 << qint64(200'000);
    // 5000 lines of 10 bytes give 90 pixels, raised to the 300 minimum, while the height hits the
    // screen limit.
    QTest::newRow("thousands of lines") << Numbered(5000) << 5000 << qint64(10);
  }

  void fitToContent() {
    QFETCH(QStringList, lines);
    QFETCH(int, count);
    QFETCH(qint64, widestBytes);
    auto w = NewWindow(lines);
    w->show();  // showing fits the window to its lines
    QCOMPARE(w->ListaErrori->count(), count);
    const qint64 width = std::min<qint64>(widestBytes * 7 + 20, Screen().width() - 10);
    QCOMPARE(w->width(), static_cast<int>(std::max<qint64>(width, 300)));
    // Height is the lines times the line height plus 100, at most the screen height less 100; the
    // empty list gets just 100.
    QCOMPARE(w->height(), std::min(count * LineHeight(*w) + 100, Screen().height() - 100));
    // The close button leaves 5 pixels on each side, and the list spans the whole window width.
    QCOMPARE(w->BitBtn1->width(), w->width() - 10);
    QCOMPARE(w->BitBtn1->x(), 5);
    QCOMPARE(w->ListaErrori->width(), w->width());
    // Centred on the work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred horizontally on the available area, within one pixel for rounding.
    QVERIFY(qAbs(w->geometry().center().x() - area.center().x()) <= 1);
  }

  // FindInList returns the first line at or after its start that contains the text, or -1; it
  // starts at 0 from the top or when nothing is selected, otherwise just after the selected line,
  // and never wraps round.
  void findInList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromTop");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("found");
    QTest::newRow("from the top") << "abc" << true << 3 << 1;
    QTest::newRow("any letter case") << "aBc" << true << -1 << 1;
    QTest::newRow("after the selection") << "abc" << false << 1 << 3;
    QTest::newRow("nothing selected starts at 0") << "abc" << false << -1 << 1;
    QTest::newRow("no wrap-around") << "abc" << false << 4 << -1;
    QTest::newRow("nothing after the last line") << "abc" << false << 5 << -1;
    QTest::newRow("empty text") << "" << true << -1 << -1;
    QTest::newRow("not there") << "zzz" << true << -1 << -1;
    QTest::newRow("ASCII letters only are folded") << QString("PERCHÉ") << true << -1 << -1;
    QTest::newRow("other letters as they are") << QString("PERCHé") << true << -1 << 2;
  }

  void findInList() {
    QFETCH(QString, text);
    QFETCH(bool, fromTop);
    QFETCH(int, selected);
    QFETCH(int, found);
    const QStringList lines{"niente", "xxABCxx", QString("perché"), "abc qui", "Abc", "fine"};
    QCOMPARE(FindInList(text, lines, fromTop, selected), found);
  }

  void findAndFindNextStopAtTheLastMatch() {
    auto w = NewWindow({"niente", "xxABCxx", "altro", "abc qui", "fine", "Abc", "coda"});
    QStringList offered;
    QString answer = "abc";
    bool confirm = true;
    QString caption, prompt;
    // The replaced prompt records its caption, its prompt and the text it was offered, and answers
    // with answer when confirm is true; false acts as a cancel.
    w->AskText = [&](QWidget*, const QString& c, const QString& p, QString& text) {
      caption = c;
      prompt = p;
      offered << text;
      if (confirm) text = answer;
      return confirm;
    };
    w->show();
    w->ToolButtonTrova->click();
    QCOMPARE(caption, QString("Ricerca nell'elenco"));
    QCOMPARE(prompt, QString("Digita la frase da cercare:"));
    QCOMPARE(w->ListaErrori->currentRow(), 1);
    QCOMPARE(w->FindText, QString("abc"));
    // Find next moves from the current line to the next match, 3 and then 5.
    w->ToolButtonTrovaSucc->click();
    QCOMPARE(w->ListaErrori->currentRow(), 3);
    w->ToolButtonTrovaSucc->click();
    QCOMPARE(w->ListaErrori->currentRow(), 5);
    w->ToolButtonTrovaSucc->click();
    QCOMPARE(w->ListaErrori->currentRow(), 5);  // stays after the last match
    QVERIFY(w->ListaErrori->item(5)->isSelected());
    QVERIFY(ui_.Messages.empty());  // nothing shown when nothing is found

    // A new find starts from the top again, pre-filled with the last text.
    w->ToolButtonTrova->click();
    // The first prompt was offered an empty text, the second the last text searched.
    QCOMPARE(offered, (QStringList{"", "abc"}));
    QCOMPARE(w->ListaErrori->currentRow(), 1);
    // Cancelled: nothing changes.
    confirm = false;
    // Find next moves from 1 to 3; the cancelled find then leaves both the text and the current
    // line.
    w->ToolButtonTrovaSucc->click();
    w->ToolButtonTrova->click();
    QCOMPARE(w->FindText, QString("abc"));
    QCOMPARE(w->ListaErrori->currentRow(), 3);
    // Not found: the selection stays; an empty answer finds nothing.
    confirm = true;
    answer = "assente";
    // A text that is not there leaves the current line where it was.
    w->ToolButtonTrova->click();
    QCOMPARE(w->ListaErrori->currentRow(), 3);
    answer = "";
    // An empty answer clears the stored text, and find next with no text leaves the current line.
    w->ToolButtonTrova->click();
    QCOMPARE(w->FindText, QString());
    QCOMPARE(w->ListaErrori->currentRow(), 3);
    w->ToolButtonTrovaSucc->click();
    QCOMPARE(w->ListaErrori->currentRow(), 3);
  }

  void controlFAndControlPOnly() {
    auto w = NewWindow({"uno", "due"});
    int finds = 0, prints = 0;
    // Both dialogs are replaced by counters that answer as a cancel, so no prompt or print dialog
    // opens.
    w->AskText = [&](QWidget*, const QString&, const QString&, QString&) {
      ++finds;
      return false;
    };
    w->ChoosePrinter = [&](QPrinter&, QWidget*) {
      ++prints;
      return false;
    };
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Showing the window puts the focus on the list.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->ListaErrori));
    // Only Ctrl+F and Ctrl+P with no other modifier act; Shift or Alt added, or no Ctrl, does
    // nothing.
    const struct {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int finds, prints;
    } cases[] = {
        {Qt::Key_F, Qt::ControlModifier, 1, 0},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, 0, 0},
        {Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, 0, 0},
        {Qt::Key_F, Qt::NoModifier, 0, 0},
        {Qt::Key_P, Qt::ControlModifier, 0, 1},
        {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, 0, 0},
    };
    for (const auto& c : cases) {
      finds = prints = 0;
      Press(w->ListaErrori, c.key, c.modifiers);
      QCOMPARE(finds, c.finds);
      QCOMPARE(prints, c.prints);
    }
    // Also with the focus on the close button.
    w->BitBtn1->setFocus();
    finds = 0;
    Press(w->BitBtn1, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(finds, 1);
    QVERIFY(w->isVisible());
  }

  void saveWritesUtf8WithCrLfAfterEveryLine() {
    // The invalid bytes \xff\xfe become two U+FFFD characters when QString::fromStdString reads
    // them as UTF-8, and the two empty lines at the end are dropped.
    auto w = NewWindow({"prima riga", "", QString("città è più"), QString::fromStdString("byte \xff\xfe rotti"),
                        "ultima", "", ""});
    SaveDialogRecord record;
    record.Answer = QString::fromStdString(*dir_ / "elenco.txt");
    RecordSaves(*w, record);
    w->show();
    w->ToolButtonSalva->click();
    QCOMPARE(record.Calls, 1);
    QCOMPARE(record.Title, QString("Salvataggio messaggi"));
    QCOMPARE(record.Proposed, QString("scovadoc.txt"));
    QCOMPARE(record.Suffix, QString("txt"));
    QCOMPARE(record.Filter, QString("Files di testo (*.txt);;Tutti i files (*)"));
    const std::string bytes = test::ReadFile(*dir_ / "elenco.txt");
    // Every kept line ends in CRLF, the empty inner line included, and each U+FFFD is written as
    // the three UTF-8 bytes EF BF BD.
    QCOMPARE(bytes, std::string("prima riga\r\n\r\ncittà è più\r\nbyte \xEF\xBF\xBD\xEF\xBF\xBD rotti\r\nultima\r\n"));
    QVERIFY(ui_.Messages.empty());

    // The file is replaced whole; a cancelled dialog writes nothing.
    w->SetLines({"nuova"});
    w->ToolButtonSalva->click();
    QCOMPARE(test::ReadFile(*dir_ / "elenco.txt"), std::string("nuova\r\n"));
    // An empty answer is a cancel: the file keeps its content and no message is shown.
    record.Answer.clear();
    w->SetLines({"mai scritta"});
    w->ToolButtonSalva->click();
    QCOMPARE(test::ReadFile(*dir_ / "elenco.txt"), std::string("nuova\r\n"));
    QVERIFY(ui_.Messages.empty());
  }

  void saveProposesItsNames() {
    auto w = NewWindow({"x"});
    SaveDialogRecord record;
    RecordSaves(*w, record);
    // A set DefaultSaveName is proposed as it is, and its extension, with its letter case, becomes
    // the suffix.
    w->DefaultSaveName = "EsitoRicerca_scovadoc.Txt";
    w->ToolButtonSalva->click();
    QCOMPARE(record.Proposed, QString("EsitoRicerca_scovadoc.Txt"));
    QCOMPARE(record.Suffix, QString("Txt"));

    // Under the maker's account.
    test::ScopedEnvironment environment;
    // Maker mode here follows from the USER variable matching the maker.account setting.
    environment.Set("USER", "collaudo");
    Settings().Set("maker.account", "collaudo");
    InitStartupEnvironment(Settings());
    const bool maker = MakerMode();
    w->DefaultSaveName.clear();
    w->ToolButtonSalva->click();
    // The setting is cleared and the environment read again before the checks, so a failing check
    // cannot leave maker mode on for the tests that follow.
    Settings().Set("maker.account", "");
    InitStartupEnvironment(Settings());
    QVERIFY(maker);
    // In maker mode the proposed name is fixed and its suffix is "txt".
    QCOMPARE(record.Proposed, QString("DRAVIK02.txt"));
    QCOMPARE(record.Suffix, QString("txt"));
  }

  void saveToATargetThatCannotBeWritten_data() {
    QTest::addColumn<QString>("target");
    // The target is an existing folder, or a path below a regular file, one or two levels down.
    QTest::newRow("the target is a folder") << "cartella";
    QTest::newRow("its folder cannot be made") << "file.txt/elenco.txt";
    QTest::newRow("its folder is under a file, deeper") << "file.txt/sotto/elenco.txt";
  }

  void saveToATargetThatCannotBeWritten() {
    QFETCH(QString, target);
    fs::create_directory(*dir_ / "cartella");
    test::WriteFile(*dir_ / "file.txt", "resta com'è");
    // Lists every path under the temporary folder, sorted, so the tree before and after the save
    // can be compared.
    const auto before = [&] {
      std::vector<std::string> names;
      for (const auto& e : fs::recursive_directory_iterator(dir_->path())) names.push_back(e.path().string());
      std::sort(names.begin(), names.end());
      return names;
    };
    const auto namesBefore = before();
    auto w = NewWindow({"uno", "due"});
    SaveDialogRecord record;
    record.Answer = QString::fromStdString(*dir_ / target.toStdString());
    RecordSaves(*w, record);
    w->show();
    w->ToolButtonSalva->click();
    // One message, naming the chosen path; the window stays open.
    QCOMPARE(ui_.Messages.size(), size_t(1));
    QVERIFY2(ui_.Messages[0].find(record.Answer.toStdString()) != std::string::npos, ui_.Messages[0].c_str());
    QVERIFY(w->isVisible());
    QCOMPARE(before(), namesBefore);  // no half-written file left behind
    QCOMPARE(test::ReadFile(*dir_ / "file.txt"), std::string("resta com'è"));
  }

  void copyAllAndTheSelectedLine() {
    auto w = NewWindow({"uno", QString("due è"), "tre"});
    w->show();
    QClipboard* clipboard = QApplication::clipboard();
    w->ToolBtnCopia->click();
    // Copying all puts every line on the clipboard, each followed by CRLF.
    QCOMPARE(clipboard->text(), QString("uno\r\ndue è\r\ntre\r\n"));
    // With no current line the menu item leaves the clipboard as it was.
    w->MenuItem1->trigger();  // nothing selected: the clipboard stays
    QCOMPARE(clipboard->text(), QString("uno\r\ndue è\r\ntre\r\n"));
    w->ListaErrori->setCurrentRow(1);
    // The selected line is copied alone, without a line end.
    w->MenuItem1->trigger();
    QCOMPARE(clipboard->text(), QString("due è"));
    // The menu belongs to the list.
    QCOMPARE(w->ListaErrori->contextMenuPolicy(), Qt::CustomContextMenu);
    emit w->ListaErrori->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(w->PopupMenu1->isVisible());
    w->PopupMenu1->close();
  }

  void printThroughTheDialog() {
    auto w = NewWindow({"prima", "seconda"});
    w->setWindowTitle("Esito della ricerca");
    const std::string pdf = *dir_ / "stampa.pdf";
    bool give = false;
    // The replaced dialog sets up PDF output to a known file and answers give; false acts as a
    // cancel.
    w->ChoosePrinter = [&](QPrinter& printer, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      return give;
    };
    w->show();
    w->ToolBtnStampa->click();
    QVERIFY2(!fs::exists(pdf), "a cancelled print dialog prints nothing");
    give = true;
    // Ctrl+P prints through the same dialog, which now accepts.
    Press(w->ListaErrori, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(fs::exists(pdf));
    test::TempDir out;
    const std::string info = out / "info.txt", text = out / "text.txt";
    // pdfinfo must show the window title in the document's metadata, and pdftotext must find both
    // lines; the paths are quoted for the shell.
    QCOMPARE(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
    QVERIFY(test::ReadFile(info).find("Esito della ricerca") != std::string::npos);
    QCOMPARE(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
    const std::string printed = test::ReadFile(text);
    QVERIFY(printed.find("prima") != std::string::npos && printed.find("seconda") != std::string::npos);

    // A printer that cannot start: a clear error, the window stays.
    w->ChoosePrinter = [&](QPrinter& printer, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(*dir_ / "manca/stampa.pdf"));
      return true;
    };
    w->ToolBtnStampa->click();
    // The only message is the print failure, and the window stays open.
    QCOMPARE(ui_.Messages, std::vector<std::string>{"Impossibile avviare la stampa."});
    QVERIFY(w->isVisible());
  }

  void doubleClickOpensAListedFile() {
    test::ScopedEnvironment environment;
    // xdg-open on PATH is replaced by the recorder, which writes what it is given to RECORD_FILE;
    // each argument is followed by a NUL.
    environment.PutOnPath(SCOVADOC_ARGV_RECORDER, *dir_ / "bin", "xdg-open");
    const std::string record = *dir_ / "aperto";
    environment.Set("RECORD_FILE", record);
    const std::string document = *dir_ / "Documenti/Relazione.txt";
    test::WriteFile(document, "testo");
    // The same path in upper case names no file on a case-sensitive file system.
    std::string upper = document;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });

    // Lines: the upper-case path, a folder, a message quoting the file, and the file's exact path;
    // of these only the last opens anything.
    auto w = NewWindow({QString::fromStdString(upper), QString::fromStdString(*dir_ / "Documenti"),
                        "Errore nell'apertura del file: \"" + QString::fromStdString(document) + "\"",
                        QString::fromStdString(document)});
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    int doubleClicks = 0;
    connect(w->ListaErrori, &QListWidget::itemDoubleClicked, this, [&] { ++doubleClicks; });
    // Double-clicks a row, checks it became current and that the list's double-click signal fired
    // once per row so far.
    auto doubleClick = [&](int row) {
      const QRect rect = w->ListaErrori->visualItemRect(w->ListaErrori->item(row));
      // A click first: QTest's double click alone does not reach the view's signal.
      QTest::mouseClick(w->ListaErrori->viewport(), Qt::LeftButton, {}, rect.center());
      QTest::mouseDClick(w->ListaErrori->viewport(), Qt::LeftButton, {}, rect.center());
      QCOMPARE(w->ListaErrori->currentRow(), row);
      QCOMPARE(doubleClicks, row + 1);
    };
    // Rows 0 to 2 must open nothing, checked by the record file never appearing.
    for (int row : {0, 1, 2}) doubleClick(row);  // nothing is opened for these
    QVERIFY(!fs::exists(record));
    doubleClick(3);
    // The recorder runs as a separate process, so its file is polled for until it appears.
    QVERIFY(test::EventuallyTrue([&] { return fs::exists(record); }));
    QCOMPARE(test::ReadFile(record), document + '\0');
    QVERIFY(ui_.Messages.empty());
  }

  void mailButtonHandsTheListToTheMailProgram() {
    test::ScopedEnvironment environment;
    environment.PutOnPath(SCOVADOC_ARGV_RECORDER, *dir_ / "bin", "xdg-open");
    const std::string record = *dir_ / "aperto";
    environment.Set("RECORD_FILE", record);

    auto w = NewWindow({"Errore nell'apertura del file: \"/srv/città.odt\"", "seconda riga"});
    w->setWindowTitle("Elenco documenti che non sono riuscito ad aprire");
    w->show();
    // The mail button writes the list into an .eml file and opens it with xdg-open; the first
    // NUL-ended argument in the record is its path.
    w->ToolButton1->click();
    QVERIFY(test::EventuallyTrue([&] { return fs::exists(record); }));
    const std::string bytes = test::ReadFile(record);
    const std::string eml = bytes.substr(0, bytes.find('\0'));
    QCOMPARE(fs::path(eml).extension().string(), std::string(".eml"));
    const auto mail = test::ParseMail(eml);
    // The .eml file is removed here once read.
    fs::remove(eml);
    // The subject is the window title, the body the lines each ending in LF, and the recipient is
    // empty.
    QCOMPARE(mail["subject"], std::string("Elenco documenti che non sono riuscito ad aprire"));
    QCOMPARE(mail["body"], std::string("Errore nell'apertura del file: \"/srv/città.odt\"\nseconda riga\n"));
    QCOMPARE(mail["to"], std::string());
    QVERIFY(w->isVisible());
  }

  void theArrowWhileOpenThePreviousCursorAfter() {
    // A busy cursor set before the window is made shows what the window does with it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto w = NewWindow({"uno"});
    QVERIFY(QApplication::overrideCursor());
    // Making the window saves the busy cursor in SavedCursor and sets the arrow in its place, and
    // showing keeps the arrow.
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    QCOMPARE(w->SavedCursor, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    w->show();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    // Destroying the window brings the busy cursor back; the test then removes the cursor it set.
    w.reset();
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();

    // Without a cursor set before, none is left behind.
    QVERIFY(!QApplication::overrideCursor());
    auto plain = NewWindow({"uno"});
    // Without a cursor set before, SavedCursor is empty and destroying the window leaves no cursor
    // behind.
    QVERIFY(!plain->SavedCursor);
    plain.reset();
    QVERIFY(!QApplication::overrideCursor());
  }

  void modalUseAsTheProgramMakesIt() {
    // Made, filled, shown modally and closed with its button, as after a run.
    auto w = NewWindow(Numbered(3000) + QStringList{QString::fromStdString("coda \xc3\x28 finale"), "", ""});
    bool sawIt = false;
    int rows = -1, height = -1;
    // Runs once the window is shown modally, records what it holds and closes it with its button,
    // so exec returns Accepted.
    test::OnModalWindow act([&](QWidget* modal) {
      sawIt = modal == w.get();
      rows = w->ListaErrori->count();
      height = w->height();
      w->BitBtn1->click();
    });
    QCOMPARE(w->exec(), int(QDialog::Accepted));
    QVERIFY(sawIt);
    QCOMPARE(rows, 3001);
    // 3001 lines are far taller than the screen, so the height is the screen height less 100.
    QCOMPARE(height, Screen().height() - 100);
    // The upper-case text finds the last line by ASCII folding, and in that line the lone \xc3
    // became U+FFFD while the "(" stayed.
    QCOMPARE(FindInList("FINALE", w->Lines(), true, -1), 3000);
    QCOMPARE(w->Lines().back(), QString("coda \uFFFD( finale"));
  }

  // The recorder is removed before it is destroyed with the test object.
  void cleanupTestCase() { InstallUserInterface(nullptr); }
};

QTEST_MAIN(MessageListWindowTest)
#include "MessageListWindowTest.moc"
