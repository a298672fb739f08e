// Runs a program with arguments, capturing its standard output and error, for
// the process-level tests. `onStarted` may act on the running process (send it
// a signal) before the test waits for its end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// The child gets this process's current environment, so variables a test sets with
// ScopedEnvironment reach it.
extern char** environ;

namespace scovadoc::test {

struct ProcessResult {
  int Status = -1;  // exit status, or 128 + signal
  std::string Out, Err;
};

inline ProcessResult RunAndCapture(const std::vector<std::string>& argv,
                                   const std::function<void(pid_t)>& onStarted = {}) {
  int out[2], err[2];
  // O_CLOEXEC keeps these descriptors out of the child; only the copies dup2 places on 1 and 2
  // stay open there.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // Standard input reads /dev/null, so the program never waits on the test's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // args[0] is used as a path; posix_spawn does not search PATH.
  const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (rc != 0) throw std::runtime_error("posix_spawn " + argv[0]);
  // Called before anything is read, so whatever the child writes meanwhile waits in the pipes.
  if (onStarted) onStarted(pid);
  ProcessResult r;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // A pipe reaches end of file only once every write end is closed. That is why the parent closes
  // its copies right after the spawn; without that, this loop would never end.
  int open = 2;
  char buf[65536];
  while (open > 0) {
    // A failed poll, such as one interrupted by a signal, is simply retried.
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP alone still leads to a read, which returns 0 and closes that pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.Out : r.Err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by SIGKILL, number 9, gives 137.
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace scovadoc::test
