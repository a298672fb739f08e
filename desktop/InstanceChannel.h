// The local channel through which a second start asks the running copy of the
// program to raise its window: a stream socket in a folder only the user can
// reach, and each side checks that the other runs under the same user.
#pragma once

#include <sys/types.h>

#include <string>

namespace scovadoc {

// The socket of the program `programName` (an executable file name) for this
// user: $XDG_RUNTIME_DIR/<name>.instance when that folder is the user's own and
// private, else $TMPDIR/scovadoc-<uid>/<name>.instance (created 0700). "" when no
// such folder can be had or the path would not fit a socket address.
std::string InstanceSocketPath(const std::string& programName);

// Asks the running copy of `programName` to raise its window and waits up to
// `timeoutMs` for its acknowledgement. False when none listens, the listener is
// not this user's, or it did not answer in time.
bool RequestRaise(const std::string& programName, int timeoutMs = 3000);

enum class InstanceRequest { None, Raise };

// The running copy's side. Listen() once at start; then watch Fd() for
// readability (a QSocketNotifier in the window) and call AcceptRequest() each
// time it fires. Main thread only.
class InstanceListener {
 public:
  InstanceListener() = default;
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // Binds the socket of `programName`, taking it over from a copy that ended
  // without removing it. False when the socket cannot be made.
  bool Listen(const std::string& programName);

  // The listening descriptor (non-blocking), -1 before Listen().
  int Fd() const { return fd_; }

  // Accepts one waiting connection and reads its request, waiting at most
  // `timeoutMs` for the request line. Connections from other users and
  // malformed requests give None. Never blocks when nothing is waiting.
  InstanceRequest AcceptRequest(int timeoutMs = 500);

 private:
  int fd_ = -1;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace scovadoc
