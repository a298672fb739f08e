/*
 * Runs a per-user Unix stream socket through which a second start asks the running copy to raise
 * its window. Both sides find the path through InstanceSocketPath. The listener binds under a
 * temporary name, renames the socket into place and remembers its device and inode, so its
 * destructor removes only its own socket. A request is the single line kRaise, answered with
 * kAcknowledged; each side rejects a peer of another uid, and every read is bounded by a deadline.
 */
#include "InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "StartupEnvironment.h"

namespace scovadoc {
namespace {

constexpr char kRaise[] = "raise\n";
constexpr char kAcknowledged[] = "ok\n";

// A folder that exists, is a real directory owned by us and open to no one else.
bool IsPrivateFolder(const std::string& folder) {
  struct stat st {};
  // lstat makes a symlink fail the check instead of being followed. The mode bits for group and
  // others must be zero, so 0700 passes and 0755 fails.
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string PrivateFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    std::string folder = runtime;
    if (folder.back() != '/') folder += '/';
    if (IsPrivateFolder(folder)) return folder;
  }
  // mkdir failing because the folder already exists is harmless; the check that follows decides
  // whether the folder can be used.
  const std::string folder = TempFolder() + "scovadoc-" + std::to_string(::getuid()) + "/";
  ::mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder : std::string();
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The address was zeroed and the path must be shorter than sun_path, so a terminating zero
  // always remains.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials &&
         credentials.uid == ::getuid();
}

// Waits for `fd` to become ready for `events` until `deadline`; false on time-out.
bool WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, static_cast<int>(left.count()));
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
  }
}

// Reads up to one line (at most `limit` bytes) until `deadline`.
std::string ReadLine(int fd, size_t limit, std::chrono::steady_clock::time_point deadline) {
  std::string line;
  // Stops at a newline, at `limit` bytes, on time-out, at end of stream or on error; a partial
  // line then compares unequal to the expected one. Reading one byte at a time leaves anything
  // after the line unread.
  while (line.size() < limit && (line.empty() || line.back() != '\n')) {
    if (!WaitReady(fd, POLLIN, deadline)) break;
    char c;
    // poll has already reported data, so MSG_DONTWAIT never blocks; EAGAIN or EINTR loops back to
    // wait again.
    const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
    if (n == 1) {
      line += c;
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;
    }
  }
  return line;
}

bool SendAll(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE.
    const ssize_t n = ::send(fd, text, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string InstanceSocketPath(const std::string& programName) {
  if (programName.empty() || programName.find('/') != std::string::npos) return {};
  const std::string folder = PrivateFolder();
  if (folder.empty()) return {};
  std::string path = folder + programName + ".instance";
  sockaddr_un address;
  // The check adds eleven characters so that the longer temporary name Listen binds (the path, a
  // dot and the process id) also fits.
  return FillAddress(path + ".XXXXXXXXXX", address) ? path : std::string();
}

bool RequestRaise(const std::string& programName, int timeoutMs) {
  sockaddr_un address;
  if (!FillAddress(InstanceSocketPath(programName), address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool acknowledged = false;
  // The check of the listener's user guards against a socket planted by someone else.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && PeerIsThisUser(fd) &&
      SendAll(fd, kRaise))
    acknowledged = ReadLine(fd, sizeof kAcknowledged, deadline) == kAcknowledged;
  ::close(fd);
  return acknowledged;
}

InstanceListener::~InstanceListener() {
  // Nothing was bound or renamed when Listen never succeeded.
  if (fd_ < 0) return;
  ::close(fd_);
  // Remove the socket only while it is still ours: a newer copy may have taken
  // the name over meanwhile.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path_.c_str());
}

bool InstanceListener::Listen(const std::string& programName) {
  if (fd_ >= 0) return true;
  const std::string path = InstanceSocketPath(programName);
  if (path.empty()) return false;
  // Bind under a private temporary name, then rename over the shared one: the
  // take-over is atomic, and a socket left by a copy that was killed is replaced.
  const std::string temporary = path + "." + std::to_string(::getpid());
  sockaddr_un address;
  if (!FillAddress(temporary, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  ::unlink(temporary.c_str());
  struct stat st {};
  // The lstat between bind and rename records the identity of the socket this process made, which
  // the destructor later checks.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
      ::lstat(temporary.c_str(), &st) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return true;
}

InstanceRequest InstanceListener::AcceptRequest(int timeoutMs) {
  if (fd_ < 0) return InstanceRequest::None;
  // The listening socket is non-blocking, so with nothing waiting accept4 fails at once and None
  // comes back.
  const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return InstanceRequest::None;
  InstanceRequest request = InstanceRequest::None;
  if (PeerIsThisUser(client)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (ReadLine(client, sizeof kRaise, deadline) == kRaise) {
      request = InstanceRequest::Raise;
      // The result of the reply is not checked; the request counts as received either way.
      SendAll(client, kAcknowledged);
    }
  }
  ::close(client);
  return request;
}

}  // namespace scovadoc
