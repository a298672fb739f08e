/*
 * Implements the terminal front end. SetStatus keeps the latest status and, when standard error is
 * a terminal, redraws it as one line at most ten times a second. Every other output first erases
 * that line, so messages and paths start on a clean row. RunFinished prints the final status last.
 */
#include "CliFrontEnd.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "StandardMessages.h"
#include "Utf8.h"

namespace scovadoc {

CliFrontEnd::CliFrontEnd(bool streamPaths) : streamPaths_(streamPaths), progress_(::isatty(STDERR_FILENO) == 1) {}

void CliFrontEnd::SetStatus(const std::string& text) {
  status_ = text;
  if (!progress_) return;
  // Redrawn at most ten times a second: a terminal is slower than the search.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  struct winsize ws {};
  // One column fewer than the terminal width keeps the cursor from wrapping; 79 is used when the
  // width cannot be read.
  size_t columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1 ? ws.ws_col - 1 : 79;
  std::string shown;
  // Counts characters rather than bytes by not counting UTF-8 continuation bytes (10xxxxxx), so
  // "città" takes 5 columns, not 6; control bytes become '?' so they cannot move the cursor.
  for (size_t i = 0, n = 0; i < text.size() && n < columns; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    shown += c < 32 ? '?' : static_cast<char>(c);
    n += (c & 0xC0) != 0x80;
  }
  std::fprintf(stderr, "\r%s\x1b[K", shown.c_str());
  std::fflush(stderr);
  progressShown_ = true;
}

void CliFrontEnd::ClearProgressLine() {
  if (!progressShown_) return;
  std::fputs("\r\x1b[K", stderr);
  progressShown_ = false;
}

void CliFrontEnd::AppendFoundDocument(const FoundDocument& document) {
  rows_.push_back(document);
  if (streamPaths_) {
    ClearProgressLine();
    std::fprintf(stdout, "%s\n", document.Path().c_str());
    std::fflush(stdout);
  }
}

void CliFrontEnd::RequestRefused(const RequestRefusal& refusal) {
  refused_ = true;
  std::fprintf(stderr, "%s\n", TerminalText(StandardMessageText(refusal.Code, refusal.Text)).c_str());
}

void CliFrontEnd::ShowFailedDocuments(const std::vector<std::string>& lines) {
  ClearProgressLine();
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
}

void CliFrontEnd::ShowUserMessage(const std::string& text) {
  ClearProgressLine();
  std::fprintf(stderr, "%s\n", TerminalText(text).c_str());
}

void CliFrontEnd::RunFinished() {
  ClearProgressLine();
  std::fprintf(stderr, "%s\n", status_.c_str());
}

}  // namespace scovadoc
