/*
 * Builds the fixed-size about dialog: labels sit at fixed positions on a white window over a navy
 * panel, and the author and address texts come from the settings. SetProgram only stores the name
 * and version. Each show runs FormActivate through showEvent, which writes the title line, fits
 * and centres the header controls and rewrites the licence notice. Clicks on the three address
 * labels reach their handlers through eventFilter, and those open pages through OpenUrl or start a
 * message through MailTo, both of which can be replaced. ShowAbout creates the dialog on the
 * stack, sets the program and runs it modally.
 */
#include "AboutWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

#include "DonationFrame.h"
#include "Mail.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"
#include "SvgPicture.h"
#include "UpdateCheck.h"
#include "UserInterface.h"
#include "WindowHelpers.h"

namespace scovadoc {
namespace {

// The window's fixed size in pixels; the panel, the memo width, the OK button's position and the
// border frame are all derived from these two values.
constexpr int kWidth = 600;
constexpr int kHeight = 660;
constexpr int kMargin = 24;     // left edge of the labels on the panel
constexpr int kPanelTop = 96;   // the navy panel starts under the two header lines

// The family list gives the preferred face first and a fallback for systems without it; the size
// is set in pixels, so the text fits the fixed pixel positions used throughout the layout.
QFont Font(const QString& family, const QString& fallback, int pixels, bool bold = false) {
  QFont font;
  font.setFamilies({family, fallback});
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Only the WindowText role changes, which is the role a QLabel draws its text with; the rest of
// the widget's palette stays as it was.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

// Every label starts at the left margin at a fixed y; the object name lets tests find it.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour,
                 int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Texts from the settings file are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  SetTextColour(label, colour);
  label->move(kMargin, y);
  return label;
}

// Fits the label to its text, at most as wide as the window less a margin.
void FitWidth(QLabel* label, int available) {
  // adjustSize gives the width of the whole text on one line; a longer text is cut to the
  // available width, e.g. 600 - 2 * 24 = 552 pixels for the labels on the panel.
  label->adjustSize();
  if (label->width() > available) label->resize(available, label->height());
}

// A yellow underlined address with the hand; without a text it stays inert.
void MakeLink(QLabel* label) {
  // An empty address, from an empty setting, keeps the plain look and the window's cursor; the
  // click handlers also ignore empty texts.
  if (label->text().isEmpty()) return;
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
}

QString Setting(const char* key) { return QString::fromStdString(Settings().Get(key)); }

}  // namespace

// Each entry is appended as one line of the memo, so the empty entries become blank lines between
// paragraphs.
QStringList LicenceNotice() {
  return {
      "Licenza d'uso",
      "",
      "Questo programma è software libero: puoi ridistribuirlo e/o modificarlo secondo i termini della "
      "\"GNU General Public License\" pubblicata dalla Free Software Foundation, versione 3 della licenza "
      "oppure (a tua scelta) qualsiasi versione successiva.",
      "",
      "Questo programma è distribuito nella speranza che sia utile, ma SENZA ALCUNA GARANZIA, neppure la "
      "garanzia implicita di COMMERCIABILITÀ o di IDONEITÀ PER UN FINE PARTICOLARE.",
      "Per i dettagli vedi la GNU General Public License.",
      "",
      "Il testo della licenza si trova nel file LICENSE distribuito con il programma; se manca, vedi "
      "https://www.gnu.org/licenses/gpl-3.0.html",
  };
}

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("FormAbout");
  setWindowTitle(kAboutCaption);
  // Only the title, the system menu and the close button are requested, and the size cannot be
  // changed by dragging.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kWidth, kHeight);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  // The I-beam cursor applies to the whole window; the links, the OK button and the donation
  // picture set their own cursors.
  setCursor(Qt::IBeamCursor);

  const QFont header = Font("Comic Sans MS", "DejaVu Sans", 27, true);
  // Starts empty; FormActivate writes name " - " version into it each time the window is shown.
  LabelNomeVersPgm = NewLabel(this, "LabelNomeVersPgm", QString(), header, Qt::black, 12);
  LabelAutore = NewLabel(this, "LabelAutore", Setting("about.author"), header, Qt::red, 52);
  LabelAutore->setAlignment(Qt::AlignHCenter);

  Shape1 = new QFrame(this);
  Shape1->setObjectName("Shape1");
  // The panel fills the window below the header, 660 - 96 = 564 pixels high.
  Shape1->setGeometry(0, kPanelTop, kWidth, kHeight - kPanelTop);
  QPalette navy = Shape1->palette();
  navy.setColor(QPalette::Window, QColor(0, 0, 64));
  Shape1->setPalette(navy);
  Shape1->setAutoFillBackground(true);

  MemoLicenza = new QPlainTextEdit(this);
  MemoLicenza->setObjectName("MemoLicenza");
  MemoLicenza->setReadOnly(true);
  MemoLicenza->setFont(Font("Times New Roman", "DejaVu Serif", 19));
  MemoLicenza->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // 16 pixels in from each side of the panel, so 600 - 32 = 568 wide, starting 12 pixels below the
  // panel's top.
  MemoLicenza->setGeometry(16, kPanelTop + 12, kWidth - 32, 190);

  ImageLogo = new TSvgPicture(":/scovadoc.svg", this);
  ImageLogo->setObjectName("ImageLogo");
  // The x position is provisional; FormActivate centres the logo horizontally.
  ImageLogo->setGeometry(0, 312, 64, 64);

  const QFont text = Font("Arial", "DejaVu Sans", 14);
  Label7 = NewLabel(this, "Label7", "Per segnalazione errori, informazioni, richieste:", text, Qt::yellow, 388);
  LabelIndirizzoEmail = NewLabel(this, "LabelIndirizzoEmail", Setting("about.email"), text, Qt::yellow, 410);
  Label8 = NewLabel(this, "Label8", "Per il download di questo ed altri programmi:", text, Qt::yellow, 440);
  LabelLink = NewLabel(this, "LabelLink", Setting("about.download_page"), text, Qt::yellow, 462);
  LabelLinkVerfAgg = NewLabel(this, "LabelLinkVerfAgg", "Verifica aggiornamenti ", text, Qt::yellow, 492);
  LabelPayPal = NewLabel(this, "LabelPayPal", "Ti piace questo programma? Se vuoi, puoi fare una donazione !!!", text,
                         Qt::yellow, 526);
  // Fixed texts are fitted here once; the header labels are fitted at each show, once their texts
  // are known.
  for (QLabel* label : {Label7, LabelIndirizzoEmail, Label8, LabelLink, LabelLinkVerfAgg, LabelPayPal})
    FitWidth(label, kWidth - 2 * kMargin);
  // Only these three labels react to a click; the filter on this window routes their mouse
  // releases to the handlers.
  for (QLabel* link : {LabelIndirizzoEmail, LabelLink, LabelLinkVerfAgg}) {
    MakeLink(link);
    link->installEventFilter(this);
  }

  FrameGestPayPal1 = new TFrameGestPayPal(this);
  FrameGestPayPal1->setObjectName("FrameGestPayPal1");
  FrameGestPayPal1->move(0, 550);
  // The lambda reads this window's OpenUrl when the picture is clicked, so replacing OpenUrl after
  // construction also changes how the donation page opens.
  FrameGestPayPal1->OpenUrl = [this](const QUrl& url) { return OpenUrl(url); };

  BitBtn1 = new QPushButton("OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  // The arrow overrides the window's I-beam over the button.
  BitBtn1->setCursor(Qt::ArrowCursor);
  BitBtn1->setGeometry(0, kHeight - 46, 90, 32);
  connect(BitBtn1, &QPushButton::clicked, this, &TFormAbout::BitBtn1Click);

  // A border around the whole window, over everything and never in the way.
  Shape2 = new QFrame(this);
  Shape2->setObjectName("Shape2");
  Shape2->setFrameShape(QFrame::Box);
  Shape2->setGeometry(0, 0, kWidth, kHeight);
  Shape2->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Raised after every other child has been created, so the frame is drawn above all of them,
  // while mouse events pass through to the controls beneath.
  Shape2->raise();

  // By default, one recipient, the given subject and an empty body.
  MailTo = [](const std::string& address, const std::string& subject) { SendMail({address}, subject, ""); };
  // Centred on the desktop rather than over the window that opens it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Only stores the texts; they appear at the next show, when FormActivate runs.
void TFormAbout::SetProgram(const QString& name, const QString& version) {
  name_ = name;
  version_ = version;
}

void TFormAbout::showEvent(QShowEvent* event) {
  // The base handler runs first; FormActivate then repeats its work on every show, so a window
  // shown again is refreshed.
  QDialog::showEvent(event);
  FormActivate();
}

void TFormAbout::FormActivate() {
  LabelNomeVersPgm->setText(name_ + " - " + version_);
  // The header labels may be wider than the panel labels: their limit is the window width less 16,
  // i.e. 584 pixels.
  for (QLabel* label : {LabelNomeVersPgm, LabelAutore, LabelPayPal}) FitWidth(label, width() - 16);
  // The list is typed explicitly because the controls have different pointer types that a plain
  // braced list could not deduce as one type.
  for (QWidget* control : std::initializer_list<QWidget*>{LabelNomeVersPgm, LabelAutore, ImageLogo, BitBtn1,
                                                          LabelPayPal, FrameGestPayPal1})
    CenterHorizontally(this, control);
  // Cleared first so that showing the window again does not append the notice twice.
  MemoLicenza->clear();
  for (const QString& line : LicenceNotice()) MemoLicenza->appendPlainText(line);
  SelectMemoLine(MemoLicenza, 0, true);
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
  // A left-button release inside the label's own rectangle counts as a click on an address and is
  // consumed; a release dragged outside it, and any other event, goes to the base filter.
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
      if (label == LabelIndirizzoEmail) LabelIndirizzoEmailClick();
      if (label == LabelLink) LabelLinkClick();
      if (label == LabelLinkVerfAgg) LabelLinkVerfAggClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormAbout::BitBtn1Click() { accept(); }

void TFormAbout::LabelLinkClick() {
  // An empty text means the setting is unset and there is no page to open.
  if (LabelLink->text().isEmpty()) return;
  OpenWebAddress(LabelLink->text().toStdString(), OpenUrl);
}

void TFormAbout::LabelIndirizzoEmailClick() {
  if (LabelIndirizzoEmail->text().isEmpty()) return;
  // The message's subject is the program's name.
  MailTo(LabelIndirizzoEmail->text().toStdString(), kProgramName);
}

void TFormAbout::LabelLinkVerfAggClick() {
  // The check blocks the window for the time of its requests; the busy cursor
  // says so until its outcome has been shown.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard restores the cursor on every way out of the function, balancing the one
  // setOverrideCursor call above.
  const auto idle = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  // When an update is available, the message is shown first; the download page is then opened only
  // if its setting is not empty.
  switch (CheckForUpdate()) {
    case UpdateCheckOutcome::Failed: ShowStandardMessage(0, kUpdateCheckFailedText); break;
    case UpdateCheckOutcome::UpdateAvailable: {
      CurrentUserInterface().ShowInformation("Scovadoc", kUpdateAvailableText);
      const std::string page = Settings().Get("about.download_page");
      if (!page.empty()) OpenWebAddress(page, OpenUrl);
      break;
    }
    case UpdateCheckOutcome::NoUpdate: CurrentUserInterface().ShowInformation("Scovadoc", kNoUpdateText); break;
  }
}

void ShowAbout(const std::string& name, const std::string& version, QWidget* parent) {
  // The window lives on the stack and is destroyed when exec returns.
  TFormAbout window(parent);
  window.SetProgram(QString::fromStdString(name), QString::fromStdString(version));
  window.exec();
}

}  // namespace scovadoc
