/*
 * Writes a file through a temporary sibling that is filled, given its mode, flushed to disk and
 * only then renamed over the target. A reader therefore sees either the old content or the new.
 * The three-argument form takes the mode from the existing file or from the umask, adds the file
 * name to the error, and calls the four-argument form.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ProgramPaths.h"

namespace scovadoc {

bool WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode, std::string& error) {
  const std::string folder = FolderPart(path);
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // mkostemp replaces the six X with a unique suffix and creates the file exclusively in the same
  // folder, so the rename stays within one file system.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // mkostemp creates the file as 0600, so fchmod sets the wanted mode. fsync comes before the
  // rename so the name never points at data not yet on disk.
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  if (!ok) error = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) {
  struct stat old {};
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode) || ::access(path.c_str(), W_OK) != 0) {
      error = "Impossibile creare il file \"" + path + "\": " +
              std::strerror(S_ISREG(old.st_mode) ? EACCES : EISDIR);
      return false;
    }
    mode = old.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is set to 0 and put straight back; a umask
    // of 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (WriteFileAtomically(path, content, mode, error)) return true;
  error = "Impossibile creare il file \"" + path + "\": " + error;
  return false;
}

}  // namespace scovadoc
