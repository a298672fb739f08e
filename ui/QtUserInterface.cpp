/*
 * Implements the core's user-interface hooks with Qt: message and question boxes shown modally
 * over the active window, and event processing that keeps the caller's cursor. Each box holds an
 * ArrowWhileOpen for as long as it is open, so the arrow shows over it and the earlier override
 * cursor returns when it closes. AskQuestion turns Windows-style flags into buttons and a default,
 * and maps the button pressed to the core's answer codes.
 */
#include "QtUserInterface.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "StartupEnvironment.h"

namespace scovadoc {
namespace {

// Message boxes break lines on LF, so each CR LF pair from the core becomes a single line break.
QString Lines(const std::string& text) { return QString::fromStdString(text).replace("\r\n", "\n"); }

void BringApplicationToFront() {
  if (QWidget* w = QApplication::activeWindow() ? QApplication::activeWindow() : QApplication::activeModalWidget()) {
    w->raise();
    w->activateWindow();
  }
}

// The box shows the arrow even while the caller keeps the busy cursor.
struct ArrowWhileOpen {
  ArrowWhileOpen() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ArrowWhileOpen() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void QtUserInterface::ProcessPendingEvents() {
  // A handler that changed the cursor does not leave its change behind.
  const QCursor* current = QApplication::overrideCursor();
  const bool hadOverride = current != nullptr;
  const Qt::CursorShape shape = hadOverride ? current->shape() : Qt::ArrowCursor;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const QCursor* after = QApplication::overrideCursor();
  // Only a changed shape is put back. An override that a handler removed, or one it set where none
  // existed, is left as the handler left it.
  if (hadOverride && after && after->shape() != shape) QApplication::changeOverrideCursor(QCursor(shape));
}

void QtUserInterface::ShowMessage(const std::string& caption, const std::string& text) {
  ArrowWhileOpen arrow;
  BringApplicationToFront();
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), Lines(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void QtUserInterface::ShowInformation(const std::string& caption, const std::string& text) {
  ArrowWhileOpen arrow;
  QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), Lines(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

int QtUserInterface::AskQuestion(const std::string& text, const std::string& caption, int flags) {
  if (answerSource_) return answerSource_(text, caption, flags);
  ArrowWhileOpen arrow;
  // The Windows flags: 4 Yes/No, 48 warning icon, 256 second button default.
  const bool yesNo = (flags & 0xF) == 4;
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), Lines(text),
                  yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, QApplication::activeWindow());
  // Example: flags 308 (4 + 48 + 256) give Yes and No buttons with No as the default; the icon is
  // the warning one whatever the flags say.
  if (yesNo) box.setDefaultButton((flags & 0x100) ? QMessageBox::No : QMessageBox::Yes);
  QTimer keepAlive;
  if (MakerMode()) {
    keepAlive.setInterval(5000);
    QObject::connect(&keepAlive, &QTimer::timeout, [&box] {
      box.raise();
      box.activateWindow();
    });
    keepAlive.start();
  }
  const int answer = box.exec();
  if (answer == QMessageBox::Yes) return kAnswerYes;
  if (answer == QMessageBox::No) return kAnswerNo;
  // Any result other than Yes or No counts as No for a Yes/No question and as Ok otherwise.
  return yesNo ? kAnswerNo : kAnswerOk;
}

}  // namespace scovadoc
