/*
 * Helpers that windows call directly: combo-box history, a busy state kept as the application's
 * wait cursor, window placement, caret placement in a memo, and launcher progress sent as a D-Bus
 * signal. The progress calls share lastPercent and are meant to run as Begin, any number of Set,
 * then End. A signal goes out only when the percentage changes.
 */
#include "WindowHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <QVariantMap>

#include "UserInterface.h"

namespace scovadoc {

void AddToHistory(int maximum, QComboBox* combo) {
  const QString text = combo->currentText();
  // MatchFixedString compares without case, so typing "Foo" removes an older "foo" before the new
  // text goes to the top.
  const int same = combo->findText(text, Qt::MatchFixedString);  // case ignored
  if (same >= 0) combo->removeItem(same);
  combo->insertItem(0, text);
  // Walks backwards so that removing an item does not shift the items still to be checked.
  for (int i = combo->count() - 1; i >= 0; --i)
    if (combo->itemText(i).toLower() == "revu") combo->removeItem(i);
  // Only the last item goes, because each call adds at most one item.
  if (combo->count() > maximum) combo->removeItem(combo->count() - 1);
  combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
  // When the text was the only entry and was "revu", the list is now empty, and index -1 and an
  // empty edit text follow.
  combo->setEditText(combo->count() > 0 ? combo->itemText(0) : QString());
}

bool IsBusy() {
  const QCursor* c = QApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

void SetBusy(QWidget* window, const QString& spared) {
  const QStringList names = spared.split(';');
  // The wait cursor is the state itself: if it is showing, this call ends busy and re-enables the
  // buttons, otherwise it starts busy and disables them.
  const bool enable = IsBusy();
  if (enable)
    QApplication::restoreOverrideCursor();
  else
    QApplication::setOverrideCursor(Qt::WaitCursor);
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    // Check boxes and radio buttons are also QAbstractButtons, so they are skipped to keep their
    // state untouched.
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) continue;  // not buttons of the window
    if (!names.contains(b->objectName())) b->setEnabled(enable);
  }
  ProcessPendingEvents();
}

void CenterOnWorkArea(QWidget* window, bool show) {
  // Falls back to the primary screen for a window not yet on a screen; with neither, the window
  // stays where it is.
  if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Example: available area 1920x1040 at the origin has centre (959,519); an 800x600 window
    // moves to (559,219).
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
  }
  if (show) {
    window->show();
    window->raise();
    window->activateWindow();
  }
  ProcessPendingEvents();
}

void CenterHorizontally(QWidget* container, QWidget* control) {
  control->move((container->width() - control->width()) / 2, control->y());
}

void SelectMemoLine(QPlainTextEdit* memo, int line, bool focus) {
  if (memo->document()->isEmpty()) return;
  // line is a zero-based block number, so a wrapped paragraph counts as one line.
  QTextCursor cursor(memo->document()->findBlockByNumber(line));
  memo->setTextCursor(cursor);
  if (focus) memo->setFocus();
}

namespace {

void SendLauncherEntry(double progress, bool visible) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage signal = QDBusMessage::createSignal("/org/scovadoc/launcherentry", "com.canonical.Unity.LauncherEntry",
                                                   "Update");
  QVariantMap properties;
  properties.insert("progress", progress);
  properties.insert("progress-visible", visible);
  // The arguments are the application's desktop id and the property map; progress is a fraction
  // from 0 to 1.
  signal << QString("application://scovadoc.desktop") << properties;
  bus.send(signal);
}

}  // namespace

int TaskbarPercent(long long done, long long total) {
  // Example: done 1 of total 3 gives 33; a total of zero or less gives 0 instead of dividing.
  return total > 0 ? static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total)) : 0;
}

// Main thread only; a signal goes out only when the percentage changes.
static int lastPercent = -1;

void TaskbarProgressBegin() {
  lastPercent = 0;
  SendLauncherEntry(0, true);
}

void TaskbarProgressSet(long long done, long long total) {
  const int percent = TaskbarPercent(done, total);
  // Example: with a total of 1000, every done value from 0 to 9 gives 0, so after Begin none of
  // them sends anything.
  if (percent == lastPercent) return;
  lastPercent = percent;
  SendLauncherEntry(percent / 100.0, true);
}

void TaskbarProgressEnd() {
  // Set to -1 so that any percentage counts as a change.
  lastPercent = -1;
  SendLauncherEntry(0, false);
}

}  // namespace scovadoc
