// The plain-text source: lines are read in large blocks, each line upper-cased
// (unless letter case counts) and normalised, and appended to the carried text;
// the matcher runs on that text every few hundred kilobytes instead of every
// line. That gives the same answer as a line-at-a-time match: every occurrence
// that a line-by-line match would see lies whole in the carried text at one of
// the checks, and the whole-word test sees the same neighbours, because with it
// in force one LF stands between two lines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "Ricerche.h"
#include "Utf8.h"

namespace scovadoc {
namespace {

constexpr size_t kBlockSize = 1 << 20;   // bytes read at once
constexpr size_t kMatchEvery = 1 << 18;  // carried text that triggers a match

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

int TRicerche::SearchTextFile(const std::string& path) {
  // O_NONBLOCK: a FIFO named like a text file must not hang the worker; it is
  // refused below together with every other kind of file that is not regular.
  FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return kUnreadable;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return kUnreadable;

  // Most text files are a few kilobytes: the buffer is sized to the file and
  // left uninitialised, since zeroing a megabyte for each cost more than
  // searching it.
  const size_t blockSize = std::min<size_t>(kBlockSize, static_cast<size_t>(st.st_size) + 1);
  const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
  std::string carried;  // tail of earlier text + the lines since the last match
  carried.reserve(std::min(kMatchEvery + kBlockSize / 4, blockSize + 256));
  std::string partial;  // a line cut by the end of a block
  bool skipLf = false;  // the last line ended with CR: a LF right after belongs to it
  bool anyLine = false;
  size_t total = 0;     // bytes read so far
  bool atEnd = false;

  auto appendLine = [&](const char* data, size_t size) {
    if (anyLine && WholeWordMatching) carried += '\n';
    anyLine = true;
    const size_t start = carried.size();
    carried.append(data, size);
    if (!CaseSensitive) AsciiUpperInPlace(carried.data() + start, size);
    NormaliseUtf8InPlace(carried.data() + start, size);
  };
  auto matchCarried = [&]() {
    if (MatchText(carried, true)) return true;
    TrimToTail(carried);
    return false;
  };

  for (;;) {
    ssize_t got = ::read(file.fd, block.get(), blockSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      return kUnreadable;
    }
    if (got == 0) break;
    total += static_cast<size_t>(got);
    // A short read that reaches the size the file had when opened is its
    // end: no further read just to be told so (one call saved per file).
    atEnd = static_cast<size_t>(got) < blockSize && total >= static_cast<size_t>(st.st_size);
    const char* p = block.get();
    const char* end = p + got;
    if (skipLf && p < end && *p == '\n') ++p;
    skipLf = false;
    const char* nextLf = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* nextCr = static_cast<const char*>(std::memchr(p, '\r', end - p));
    while (p < end) {
      if (nextLf && nextLf < p) nextLf = static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (nextCr && nextCr < p) nextCr = static_cast<const char*>(std::memchr(p, '\r', end - p));
      const char* eol = !nextLf ? nextCr : !nextCr ? nextLf : std::min(nextLf, nextCr);
      if (!eol) {
        partial.append(p, end - p);
        break;
      }
      if (partial.empty()) {
        appendLine(p, eol - p);
      } else {
        partial.append(p, eol - p);
        appendLine(partial.data(), partial.size());
        partial.clear();
      }
      p = eol + 1;
      if (*eol == '\r') {
        if (p < end && *p == '\n')
          ++p;
        else if (p == end)
          skipLf = true;
      }
    }
    if (carried.size() >= kMatchEvery && matchCarried()) return kFound;
    if (atEnd) break;
  }
  if (!partial.empty()) appendLine(partial.data(), partial.size());
  return !carried.empty() && matchCarried() ? kFound : kNotFound;
}

}  // namespace scovadoc
