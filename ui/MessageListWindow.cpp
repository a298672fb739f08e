/*
 * A dialog that shows a list of text lines, set through SetLines, in a fixed-pitch font. Each time
 * the dialog goes from hidden to shown, setVisible sizes it to the lines and centres it. The
 * toolbar copies, prints, saves, mails and searches the lines; printing, saving and searching ask
 * the user through the replaceable ChoosePrinter, ChooseSaveFile and AskText hooks, which default
 * to the Qt dialogs. The constructor pushes an arrow override cursor and the destructor pops it,
 * so each window adds exactly one level. DefaultSaveName and PrintOrientationMode are set by the
 * caller before the buttons are used.
 */
#include "MessageListWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "AtomicFile.h"
#include "Mail.h"
#include "PrintLines.h"
#include "ProgramLauncher.h"
#include "ProgramPaths.h"
#include "StartupEnvironment.h"
#include "UserInterface.h"
#include "WindowHelpers.h"

namespace scovadoc {
namespace {

constexpr int kListFontSize = 9;
constexpr const char* kSaveFilter = "Files di testo (*.txt);;Tutti i files (*)";

// Only a to z are raised; other letters stay as they are, so searches ignore case only for ASCII
// letters, e.g. "Città" becomes "CITTà".
QString AsciiUpper(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - ('a' - 'A'));
  return text;
}

QString ChooseSaveFileWithDialog(QWidget* parent, const QString& title, const QString& proposedName,
                                 const QString& filter, const QString& defaultSuffix) {
  // No starting folder is given; the proposed name is preselected.
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.selectFile(proposedName);
  // Cancelling yields an empty string, which the save handler takes as "do not save".
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

bool AskTextWithInputBox(QWidget* parent, const QString& caption, const QString& prompt, QString& text) {
  bool ok = false;
  // The current text is offered as the default and is replaced only when the user confirms;
  // cancelling leaves it as it was.
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
  if (ok) text = answer;
  return ok;
}

bool ChoosePrinterWithDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// Returns the first line at or after the start that contains the text, ignoring ASCII case, with
// no wrapping. From the top, the search starts at 0; otherwise it starts after the selected row,
// e.g. selected 3 starts at 4, and -1 (nothing selected) starts at 0. An empty text or no match
// gives -1.
int FindInList(const QString& text, const QStringList& lines, bool fromTop, int selected) {
  if (text.isEmpty()) return -1;
  const QString wanted = AsciiUpper(text);
  const int start = fromTop ? 0 : std::max(selected + 1, 0);
  for (int i = start; i < lines.size(); ++i)
    if (AsciiUpper(lines[i]).contains(wanted)) return i;
  return -1;
}

TFormEmettiErrori::TFormEmettiErrori(QWidget* parent) : QDialog(parent) {
  setObjectName("FormEmettiErrori");
  // Usually the busy cursor of a search run: the arrow shows over it meanwhile.
  if (const QCursor* cursor = QApplication::overrideCursor()) SavedCursor = cursor->shape();
  QApplication::setOverrideCursor(Qt::ArrowCursor);

  // The defaults open real dialogs; tests replace them to return fixed answers.
  ChooseSaveFile = ChooseSaveFileWithDialog;
  AskText = AskTextWithInputBox;
  ChoosePrinter = ChoosePrinterWithDialog;

  auto* tools = new QHBoxLayout;
  tools->setContentsMargins(2, 2, 2, 0);
  tools->setSpacing(2);
  // Each button shows the theme's icon when the desktop provides one.
  auto tool = [&](const char* name, const char* hint, const char* text, const char* iconName) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setText(text);  // shown where the desktop's theme has no picture
    const QIcon icon = QIcon::fromTheme(iconName);
    if (!icon.isNull()) button->setIcon(icon);
    button->setAutoRaise(true);
    tools->addWidget(button);
    return button;
  };
  ToolBtnCopia = tool("ToolBtnCopia", "Copia i messaggi negli appunti", "Copia", "edit-copy");
  ToolBtnStampa = tool("ToolBtnStampa", "Stampa lista messaggi", "Stampa", "document-print");
  ToolButtonSalva = tool("ToolButtonSalva", "Salva i messaggi", "Salva", "document-save-as");
  ToolButton1 = tool("ToolButton1", "Invia messaggi tramite email", "Email", "mail-send");
  ToolButtonTrova = tool("ToolButtonTrova", "Trova", "Trova", "edit-find");
  ToolButtonTrovaSucc = tool("ToolButtonTrovaSucc", "Trova successivo", "Trova succ.", "go-down");
  tools->addStretch(1);

  ListaErrori = new QListWidget(this);
  ListaErrori->setObjectName("ListaErrori");
  ListaErrori->setFrameShape(QFrame::NoFrame);
  ListaErrori->setFont(FixedPitchFont(kListFontSize));
  ListaErrori->setSelectionMode(QAbstractItemView::SingleSelection);
  ListaErrori->setUniformItemSizes(true);  // thousands of lines stay quick
  QPalette palette = ListaErrori->palette();
  // The list's background takes the window colour, so the lines appear on the dialog's own
  // background.
  palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
  ListaErrori->setPalette(palette);
  ListaErrori->setContextMenuPolicy(Qt::CustomContextMenu);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  MenuItem1 = PopupMenu1->addAction("Copia riga selezionata in memoria");
  MenuItem1->setObjectName("MenuItem1");

  BitBtn1 = new QPushButton("&Chiudi la visualizzazione dei messaggi", this);
  BitBtn1->setObjectName("BitBtn1");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 5);
  layout->setSpacing(4);
  // The window takes the size FitToContent gives it, even below what the
  // controls would ask for.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addLayout(tools);
  layout->addWidget(ListaErrori, 1);
  layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);

  connect(ToolBtnCopia, &QToolButton::clicked, this, &TFormEmettiErrori::ToolBtnCopiaClick);
  connect(ToolBtnStampa, &QToolButton::clicked, this, &TFormEmettiErrori::ToolBtnStampaClick);
  connect(ToolButtonSalva, &QToolButton::clicked, this, &TFormEmettiErrori::ToolButtonSalvaClick);
  connect(ToolButton1, &QToolButton::clicked, this, &TFormEmettiErrori::ToolButton1Click);
  connect(ToolButtonTrova, &QToolButton::clicked, this, &TFormEmettiErrori::ToolButtonTrovaClick);
  connect(ToolButtonTrovaSucc, &QToolButton::clicked, this, &TFormEmettiErrori::ToolButtonTrovaSuccClick);
  connect(MenuItem1, &QAction::triggered, this, &TFormEmettiErrori::MenuItem1Click);
  connect(ListaErrori, &QListWidget::itemDoubleClicked, this, &TFormEmettiErrori::ListaErroriDblClick);
  connect(ListaErrori, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(ListaErrori->viewport()->mapToGlobal(at)); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  resize(700, 400);
}

TFormEmettiErrori::~TFormEmettiErrori() {
  // Pops the single override cursor that the constructor pushed, then brings the owner back to the
  // front.
  QApplication::restoreOverrideCursor();
  if (QWidget* owner = parentWidget()) {
    owner->raise();
    owner->activateWindow();
  }
}

void TFormEmettiErrori::SetLines(const QStringList& lines) {
  ListaErrori->clear();
  ListaErrori->addItems(lines);
}

QStringList TFormEmettiErrori::Lines() const {
  QStringList out;
  out.reserve(ListaErrori->count());
  for (int i = 0; i < ListaErrori->count(); ++i) out << ListaErrori->item(i)->text();
  return out;
}

QString TFormEmettiErrori::AllText() const {
  QString text;
  for (int i = 0; i < ListaErrori->count(); ++i) text += ListaErrori->item(i)->text() + "\r\n";
  return text;
}

int TFormEmettiErrori::SelectedRow() const {
  const QList<QListWidgetItem*> selected = ListaErrori->selectedItems();
  return selected.isEmpty() ? -1 : ListaErrori->row(selected.front());
}

void TFormEmettiErrori::FitToContent() {
  // Only empty lines at the end are removed; empty lines between others stay.
  while (ListaErrori->count() > 0 && ListaErrori->item(ListaErrori->count() - 1)->text().isEmpty())
    delete ListaErrori->takeItem(ListaErrori->count() - 1);
  ListaErrori->setFont(FixedPitchFont(kListFontSize));

  const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
  // Without any screen, an 800 by 600 area is assumed.
  const QRect whole = shownOn ? shownOn->geometry() : QRect(0, 0, 800, 600);
  const int heightLimit = whole.height() - 100;
  const int widthLimit = whole.width() - 10;
  if (layout()) layout()->activate();
  // Activating the layout first makes the list's width current, so border is the space the window
  // adds around the list.
  const int border = width() - ListaErrori->width();

  // A byte counts as font size - 2 pixels across; 64 bits, as a line may be
  // long enough to pass the int range.
  const int fontHeight = QFontInfo(ListaErrori->font()).pixelSize();
  qint64 widest = 0;
  int tallest = 0;
  for (int i = 0; i < ListaErrori->count(); ++i) {
    // Width is estimated from the UTF-8 byte count at 7 pixels a byte; the cast to 64 bits happens
    // before the multiplication. E.g. a 92-byte line gives 644, plus border and 20.
    widest = std::max(widest, static_cast<qint64>(ListaErrori->item(i)->text().toUtf8().size()) * (kListFontSize - 2));
    // Every line adds the same height, so tallest is fontHeight + 1 whenever the list has lines
    // and stays 0 when it is empty.
    tallest = std::max(tallest, fontHeight + 1);
  }
  const qint64 wanted = widest + border + 20;
  // At least 300 pixels wide and at most the screen width less 10.
  const int windowWidth = std::max(wanted < widthLimit ? static_cast<int>(wanted) : widthLimit, 300);
  const int lineHeight = tallest + 2;
  // E.g. 15 lines of 16 pixels give 15 * 16 + 100 = 340, capped at the screen height less 100.
  const qint64 tall = static_cast<qint64>(ListaErrori->count()) * lineHeight + 100;
  const int windowHeight = tall > heightLimit ? heightLimit : static_cast<int>(tall);
  resize(windowWidth, windowHeight);
  BitBtn1->setFixedWidth(windowWidth - 10);  // centred by the layout

  // Lets the resize take effect before the window is raised.
  ProcessPendingEvents();
  if (isVisible()) {
    raise();
    activateWindow();
  }
}

void TFormEmettiErrori::setVisible(bool visible) {
  // Only the change from hidden to shown refits and centres; hiding, or showing an already visible
  // window, does not.
  const bool showing = visible && !isVisible();
  if (showing) {
    FitToContent();
    // Sized and placed before the base call, so the window appears directly at its final size and
    // position.
    CenterOnWorkArea(this, false);
  }
  QDialog::setVisible(visible);
  if (showing) {
    raise();
    activateWindow();
    ListaErrori->setFocus();
  }
}

void TFormEmettiErrori::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::ControlModifier) {  // Control alone, not with Shift or Alt
    if (event->key() == Qt::Key_F) {
      ToolButtonTrovaClick();
      return;
    }
    // Ctrl+F searches and Ctrl+P prints; any other key goes to QDialog.
    if (event->key() == Qt::Key_P) {
      ToolBtnStampaClick();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void TFormEmettiErrori::ToolBtnCopiaClick() { QApplication::clipboard()->setText(AllText()); }

void TFormEmettiErrori::MenuItem1Click() {
  if (QThread::currentThread() != thread()) return;  // the clipboard belongs to the main thread
  const int row = SelectedRow();
  if (row >= 0) QApplication::clipboard()->setText(ListaErrori->item(row)->text());
}

void TFormEmettiErrori::ToolBtnStampaClick() {
  QPrinter printer(QPrinter::HighResolution);
  // A cancelled printer choice prints nothing; the chooser may also redirect the output, e.g. to a
  // PDF file.
  if (!ChoosePrinter(printer, this)) return;
  // The window title becomes the printout's heading; the orientation mode is passed on unchanged.
  if (PrintLines(windowTitle(), Lines(), PrintOrientationMode, &printer) == PrintOutcome::Failed)
    ShowStandardMessage(0, "Impossibile avviare la stampa.");
}

void TFormEmettiErrori::ToolButtonSalvaClick() {
  QString proposed, suffix;
  // The suffix of DefaultSaveName is kept as the default suffix, e.g. "EsitoRicerca_scovadoc.Txt"
  // gives "Txt".
  if (!DefaultSaveName.isEmpty()) {
    proposed = DefaultSaveName;
    suffix = QFileInfo(DefaultSaveName).suffix();
  } else {
    proposed = MakerMode() ? QString("DRAVIK02.txt") : QString(kProgramName) + ".txt";
    suffix = "txt";
  }
  const QString path = ChooseSaveFile(this, "Salvataggio messaggi", proposed, kSaveFilter, suffix);
  if (path.isEmpty()) return;
  std::string error;
  // The file receives every line followed by CR LF, exactly as AllText builds it; a write failure
  // is reported with the error text.
  if (!WriteFileAtomically(path.toStdString(), AllText().toStdString(), error)) ShowStandardMessage(0, error);
}

// No recipients are given; the title becomes the subject and all lines the body.
void TFormEmettiErrori::ToolButton1Click() { SendMail({}, windowTitle().toStdString(), AllText().toStdString()); }

void TFormEmettiErrori::ToolButtonTrovaClick() {
  QString text = FindText;
  if (!AskText(this, "Ricerca nell'elenco", "Digita la frase da cercare:", text)) return;
  FindText = text;
  // An empty answer is stored too, so the next "find next" searches for nothing and returns at
  // once.
  if (FindText.isEmpty()) return;
  // The first search always starts at the top, whatever row is selected.
  SelectFound(FindInList(FindText, Lines(), true, SelectedRow()));
}

void TFormEmettiErrori::ToolButtonTrovaSuccClick() { SelectFound(FindInList(FindText, Lines(), false, SelectedRow())); }

void TFormEmettiErrori::SelectFound(int index) {
  if (index < 0) return;
  // The found row becomes the selected one, so "find next" continues after it.
  ListaErrori->setCurrentRow(index);
  ListaErrori->scrollToItem(ListaErrori->item(index));
}

void TFormEmettiErrori::ListaErroriDblClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  // File names keep their case here: the line is the name as it is.
  const std::string path = ListaErrori->item(row)->text().toStdString();
  std::error_code error;
  // Only lines naming an existing regular file are opened; any other line is ignored, and the
  // error_code form keeps an unreadable path from throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
  OpenDocument(path);
}

}  // namespace scovadoc
