// The PDF source: the converter turns the document into a work file in the
// private work folder, which is then read as plain text and removed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "PdfConverter.h"
#include "ProgramPaths.h"
#include "Ricerche.h"
#include "WorkDirectory.h"

namespace scovadoc {
namespace {

constexpr size_t kNameMax = 255;  // bytes in one file name on Linux file systems
constexpr const char* kOutcomeSuffix = ".Esito.Txt";

// "Wrk_" + name + "_" + tag + "_.wrktmp". A long document name is cut (on a
// UTF-8 character boundary) so that the outcome file's name, the longest one
// made from it, still fits; the tag keeps cut names of one run apart.
std::string WorkFileName(const std::string& documentPath, const std::string& workTag) {
  std::string name = BaseNameWithoutExtension(documentPath);
  const std::string tail = "_" + workTag + "_" + ".wrktmp";
  const size_t fixed = 4 + tail.size() + std::char_traits<char>::length(kOutcomeSuffix);
  const size_t room = fixed < kNameMax ? kNameMax - fixed : 0;
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "Wrk_" + name + tail;
}

// The work file is made here, exclusively and never through a link, so the
// converter writes into a file this search owns. A leftover of an earlier,
// interrupted search under the same name is replaced.
bool CreateWorkFile(const std::string& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    if (errno != EEXIST || ::unlink(path.c_str()) != 0) return false;
  }
  return false;
}

class WorkFileRemover {
 public:
  explicit WorkFileRemover(const std::string& path) : path_(path) {}
  ~WorkFileRemover() { ::unlink(path_.c_str()); }  // a failure is ignored: the next search replaces it
  WorkFileRemover(const WorkFileRemover&) = delete;
  WorkFileRemover& operator=(const WorkFileRemover&) = delete;

 private:
  const std::string& path_;
};

}  // namespace

int TRicerche::SearchPdfDocument(const std::string& path, const std::string& workTag) {
  if (!WorkDirectoryUsable()) return kUnreadable;
  const std::string workFile = WorkDirectory() + WorkFileName(path, workTag);
  if (!CreateWorkFile(workFile)) return kUnreadable;
  WorkFileRemover remover(workFile);
  if (!ConvertPdfToText(path, workFile, &UserMessages, StopFlag)) return kUnreadable;
  return SearchTextFile(workFile);
}

}  // namespace scovadoc
