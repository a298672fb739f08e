// The about window and the donation picture on the offscreen platform: their
// texts and looks, the addresses they open, and the update check against a
// real HTTP server on the loopback interface (tests/desktop/servers).
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <ctime>
#include <sstream>

#include "AboutWindow.h"
#include "ChildProcess.h"
#include "DonationFrame.h"
#include "MainWindow.h"
#include "ProgramSettings.h"
#include "QtUserInterface.h"
#include "StartupEnvironment.h"
#include "SvgPicture.h"
#include "TestSupport.h"
#include "UpdateCheck.h"

using namespace scovadoc;

// Records the boxes instead of showing them, with the cursor seen at the time.
class RecordingInterface : public QtUserInterface {
 public:
  std::vector<std::string> Messages;
  std::vector<Qt::CursorShape> Cursors;
  void ShowMessage(const std::string&, const std::string& text) override { Record(text); }
  void ShowInformation(const std::string&, const std::string& text) override { Record("info " + text); }

 private:
  void Record(const std::string& text) {
    Messages.push_back(text);
    const QCursor* cursor = QApplication::overrideCursor();
    Cursors.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
  }
};

using Strings = std::vector<std::string>;

// True when some pixel of the picture is not transparent.
bool Drawn(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

class AboutWindowTest : public QObject {
  Q_OBJECT

 private:
  RecordingInterface ui_;
  test::TempDir dir_;
  test::ChildProcess server_;
  std::string base_;
  std::string log_ = dir_ / "requests.txt";
  Strings opened_, mailed_;

  // A window whose browser and mail program are recorders.
  std::unique_ptr<TFormAbout> NewWindow() {
    auto w = std::make_unique<TFormAbout>();
    w->OpenUrl = [this](const QUrl& url) {
      opened_.push_back(url.toString().toStdString());
      return true;
    };
    w->MailTo = [this](const std::string& address, const std::string& subject) {
      mailed_.push_back(address + " | " + subject);
    };
    w->SetProgram("scovadoc", "2.1.0.0");
    w->show();
    return w;
  }

  Strings Requests() const {
    Strings lines;
    std::istringstream in(test::ReadFile(log_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2)); }

  static bool Centred(QWidget* control) {
    return control->x() == (control->parentWidget()->width() - control->width()) / 2;
  }

 private slots:
  void initTestCase() {
    // The test server writes its dates in GMT and the check takes them as they
    // stand; in UTC the executable's day compares with them without a shift.
    qputenv("TZ", "UTC");
    ::tzset();
    // A proxy from the environment must not stand between the test and its server.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      qunsetenv(name);
    InitStartupEnvironment(Settings());
    InstallUserInterface(&ui_);
    QVERIFY(server_.Start({SCOVADOC_PYTHON3, SCOVADOC_TEST_SERVERS "/http_server.py", "--log", log_}, {}, true));
    std::istringstream ports(server_.ReadLine());
    int port = 0;
    QVERIFY(ports >> port);
    base_ = "http://127.0.0.1:" + std::to_string(port) + "/";
  }

  void init() {
    ui_.Messages.clear();
    ui_.Cursors.clear();
    opened_.clear();
    mailed_.clear();
    std::filesystem::remove(log_);
    Settings().Set("about.author", "Gli autori di Scovadoc");
    Settings().Set("about.email", "autori@example.org");
    Settings().Set("about.download_page", "https://example.org/download/");
    Settings().Set("about.update_base", "");
    Settings().Set("about.donation_page", "https://example.org/dona");
  }

  void textsAndLooks() {
    auto w = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->windowTitle(), QString("Informazioni"));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));

    QCOMPARE(w->LabelNomeVersPgm->text(), QString("scovadoc - 2.1.0.0"));
    QCOMPARE(w->LabelAutore->text(), QString("Gli autori di Scovadoc"));
    for (QLabel* header : {w->LabelNomeVersPgm, w->LabelAutore}) {
      QCOMPARE(header->font().families().value(0), QString("Comic Sans MS"));
      QCOMPARE(header->font().pixelSize(), 27);
      QVERIFY(header->font().bold());
    }
    QCOMPARE(w->LabelNomeVersPgm->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(w->LabelAutore->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(w->Shape1->palette().color(QPalette::Window), QColor(0, 0, 64));

    QCOMPARE(w->Label7->text(), QString("Per segnalazione errori, informazioni, richieste:"));
    QCOMPARE(w->LabelIndirizzoEmail->text(), QString("autori@example.org"));
    QCOMPARE(w->Label8->text(), QString("Per il download di questo ed altri programmi:"));
    QCOMPARE(w->LabelLink->text(), QString("https://example.org/download/"));
    QCOMPARE(w->LabelLinkVerfAgg->text(), QString("Verifica aggiornamenti "));
    QCOMPARE(w->LabelPayPal->text(), QString("Ti piace questo programma? Se vuoi, puoi fare una donazione !!!"));
    for (QLabel* label :
         {w->Label7, w->LabelIndirizzoEmail, w->Label8, w->LabelLink, w->LabelLinkVerfAgg, w->LabelPayPal}) {
      QCOMPARE(label->font().families().value(0), QString("Arial"));
      QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::yellow));
      // On the navy panel, over it in the stacking order.
      QVERIFY(w->Shape1->geometry().contains(label->geometry()));
      QVERIFY(w->childAt(label->geometry().center()) == label);
    }
    for (QLabel* link : {w->LabelIndirizzoEmail, w->LabelLink, w->LabelLinkVerfAgg}) {
      QVERIFY(link->font().underline());
      QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
    QVERIFY(!w->Label7->font().underline());
    QCOMPARE(w->BitBtn1->text(), QString("OK"));

    for (QWidget* control : std::initializer_list<QWidget*>{w->LabelNomeVersPgm, w->LabelAutore, w->ImageLogo,
                                                            w->BitBtn1, w->LabelPayPal, w->FrameGestPayPal1})
      QVERIFY2(Centred(control), qPrintable(control->objectName()));
    QVERIFY(w->ImageLogo->IsValid());
    QVERIFY(Drawn(w->ImageLogo->Rendered()));
    QVERIFY(w->FrameGestPayPal1->Image1->IsValid());
  }

  // A setting text is shown as it is: a label never interprets it as markup.
  void settingsAreShownAsPlainText() {
    Settings().Set("about.author", "<b>Autore</b> & co.");
    auto w = NewWindow();
    QCOMPARE(w->LabelAutore->textFormat(), Qt::PlainText);
    QCOMPARE(w->LabelAutore->text(), QString("<b>Autore</b> & co."));
  }

  void licenceNoticeIsRefilledOnEveryShow() {
    auto w = NewWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const QString notice = LicenceNotice().join('\n');
    QCOMPARE(w->MemoLicenza->toPlainText(), notice);
    QVERIFY(w->MemoLicenza->isReadOnly());
    QCOMPARE(w->MemoLicenza->font().families().value(0), QString("Times New Roman"));
    QCOMPARE(w->MemoLicenza->font().pixelSize(), 19);
    for (const char* part : {"software libero", "GNU General Public License", "versione 3",
                             "qualsiasi versione successiva", "SENZA ALCUNA GARANZIA", "LICENSE"})
      QVERIFY2(notice.contains(part), part);
    QCOMPARE(w->MemoLicenza->textCursor().blockNumber(), 0);
    QCOMPARE(w->MemoLicenza->textCursor().positionInBlock(), 0);
    QVERIFY(w->MemoLicenza->hasFocus());

    // Shown again after a change, it holds the notice once, caret on top.
    w->MemoLicenza->moveCursor(QTextCursor::End);
    w->hide();
    w->show();
    QCOMPARE(w->MemoLicenza->toPlainText(), notice);
    QCOMPARE(w->MemoLicenza->textCursor().blockNumber(), 0);
  }

  void addressLabelsOpenTheirAddresses() {
    auto w = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Click(w->LabelLink);
    Click(w->LabelIndirizzoEmail);
    Click(w->FrameGestPayPal1->Image1);
    QCOMPARE(opened_, (Strings{"https://example.org/download/", "https://example.org/dona"}));
    QCOMPARE(mailed_, Strings{"autori@example.org | scovadoc"});
    QVERIFY(ui_.Messages.empty());
    // Plain labels do nothing.
    Click(w->Label7);
    Click(w->LabelPayPal);
    QCOMPARE(opened_.size(), size_t(2));
    QVERIFY(ui_.Messages.empty());
  }

  void emptySettingsLeaveInertLabels() {
    Settings().Set("about.author", "");
    Settings().Set("about.email", "");
    Settings().Set("about.download_page", "");
    Settings().Set("about.donation_page", "");
    auto w = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    for (QLabel* label : {w->LabelAutore, w->LabelIndirizzoEmail, w->LabelLink}) {
      QCOMPARE(label->text(), QString());
      QVERIFY(label->cursor().shape() != Qt::PointingHandCursor);
    }
    w->LabelLinkClick();
    w->LabelIndirizzoEmailClick();
    w->FrameGestPayPal1->Image1Click();
    QVERIFY(opened_.empty());
    QVERIFY(mailed_.empty());
    QVERIFY(ui_.Messages.empty());
  }

  // The addresses come from a file: only web addresses reach the browser.
  void otherAddressesAreRefused() {
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "example.org",
                                "https://"}) {
      Settings().Set("about.download_page", address);
      Settings().Set("about.donation_page", address);
      ui_.Messages.clear();
      auto w = NewWindow();
      w->LabelLinkClick();
      w->FrameGestPayPal1->Image1Click();
      const std::string refusal = std::string("Indirizzo non valido: \"") + address + "\"";
      QCOMPARE(ui_.Messages, (Strings{refusal, refusal}));
    }
    QVERIFY(opened_.empty());
  }

  void updateCheck_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("opensDownloadPage");
    // The package of 2015 is older than this test program.
    QTest::newRow("no update") << "lm" << QString("info ") + kNoUpdateText << false;
    // Without Last-Modified the server's own date counts: later than the program's day.
    QTest::newRow("update") << "dateonly" << QString("info ") + kUpdateAvailableText << true;
    QTest::newRow("not found") << "missing" << QString(kUpdateCheckFailedText) << false;
    QTest::newRow("too many redirects") << "chain/6" << QString(kUpdateCheckFailedText) << false;
  }

  void updateCheck() {
    QFETCH(QString, folder);
    QFETCH(QString, outcome);
    QFETCH(bool, opensDownloadPage);
    Settings().Set("about.update_base", base_ + folder.toStdString() + "/");
    auto w = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Click(w->LabelLinkVerfAgg);
    QCOMPARE(ui_.Messages, Strings{outcome.toStdString()});
    QCOMPARE(opened_, opensDownloadPage ? Strings{"https://example.org/download/"} : Strings{});
    QVERIFY(!Requests().empty());
    QCOMPARE(Requests().front(), "/" + folder.toStdString() + "/scovadoc.zip");
    // Busy while it ran, and usable again afterwards: a second check works the same.
    QCOMPARE(ui_.Cursors, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(w->isVisible());
    QVERIFY(w->BitBtn1->isEnabled());
    Click(w->LabelLinkVerfAgg);
    QCOMPARE(ui_.Messages, (Strings{outcome.toStdString(), outcome.toStdString()}));
    QVERIFY(!QApplication::overrideCursor());
  }

  void updateCheckWithoutAnAnswer() {
    // No update address, and a port where nothing listens: the one failure message.
    for (const std::string& base : {std::string(), std::string("http://127.0.0.1:1/")}) {
      Settings().Set("about.update_base", base);
      ui_.Messages.clear();
      auto w = NewWindow();
      w->LabelLinkVerfAggClick();
      QCOMPARE(ui_.Messages, Strings{kUpdateCheckFailedText});
    }
    QVERIFY(opened_.empty());
  }

  void okClosesTheWindow() {
    auto w = NewWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSignalSpy accepted(w.get(), &QDialog::accepted);
    w->BitBtn1->click();
    QCOMPARE(accepted.count(), 1);
    QVERIFY(!w->isVisible());
  }

  void donationFrame() {
    TFrameGestPayPal frame;
    Strings opened;
    frame.OpenUrl = [&](const QUrl& url) {
      opened.push_back(url.toString().toStdString());
      return true;
    };
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.Image1->toolTip(), QString("Ti piace questo programma?\nClicca e fai una donazione !!!"));
    QCOMPARE(frame.Image1->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(frame.Image1->geometry(), frame.rect());
    QVERIFY(Drawn(frame.Image1->Rendered()));
    Click(frame.Image1);
    QCOMPARE(opened, Strings{"https://example.org/dona"});
    // A right click is not a click.
    QTest::mouseClick(frame.Image1, Qt::RightButton);
    QCOMPARE(opened.size(), size_t(1));
    Settings().Set("about.donation_page", "");
    Click(frame.Image1);
    QCOMPARE(opened.size(), size_t(1));
    QVERIFY(ui_.Messages.empty());
  }

  // The main window: the donation picture among its controls, the about window
  // from its menu, and on its own at a first run (no saved request yet).
  void mainWindowShowsTheAboutWindow() {
    test::TempDir settings;
    QStringList seen;
    QTimer closer;
    std::unique_ptr<TForm1> w;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget())) {
        // Over the main window, which is already on the screen.
        const bool over = w && about->parentWidget() == w.get() && w->isVisible();
        // Centred on the desktop (up to its frame), not over its parent.
        const QPoint offset = about->frameGeometry().center() - about->screen()->availableGeometry().center();
        const QSize frame = about->frameGeometry().size() - about->size();
        const bool centred = qAbs(offset.x()) <= frame.width() && qAbs(offset.y()) <= frame.height();
        seen << about->windowTitle() + " | " + about->LabelNomeVersPgm->text() + (over ? "" : " | alone") +
                    (centred ? "" : " | off centre");
        about->BitBtn1->click();
      }
    });
    closer.start(20);

    MainWindowOptions options;
    options.SettingsFolder = settings.path().string();
    options.ShowAboutAtFirstRun = true;
    w = std::make_unique<TForm1>(options);
    // Creation processes pending events; the window must not open there.
    QCoreApplication::processEvents();
    QVERIFY2(seen.isEmpty(), "not before the main window shows");
    w->move(0, 0);  // its centre away from the desktop's
    w->show();
    QVERIFY(w->findChild<TFrameGestPayPal*>("FrameGestPayPal1"));
    QVERIFY(w->FrameGestPayPal1->isVisible());
    QTRY_COMPARE(seen, QStringList{"Informazioni | scovadoc - 2.1.0.0"});

    w->MenuItem2->trigger();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.back(), QString("Informazioni | scovadoc - 2.1.0.0"));
  }

  void cleanupTestCase() { InstallUserInterface(nullptr); }
};

QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
