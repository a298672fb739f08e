/*
 * Prints lines of text on a QPrinter, one under another, in a small fixed-pitch font. PrintLines
 * uses the printer it is given or asks for one, and sets the orientation through PrintLandscape.
 * It takes the line height from the font, and LinesPerPage decides when a new page starts.
 */
#include "PrintLines.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <memory>

namespace scovadoc {

QFont FixedPitchFont(int pointSize) {
  QFont font("Courier New", pointSize);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // QFontInfo reports the font actually matched. A machine with no fixed-pitch match for the
  // family therefore falls back to the system's fixed font at the same size.
  if (!QFontInfo(font).fixedPitch()) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
  }
  return font;
}

bool PrintLandscape(const QStringList& lines, int mode) {
  if (mode == 0) return false;
  if (mode == 1) return true;
  // This counts bytes, not characters: a line of 79 characters holding two accented letters is 81
  // bytes and turns the page.
  return std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.toUtf8().size() > 80; });
}

int LinesPerPage(int pageHeight, int lineHeight) {
  if (lineHeight <= 0) return 1;
  // Where a line is taller than the 50 pixels kept free, the last line's
  // bottom (k + 1) x lineHeight must still be on the page.
  const int lines = std::min((pageHeight - 50) / lineHeight, pageHeight / lineHeight - 1);
  return std::max(lines, 1);
}

PrintOutcome PrintLines(const QString& title, const QStringList& lines, int mode, QPrinter* printer,
                        QWidget* parent) {
  std::unique_ptr<QPrinter> chosen;
  if (!printer) {
    chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(chosen.get(), parent);
    if (dialog.exec() != QDialog::Accepted) return PrintOutcome::Cancelled;
    printer = chosen.get();
  }
  printer->setPageOrientation(PrintLandscape(lines, mode) ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer->setDocName(title);

  QPainter painter;
  if (!painter.begin(printer)) return PrintOutcome::Failed;
  painter.setFont(FixedPitchFont(8));
  const QFontMetrics metrics = painter.fontMetrics();
  const int lineHeight = metrics.size(Qt::TextSingleLine, "Gg").height() + 2;
  const int perPage = LinesPerPage(printer->height(), lineHeight);
  int onPage = 0;
  for (const QString& line : lines) {
    // The break comes before the line that would overflow, so lines that exactly fill the last
    // page leave no blank page after it.
    if (onPage == perPage) {
      if (!printer->newPage()) return PrintOutcome::Failed;
      onPage = 0;
    }
    ++onPage;
    // The line's top at k x lineHeight; drawText takes the base line.
    painter.drawText(25, onPage * lineHeight + metrics.ascent(), line);
  }
  return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

}  // namespace scovadoc
