// Printing a list of text lines in a fixed-pitch font, one line under the
// other, as many pages as they need; the orientation follows the lines.
#pragma once

#include <QFont>
#include <QStringList>

class QPrinter;
class QWidget;

namespace scovadoc {

// "Courier New" at the given size, or the system's fixed-pitch font where
// that family has no fixed-pitch stand-in.
QFont FixedPitchFont(int pointSize);

// Mode 0 portrait, 1 landscape, 2 landscape only when some line is longer than
// 80 bytes (UTF-8).
bool PrintLandscape(const QStringList& lines, int mode);

// Lines on a page whose printable height is `pageHeight`, the line k (from 1)
// standing at k x `lineHeight`: (pageHeight - 50) / lineHeight, but never so
// many that the last one runs off the page, and at least 1.
int LinesPerPage(int pageHeight, int lineHeight);

enum class PrintOutcome { Printed, Cancelled, Failed };

// Prints `lines` under the document title `title`: Courier 8 points, a line
// height of "Gg" plus 2 printer pixels, each line at x = 25. Without a printer
// the print dialog asks for one (Cancelled when the user gives up); a given
// printer is used as it is set, with its orientation set by `mode`. Failed
// when the print job could not start.
PrintOutcome PrintLines(const QString& title, const QStringList& lines, int mode, QPrinter* printer = nullptr,
                        QWidget* parent = nullptr);

}  // namespace scovadoc
