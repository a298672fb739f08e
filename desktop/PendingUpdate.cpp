/*
 * Installs a newer copy of the running executable at start, and copies files through a temporary.
 * InstallPendingUpdate compares the modification times of the executable and its marked copy, and
 * when the copy is newer it execs into it. The copy then copies itself over the plain name with
 * CopyFileWithProgress, keeping its date, and execs the plain program. The plain program finds
 * both times equal and deletes the copy. CopyFileWithProgress writes to a temporary beside the
 * destination, renames it into place, and reports failures only on the main thread.
 */
#include "PendingUpdate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "ProgramPaths.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

// Bytes per read and write; one buffer of this size is allocated for each copy.
constexpr size_t kBufferSize = 4 * 1024 * 1024;
// Bytes written between two turns of the front end's event processing.
constexpr int64_t kEventsEvery = 50'000'000;

// An empty path counts as missing, without calling stat.
bool Exists(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }

bool Newer(const struct stat& a, const struct stat& b) {
  // Seconds decide first and nanoseconds only on a tie; equal times are not newer.
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// Becomes `program` with the arguments of this start. Returns only on failure.
void BecomeProgram(const std::string& program, int argc, char** argv) {
  std::vector<char*> arguments;
  // The new image gets its own path as argv[0], followed by the remaining arguments of this start.
  arguments.push_back(const_cast<char*>(program.c_str()));
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  ::execv(program.c_str(), arguments.data());
}

void ReportWriteFailure(const std::string& destination) {
  // Away from the main thread a failure stays silent, and only the return value tells the caller.
  if (IsMainThread()) ShowStandardMessage(0, "Errore durante la scrittura/copia del file " + destination);
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    // Descriptors closed by hand are set to -1 first, so they are not closed twice.
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string PendingUpdateName(const std::string& executablePath) {
  const std::string path = executablePath.empty() ? ExecutablePath() : executablePath;
  return FolderPart(path) + BaseNameWithoutExtension(path) + kPendingUpdateMarker + ExtensionOf(path);
}

std::string PlainExecutableName(const std::string& executablePath) {
  const std::string path = executablePath.empty() ? ExecutablePath() : executablePath;
  const std::string folder = FolderPart(path);
  std::string name = FileNamePart(path);
  if (auto at = name.find(kPendingUpdateMarker); at != std::string::npos)
    name.erase(at, std::char_traits<char>::length(kPendingUpdateMarker));
  return folder + name;
}

void InstallPendingUpdate(int argc, char** argv) {
  const std::string self = ExecutablePath();
  if (self.empty()) return;
  const std::string pending = PendingUpdateName(self);
  struct stat selfStat {};
  struct stat pendingStat {};
  // Unlike on systems that lock a running program's file, nothing here has to
  // wait for the other copy to end: a running file may be replaced or removed.
  if (Exists(self, selfStat) && Exists(pending, pendingStat)) {
    if (Newer(pendingStat, selfStat)) {
      BecomeProgram(pending, argc, argv);
      return;  // The copy could not be started: go on as we are; it is tried again next time.
    }
    ::unlink(pending.c_str());
    return;
  }
  // Only the marked copy goes on from here: it copies itself over the plain name, keeping its date
  // so that the next start sees equal times, and becomes the plain program.
  if (FileNamePart(self).find(kPendingUpdateMarker) == std::string::npos) return;
  const std::string plain = PlainExecutableName(self);
  if (CopyFileWithProgress(self, plain, true)) BecomeProgram(plain, argc, argv);
}

bool CopyFileWithProgress(const std::string& source, const std::string& destination, bool keepDate,
                          const CopyProgress& progress, int64_t offset) {
  struct stat sourceStat {};
  if (!Exists(source, sourceStat) || !S_ISREG(sourceStat.st_mode)) return false;
  FdCloser in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) {
    ReportWriteFailure(destination);
    return false;
  }
  if (offset < 0) offset = 0;
  // With an offset only the tail of the source is copied, so reading starts there.
  if (offset > 0 && ::lseek(in.fd, offset, SEEK_SET) < 0) {
    ReportWriteFailure(destination);
    return false;
  }
  std::string temporary = destination + ".XXXXXX";
  // mkostemp fills in the six X; making the temporary in the destination's folder keeps the final
  // rename within one file system.
  FdCloser out{::mkostemp(temporary.data(), O_CLOEXEC)};
  if (out.fd < 0) {
    ReportWriteFailure(destination);
    return false;
  }
  auto fail = [&] {
    ::unlink(temporary.c_str());
    ReportWriteFailure(destination);
    return false;
  };

  // Progress counts only the bytes after the offset; an offset at or past the end copies nothing
  // and reports 100 at once.
  const int64_t total = sourceStat.st_size > offset ? sourceStat.st_size - offset : 0;
  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  int64_t copied = 0, sinceEvents = 0;
  if (progress) progress(total == 0 ? 100 : 0);
  for (;;) {
    const ssize_t got = ::read(in.fd, buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail();
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out.fd, buffer.get() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      // A write of zero bytes would loop forever, so it counts as a failure.
      if (put <= 0) return fail();
      done += put;
    }
    copied += got;
    sinceEvents += got;
    // min caps the value if the source grows during the copy. For example, 10,000,000 bytes read 4
    // MiB at a time report 41, 83 and 100.
    if (progress && total > 0) progress(static_cast<int>(std::min<int64_t>(copied, total) * 100 / total));
    if (sinceEvents >= kEventsEvery) {
      sinceEvents = 0;
      ProcessPendingEvents();
    }
  }

  // Only the permission bits are copied, so a program keeps its run bit.
  if (::fchmod(out.fd, sourceStat.st_mode & 0777) != 0) return fail();
  if (keepDate) {
    const timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    if (::futimens(out.fd, times) != 0) return fail();
  }
  // The data reach the disk before the rename makes them the destination.
  if (::fsync(out.fd) != 0) return fail();
  if (::close(out.fd) != 0) {
    // The descriptor is not closed again after this attempt, whatever its result.
    out.fd = -1;
    return fail();
  }
  out.fd = -1;
  // rename replaces the destination in one step, even when it is the file of a running program.
  if (::rename(temporary.c_str(), destination.c_str()) != 0) return fail();
  return true;
}

}  // namespace scovadoc
