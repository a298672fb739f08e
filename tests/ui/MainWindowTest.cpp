// The real main window on the offscreen platform: what only a window shows
// (focus, messages, the table after a run, the settings it keeps).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "CheckGroup.h"
#include "MainWindow.h"
#include "ProgramSettings.h"
#include "QtUserInterface.h"
#include "StartupEnvironment.h"
#include "TestSupport.h"
#include "ThreadPool.h"

using namespace scovadoc;

// Records what would be shown; modal windows of the program are closed as soon
// as they open, and their titles recorded too.
class RecordingInterface : public QtUserInterface {
 public:
  // Every text handed to ShowMessage, ShowInformation (prefixed "info ") and AskQuestion (prefixed
  // "ask "), in call order; init clears it so each test compares only its own messages.
  std::vector<std::string> Messages;
  // Optional hook run after every pass over pending events; init resets it to null so one test's
  // hook never fires in the next.
  std::function<void()> OnEvents;
  // Lets the base class handle the queued events first, so the hook sees the window as it stands
  // after them.
  void ProcessPendingEvents() override {
    QtUserInterface::ProcessPendingEvents();
    if (OnEvents) OnEvents();
  }
  void ShowMessage(const std::string&, const std::string& text) override { Messages.push_back(text); }
  void ShowInformation(const std::string&, const std::string& text) override { Messages.push_back("info " + text); }
  // Every question is recorded and answered with kAnswerNo, so no confirmation ever goes ahead
  // during these tests.
  int AskQuestion(const std::string& text, const std::string&, int) override {
    Messages.push_back("ask " + text);
    return kAnswerNo;
  }
};

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Installed as the program's interface in initTestCase, so every message of every window created
  // here lands in this recorder.
  RecordingInterface ui_;
  // Replaced in init, so each test gets a fresh tree of documents and a fresh settings folder
  // under it.
  std::unique_ptr<test::TempDir> dir_;
  std::string root_;
  // Titles of the program's modal windows, filled by the closer_ timer and cleared in init.
  QStringList modalTitles_;
  // Polls for modal windows every 20 ms; a timer keeps firing inside a modal window's own event
  // loop, so it can close windows that would otherwise block the test.
  QTimer closer_;

  // Builds a window whose settings live under this test's temporary root, so no settings from an
  // earlier test are read; the About window is off, and the directory chooser is replaced by one
  // that records its starting folder and answers chosen_.
  std::unique_ptr<TForm1> NewWindow(std::vector<std::string> arguments = {}) {
    MainWindowOptions options;
    options.Arguments = std::move(arguments);
    options.SettingsFolder = root_ + "/settings";
    options.ShowAboutAtFirstRun = false;
    options.ChooseDirectory = [this](QWidget*, const QString& initial) {
      dialogInitial_ = initial;
      return chosen_;
    };
    auto w = std::make_unique<TForm1>(std::move(options));
    // Shown, activated and made the active window so that focus and isEnabled checks behave as for
    // a real window on the offscreen platform.
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    return w;
  }
  // dialogInitial_ starts as "unset" so an empty starting folder passed to the chooser can be told
  // apart from a chooser never called; an empty chosen_ acts as a cancelled dialog.
  QString dialogInitial_ = "unset", chosen_;

  // Sets only the edit texts of the two combos, the directory list and the text to find, without
  // adding history items.
  void Fill(TForm1& w, const QString& dirs, const QString& text) {
    w.ComboDirOoo->setEditText(dirs);
    w.ComboStrDaCerc->setEditText(text);
  }
  static QString Status(TForm1& w) { return w.statusBar()->currentMessage(); }

 private slots:
  void initTestCase() {
    // The startup environment is set up once, before any window reads it.
    InitStartupEnvironment(Settings());
    InstallUserInterface(&ui_);
    // Modal windows of the program (the list of failed documents) are noted and closed.
    connect(&closer_, &QTimer::timeout, this, [this] {
      // Only the top modal window is noted per tick; the next tick catches any other.
      if (QWidget* modal = QApplication::activeModalWidget()) {
        modalTitles_ << modal->windowTitle();
        modal->close();
      }
    });
    closer_.start(20);
  }

  void init() {
    // A new temporary tree per test; root_ keeps its path as a string for the settings folder and
    // the combo text.
    dir_ = std::make_unique<test::TempDir>();
    root_ = dir_->path().string();
    ui_.Messages.clear();
    ui_.OnEvents = nullptr;
    modalTitles_.clear();
    std::filesystem::create_directories(root_ + "/settings");
    // Four documents: contratto.txt and sub/b.txt hold the word (the second in upper case),
    // altro.txt does not, and relazione.odt is a copied fixture; a default case-insensitive search
    // therefore finds 2 of 4.
    test::WriteFile(*dir_ / "docs/contratto.txt", "il contratto firmato\n");
    test::WriteFile(*dir_ / "docs/altro.txt", "niente da vedere\n");
    test::WriteFile(*dir_ / "docs/sub/b.txt", "un altro CONTRATTO, più lungo del primo\n");
    std::filesystem::copy_file(test::Fixture("odf/relazione.odt"), *dir_ / "docs/relazione.odt");
  }

  void creationDefaults() {
    auto w = NewWindow();
    QCOMPARE(w->windowTitle(), QString("Ricerca nei files di OpenOffice e nei files Pdf"));
    QCOMPARE(w->EditFilesOoo->text(), QString("*"));
    QVERIFY(w->cbCercaNelleSottoDir->isChecked());
    QVERIFY(w->cbSistTab->isChecked());
    QVERIFY(w->rbRicercaStandard->isChecked());
    QVERIFY(w->btnInterrompi->isHidden());
    // The advanced analysis group stays hidden here; the message names the case.
    QVERIFY2(w->gbOpzAvaAnal->isHidden(), "outside the site");
    QCOMPARE(w->cgFiltriAnal->Count(), 0);
    // All extensions start ticked, which is why the toggle button offers to untick them all.
    QCOMPARE(w->cgExtValide->CountChecked(), w->cgExtValide->Count());
    QCOMPARE(w->cgExtValide->ItemText(0), QString(".odt"));
    QCOMPARE(w->cgExtValide->ItemText(w->cgExtValide->Count() - 1), QString(".txt"));
    QCOMPARE(w->btnSelzTutExt->text(), QString("Deseleziona Tutto"));
    // The thread spin box starts at DefaultConcurrency and cannot go past MaxConcurrency.
    QCOMPARE(w->seNumThreadComp->value(), static_cast<int>(DefaultConcurrency));
    QCOMPARE(w->seNumThreadComp->maximum(), static_cast<int>(MaxConcurrency));
    // Six result columns, the last one hidden.
    QCOMPARE(w->TabellaEsiti->model()->columnCount(), 6);
    QVERIFY(w->TabellaEsiti->isColumnHidden(5));
  }

  // One row per kind of refused request: the inputs, whether every extension is unticked, the
  // single message expected, and the object name of the widget that must get the focus.
  void refusals_data() {
    QTest::addColumn<QString>("dirs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("noExtension");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no directory") << "" << "x" << "*" << false << "Manca compilazione per campo obbligatorio" << "ComboDirOoo";
    QTest::newRow("no text") << "/tmp" << "" << "*" << false << "Manca compilazione per campo obbligatorio" << "ComboStrDaCerc";
    QTest::newRow("extension in mask") << "/tmp" << "x" << "rel.odt" << false
                                       << "Non è possibile indicare l'estensione.\r\nTogliere il carattere \".\""
                                       << "EditFilesOoo";
    // With no extension ticked the focus goes to the first box of the group, named with the suffix
    // _0.
    QTest::newRow("no extension ticked") << "/tmp" << "x" << "*" << true << "Compilare almeno un CheckBox\r\n\"Estensioni valide\""
                                         << "cgExtValide_0";
  }

  void refusals() {
    QFETCH(QString, dirs);
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(bool, noExtension);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto w = NewWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    Fill(*w, dirs, text);
    w->EditFilesOoo->setText(mask);
    // Unticks every extension so only the extension rule can refuse the request.
    if (noExtension) w->cgExtValide->SetAllChecked(false);
    w->btnIniziaRicerca->click();
    // Exactly one message, and the expected one.
    QCOMPARE(ui_.Messages, std::vector<std::string>{message.toStdString()});
    QVERIFY(QApplication::focusWidget());
    // For the two combo rows the name is compared with the focus widget's own name, so it always
    // matches; those rows are checked by the combo's hasFocus just below, since the widget holding
    // the focus may be a child of the combo.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus == "ComboDirOoo" || focus == "ComboStrDaCerc"
                                                             ? QApplication::focusWidget()->objectName()
                                                             : focus);
    if (focus.startsWith("Combo")) QVERIFY(w->findChild<QComboBox*>(focus)->hasFocus());
    // A refused request starts no run, leaves the status bar empty and writes no settings file.
    QVERIFY(!w->SearchInProgress());
    QCOMPARE(Status(*w), QString());
    QVERIFY2(!std::filesystem::exists(w->SettingsFile()), "a refused request changes nothing");
  }

  // An empty file mask is accepted and shown as "*" after the run, and the searched text becomes
  // the first history item.
  void searchFillsTheTable() {
    auto w = NewWindow();
    Fill(*w, QString::fromStdString(root_ + "/docs"), "contratto");
    w->EditFilesOoo->setText("");
    w->btnIniziaRicerca->click();
    QCOMPARE(w->Results->rowCount(), 2);
    // The two matching documents out of the four in the tree give "2 su 4"; the duration after it
    // varies, so only the start is compared.
    QVERIFY(Status(*w).startsWith("Files trovati: 2 su 4  -  Durata: "));
    QCOMPARE(w->EditFilesOoo->text(), QString("*"));
    QCOMPARE(w->ComboStrDaCerc->itemText(0), QString("contratto"));
    QVERIFY(!w->btnIniziaRicerca->isHidden());
    QVERIFY(w->btnIniziaRicerca->isEnabled());
    QVERIFY(w->btnInterrompi->isHidden());
    QVERIFY(w->ComboDirOoo->isEnabled());
    // The busy cursor set for the run is removed when it ends.
    QVERIFY2(!QApplication::overrideCursor(), "the busy cursor is gone");
    QVERIFY(modalTitles_.isEmpty());
  }

  void failedDocumentsAreListedAtTheEnd() {
    // A link to a missing target is listed as a document but cannot be opened, so it ends in the
    // failed list.
    std::filesystem::create_symlink("nowhere", *dir_ / "docs/rotto.txt");
    auto w = NewWindow();
    Fill(*w, QString::fromStdString(root_ + "/docs"), "contratto");
    w->btnIniziaRicerca->click();
    // The list of failed documents opens as a modal window at the end of the run; closer_ notes
    // its title and closes it.
    QCOMPARE(modalTitles_, QStringList{"Elenco documenti che non sono riuscito ad aprire"});
    QCOMPARE(w->FailedDocuments().size(), size_t(1));
  }

  void stopDuringARun() {
    auto w = NewWindow();
    Fill(*w, QString::fromStdString(root_ + "/docs"), "contratto");
    // Every document waits for the stop, as a slow converter would.
    w->Run().Searcher = [](const TMyThread& job) {
      while (!job.StopFlag()) std::this_thread::yield();
      DocumentOutcome o;
      o.ResultCode = 1;
      return o;
    };
    // Acts as soon as a job is running (the next claim waits for its slot).
    bool stopped = false, closed = true, startHidden = false, inputsLocked = false, stopEnabled = false,
         exportDisabled = false, inputsFreed = false, startDisabled = false;
    ui_.OnEvents = [&] {
      // Acts once, only while a search is running and at least one job of the pool is running;
      // CurrentPool is checked first because it may be null.
      if (stopped || !w->SearchInProgress() || !CurrentPool || CurrentPool->RunningCount() == 0) return;
      stopped = true;
      // The close attempt must be refused during the run, and the refusal is recorded as the first
      // message.
      closed = w->close();
      startHidden = w->btnIniziaRicerca->isHidden();
      inputsLocked = !w->ComboDirOoo->isEnabled();
      stopEnabled = w->btnInterrompi->isEnabled();
      exportDisabled = !w->tbEsporta->isEnabled();
      // The stop is clicked from inside the run, then the inputs are checked at once while the
      // start button must stay disabled until the run ends.
      w->btnInterrompi->click();
      inputsFreed = w->ComboDirOoo->isEnabled();
      startDisabled = !w->btnIniziaRicerca->isEnabled();
    };
    w->btnIniziaRicerca->click();
    QVERIFY(stopped);
    QVERIFY2(!closed, "closing is refused during a run");
    QVERIFY(startHidden);
    QVERIFY2(inputsLocked, "inputs locked during the run");
    QVERIFY(stopEnabled);
    QVERIFY(exportDisabled);
    QVERIFY2(inputsFreed, "the stop enables the inputs at once");
    QVERIFY2(startDisabled, "but no new run until this one ends");
    QCOMPARE(ui_.Messages.front(),
             std::string("Impossibile chiudere il programma mentre è in corso una ricerca.\r\n\r\n"
                         "Se vuoi interrompere la ricerca, clicca sul bottone \"Interrompi\"."));
    // No job found anything before being stopped, so the status reads "Files trovati: 0 su" after
    // the stop notice.
    QVERIFY(Status(*w).startsWith("Ricerca interrotta dall'utente  -  Files trovati: 0 su "));
    QVERIFY(w->btnIniziaRicerca->isEnabled());
    // Once the run is over closing is accepted.
    QVERIFY(w->close());
  }

  void sortingByEachColumn() {
    // Zeta.txt adds a third match of 9 bytes; contratto.txt has 21 and b.txt is the longest, which
    // fixes the order by size.
    test::WriteFile(*dir_ / "docs/Zeta.txt", "contratto");
    auto w = NewWindow();
    Fill(*w, QString::fromStdString(root_ + "/docs"), "contratto");
    w->btnIniziaRicerca->click();
    QCOMPARE(w->Results->rowCount(), 3);
    // Column 1 holds the file name.
    auto name = [&](int row) { return w->Results->index(row, 1).data().toString(); };
    // Row 1 is made current and its name kept, to check that the same document stays current after
    // sorting.
    w->TabellaEsiti->selectRow(1);
    w->TabellaEsiti->setCurrentIndex(w->Results->index(1, 1));
    const QString selected = name(1);
    QHeaderView* header = w->TabellaEsiti->horizontalHeader();
    // Sorting by name puts b.txt before contratto.txt before Zeta.txt, so the order ignores letter
    // case: in plain byte order "Z" would come before "b".
    emit header->sectionClicked(1);
    QCOMPARE(name(0), QString("b.txt"));
    QCOMPARE(name(2), QString("Zeta.txt"));
    QCOMPARE(name(w->TabellaEsiti->currentIndex().row()), selected);  // the selected row stays selected
    // The sorted column's header shows an arrow as its decoration.
    QVERIFY(!w->Results->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
    emit header->sectionClicked(4);
    QCOMPARE(name(0), QString("Zeta.txt"));  // 9 bytes, the smallest
    QVERIFY2(w->Results->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull(), "only one arrow");
    // A second click on the same column reverses the order.
    emit header->sectionClicked(4);
    QCOMPARE(name(0), QString("b.txt"));  // the largest first
    // One click each on columns 0, 2 and 3: the expected SortState after it is 2 for column 3 and
    // 1 for the other two.
    for (int c : {0, 2, 3}) {
      emit header->sectionClicked(c);
      QCOMPARE(w->Results->Columns()[static_cast<size_t>(c)].SortState, c == 3 ? 2 : 1);
    }
  }

  void settingsWrittenAndRestored() {
    auto w = NewWindow();
    Fill(*w, QString::fromStdString(root_ + "/docs"), "contratto");
    // Only .odt and .txt stay ticked, so the saved file lists exactly those two.
    for (int i = 0; i < w->cgExtValide->Count(); ++i)
      w->cgExtValide->SetChecked(i, w->cgExtValide->ItemText(i) == ".odt" || w->cgExtValide->ItemText(i) == ".txt");
    w->btnIniziaRicerca->click();
    // The file holds one "[name]value" line per control ending in CRLF, booleans as -1 or 0, and
    // one [cgExtValide] line per ticked extension.
    const std::string expected = "[ComboDirOoo]" + root_ + "/docs\r\n[EditFilesOoo]*\r\n[ComboStrDaCerc]contratto\r\n"
                                 "[cbCercaNelleSottoDir]-1\r\n[cbCaseSensitive]0\r\n[cbSoloParInt]0\r\n[cbSistTab]-1\r\n"
                                 "[rbRicercaStandard]-1\r\n[rbTutteLeParole]0\r\n[rbAlmenoUnaParola]0\r\n"
                                 "[cgExtValide].odt\r\n[cgExtValide].txt\r\n[cbOttmnAnal]0\r\n";
    QCOMPARE(test::ReadFile(w->SettingsFile()), expected);
    // Changed after the run and then the window is destroyed; the reopened window shows it
    // unticked, so closing the window does not save it.
    w->cbCaseSensitive->setChecked(true);
    w.reset();

    auto again = NewWindow();
    QCOMPARE(again->ComboDirOoo->currentText(), QString::fromStdString(root_ + "/docs"));
    QCOMPARE(again->ComboStrDaCerc->currentText(), QString("contratto"));
    QVERIFY2(!again->cbCaseSensitive->isChecked(), "what the last run saved");
    QCOMPARE(again->cgExtValide->CountChecked(), 2);
    // With 2 of the extensions ticked the toggle button offers to tick them all.
    QCOMPARE(again->btnSelzTutExt->text(), QString("Seleziona Tutto"));
    QVERIFY(ui_.Messages.empty());
  }

  void damagedSettingsStillOpenTheWindow() {
    std::filesystem::create_directories(root_ + "/settings");
    // This window is made only to learn where the settings file lives, then destroyed before the
    // file is damaged.
    auto w0 = NewWindow();
    const std::string file = w0->SettingsFile();
    w0.reset();
    // A good line, a line with a bad boolean, a key in other letter case, another good line and
    // unreadable bytes.
    test::WriteFile(file, "[ComboStrDaCerc]fattura\r\n[cbCaseSensitive]forse\r\n[combodirooo]x\r\n[cbSoloParInt]-1\r\n\x01\x02garbage");
    auto w = NewWindow();
    QCOMPARE(w->ComboStrDaCerc->currentText(), QString("fattura"));
    QVERIFY2(w->cbSoloParInt->isChecked(), "lines after the bad one are read");
    // Pending events are processed before the messages are counted.
    QCoreApplication::processEvents();
    QCOMPARE(ui_.Messages.size(), size_t(1));
    // One message for the whole file, naming the bad value.
    QVERIFY(ui_.Messages[0].find("\"forse\" is not a valid boolean.") != std::string::npos);
  }

  void settingsThatCannotBeWrittenDoNotStopTheRun() {
    auto w = NewWindow();
    // A folder in place of the settings file makes the file impossible to create.
    std::filesystem::create_directories(w->SettingsFile());  // a folder where the file should be
    Fill(*w, QString::fromStdString(root_ + "/docs"), "contratto");
    w->btnIniziaRicerca->click();
    QCOMPARE(ui_.Messages.size(), size_t(1));
    // rfind with position 0 checks that the message starts with this text and the settings path.
    QVERIFY(ui_.Messages[0].rfind("Impossibile creare il file \"" + w->SettingsFile() + "\"", 0) == 0);
    // The failed write still lets the run find its 2 documents and give back the inputs, the start
    // button and the cursor.
    QCOMPARE(w->Results->rowCount(), 2);
    QVERIFY(!w->SearchInProgress());
    QVERIFY(w->btnIniziaRicerca->isEnabled());
    QVERIFY(w->ComboDirOoo->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
  }

  void resetFields() {
    auto w = NewWindow();
    Fill(*w, "/a", "b");
    w->ComboDirOoo->addItem("/old");
    w->EditFilesOoo->setText("rel");
    w->cbCaseSensitive->setChecked(true);
    w->cbSoloParInt->setChecked(true);
    w->cbSistTab->setChecked(false);
    w->rbTutteLeParole->setChecked(true);
    // Ticking "all the words" disables the whole-words box, which works only with the standard
    // search.
    QVERIFY2(!w->cbSoloParInt->isEnabled(), "whole words only with the standard search");
    w->cgExtValide->SetChecked(0, false);
    // A settings file exists before the reset, so its removal can be checked.
    test::WriteFile(w->SettingsFile(), "[EditFilesOoo]x\r\n");
    // The reset deletes the settings file, clears the directory history and the fields, and ticks
    // every extension again.
    w->MenuItem4->trigger();
    QVERIFY(!std::filesystem::exists(w->SettingsFile()));
    QCOMPARE(w->ComboDirOoo->count(), 0);
    QCOMPARE(w->ComboDirOoo->currentText(), QString());
    QCOMPARE(w->EditFilesOoo->text(), QString("*"));
    QVERIFY(!w->cbCaseSensitive->isChecked());
    QVERIFY(w->rbRicercaStandard->isChecked());
    QVERIFY(w->cbSoloParInt->isEnabled());
    // The whole-words and tidy-spaces boxes keep the state set before the reset, and whole words
    // is enabled again with the standard search.
    QVERIFY2(w->cbSoloParInt->isChecked(), "whole words and tidy spaces keep their state");
    QVERIFY(!w->cbSistTab->isChecked());
    QCOMPARE(w->cgExtValide->CountChecked(), w->cgExtValide->Count());
  }

  void selectAllAndDirectoryButtons() {
    auto w = NewWindow();
    // Unticking one box changes the toggle button to "Seleziona Tutto".
    w->cgExtValide->Box(1)->click();
    QCOMPARE(w->btnSelzTutExt->text(), QString("Seleziona Tutto"));
    w->btnSelzTutExt->click();
    QCOMPARE(w->cgExtValide->CountChecked(), w->cgExtValide->Count());
    QCOMPARE(w->btnSelzTutExt->text(), QString("Deseleziona Tutto"));
    w->btnSelzTutExt->click();
    QCOMPARE(w->cgExtValide->CountChecked(), 0);

    // The chooser answers "/d/b" for every call until chosen_ changes.
    chosen_ = "/d/b";
    const struct {
      QString before, after;
    } add[] = {{"/c/a", "/c/a;/d/b"}, {"/c/a;", "/c/a;/d/b"}, {"", "/d/b"}};
    for (const auto& c : add) {
      w->ComboDirOoo->setEditText(c.before);
      w->btnAggiungiDir->click();
      QCOMPARE(w->ComboDirOoo->currentText(), c.after);
    }
    w->ComboDirOoo->setEditText("/c/a;/d/b");
    // With two folders in the field the chooser opens with an empty starting folder, and the
    // answer replaces the field.
    w->btnNuovaDir->click();
    QCOMPARE(dialogInitial_, QString());
    QCOMPARE(w->ComboDirOoo->currentText(), QString("/d/b"));
    chosen_ = "";
    // With one folder in the field the chooser starts from it; the empty answer is a cancel.
    w->btnNuovaDir->click();
    QCOMPARE(dialogInitial_, QString("/d/b"));
    QCOMPARE(w->ComboDirOoo->currentText(), QString("/d/b"));  // a cancelled dialog changes nothing
  }

  void oneArgumentIsTheStartDirectory() {
    // A single argument fills the directory field, a file: URL is turned into a path with %20
    // decoded to a space, and two arguments leave it empty.
    QCOMPARE(NewWindow({"/srv/documenti"})->ComboDirOoo->currentText(), QString("/srv/documenti"));
    QCOMPARE(NewWindow({"file:///srv/con%20spazio"})->ComboDirOoo->currentText(), QString("/srv/con spazio"));
    QCOMPARE(NewWindow({"/a", "/b"})->ComboDirOoo->currentText(), QString());
  }

  void emptyTableExportsNothing() {
    auto w = NewWindow();
    // With no results both saving and exporting refuse with the same message, and opening a folder
    // asks for a selection.
    w->tbSalvaCsv->click();
    w->tbEsporta->click();
    w->mnuApriDir->trigger();
    QCOMPARE(ui_.Messages, (std::vector<std::string>{"Non ci sono dati da salvare", "Non ci sono dati da salvare",
                                                     "Selezionare almeno un elemento"}));
  }

  // The recorder is removed before it is destroyed with the test object.
  void cleanupTestCase() { InstallUserInterface(nullptr); }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
