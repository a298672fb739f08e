// Small helpers shared by the windows: the drop-down history of a combo box,
// the busy state, centring, the caret on a memo line, and the progress shown on
// the program's launcher.
#pragma once

#include <QString>

class QComboBox;
class QPlainTextEdit;
class QWidget;

namespace scovadoc {

// Puts the combo's text at the top of its list without duplicates (letter case
// ignored), drops "revu" entries, keeps at most `maximum` items; the text
// becomes the first item.
void AddToHistory(int maximum, QComboBox* combo);

// Toggles the busy state, which is the busy cursor itself: busy turns every push
// and tool button of the window off except those named (";"-separated), idle
// turns them on again. Then pending events are processed.
void SetBusy(QWidget* window, const QString& spared);
bool IsBusy();

// Centres the window on the screen's available area; with show, shows and
// raises it.
void CenterOnWorkArea(QWidget* window, bool show);
// The control's left edge := (container width - control width) / 2.
void CenterHorizontally(QWidget* container, QWidget* control);
// Puts the caret at the start of line `line` of the memo.
void SelectMemoLine(QPlainTextEdit* memo, int line, bool focus);

// Progress on the program's launcher, where the desktop listens for the
// LauncherEntry D-Bus signal; elsewhere nothing happens.
void TaskbarProgressBegin();
void TaskbarProgressSet(long long done, long long total);
void TaskbarProgressEnd();
// done x 100 / total, truncated toward zero.
int TaskbarPercent(long long done, long long total);

}  // namespace scovadoc
