#include "PdfConverter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "ProgramLauncher.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

constexpr const char* kConverterName = "pdftotext";

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string PathVariable() {
  if (const char* path = std::getenv("PATH")) return path;
  std::string standard(256, '\0');
  const size_t n = ::confstr(_CS_PATH, standard.data(), standard.size());
  standard.resize(n > 0 && n <= standard.size() ? n - 1 : 0);
  return standard;
}

// The converter runs in its own folder, so both paths must not depend on ours;
// an absolute path also cannot be taken for an option.
std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) + "/" + path : path;
}

// The converter wrote to its standard output (or the outcome file is missing:
// the converter never ran). A file that opens but cannot be read counts as
// written to: nothing in it can be trusted.
bool ConverterReported(const std::string& outcomeFile) {
  const int fd = ::open(outcomeFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    throw std::runtime_error("Unable to open file \"" + outcomeFile + "\": " + std::strerror(errno));
  }
  char byte;
  ssize_t n;
  while ((n = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
  }
  ::close(fd);
  return n != 0;
}

bool TextProduced(const std::string& textFile) {
  struct stat st {};
  return ::stat(textFile.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Removes the outcome file on every way out, reporting a removal that failed.
class OutcomeFileRemover {
 public:
  OutcomeFileRemover(std::string path, std::vector<std::string>* userMessages)
      : path_(std::move(path)), userMessages_(userMessages) {}
  ~OutcomeFileRemover() {
    if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return;
    const std::string text = "Non riesco a cancellare il file\r\n" + path_;
    try {
      if (userMessages_)
        userMessages_->push_back(text);
      else if (IsMainThread())
        ShowStandardMessage(0, text);
    } catch (...) {
      // A destructor reports what it can and throws nothing.
    }
  }
  OutcomeFileRemover(const OutcomeFileRemover&) = delete;
  OutcomeFileRemover& operator=(const OutcomeFileRemover&) = delete;

 private:
  std::string path_;
  std::vector<std::string>* userMessages_;
};

}  // namespace

std::string LocatePdfConverterIn(const std::string& setting, const std::string& programFolder,
                                 const std::string& pathVariable) {
  if (IsExecutableFile(setting)) return setting;
  if (!programFolder.empty()) {
    std::string beside = programFolder;
    if (beside.back() != '/') beside += '/';
    beside += std::string("PdfToText/") + kConverterName;
    if (IsExecutableFile(beside)) return beside;
  }
  size_t start = 0;
  for (;;) {
    const size_t colon = pathVariable.find(':', start);
    std::string folder = pathVariable.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!folder.empty() && folder[0] == '/') {
      if (folder.back() != '/') folder += '/';
      if (IsExecutableFile(folder + kConverterName)) return folder + kConverterName;
    }
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

std::string LocatePdfConverter() {
  return LocatePdfConverterIn(Settings().Get("pdf.converter"), ProgramFolder(), PathVariable());
}

bool ConvertPdfToText(const std::string& pdfPath, const std::string& textPath,
                      std::vector<std::string>* userMessages, const std::atomic<bool>* stop) {
  const std::string converter = LocatePdfConverter();
  if (converter.empty()) return false;

  const std::string outcomeFile = textPath + ".Esito.Txt";
  OutcomeFileRemover remover(outcomeFile, userMessages);
  ::unlink(outcomeFile.c_str());  // a leftover, even a link, is replaced, never written through
  // The exit status counts too: a converter that crashed or failed may have left
  // a partial text behind without a word on its standard output. Its standard
  // error is not looked at, and it would only mix with the front end's own.
  const std::string exitText = RunProgramAndWait(converter, {"-layout", Absolute(pdfPath), Absolute(textPath)},
                                                 false, {}, outcomeFile, stop, "/dev/null");
  const bool reported = ConverterReported(outcomeFile);
  return exitText == "0" && !reported && TextProduced(textPath);
}

}  // namespace scovadoc
