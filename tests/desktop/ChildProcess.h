// Test helper: starts a program from an argument vector (optionally with extra
// environment variables and its standard output on a pipe), reads its first
// line, waits for its end within a bound, and stops it with the object.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace scovadoc::test {

// Polls `condition` every 10 ms for at most 30 s; true as soon as it holds.
inline bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Stop(); }

  // Starts `argv` (argv[0] is the program path) in `workingFolder` (empty: this
  // process's). `environment` entries replace or add variables; an empty value
  // removes one.
  bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
             bool captureOutput = false, const std::string& workingFolder = {}) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : environment) {
      if (value.empty())
        merged.erase(name);
      else
        merged[name] = value;
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : merged) envText.push_back(name + "=" + value);
    std::vector<char*> envp, args;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& a : argCopy) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    if (silenceErrors_) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int pipeFds[2] = {-1, -1};
    if (captureOutput) {
      if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
      posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    }
    const int rc = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput) {
      ::close(pipeFds[1]);
      output_ = pipeFds[0];
    }
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }

  // Sends the standard error of the next Start() to /dev/null.
  void SilenceErrors() { silenceErrors_ = true; }

  pid_t Pid() const { return pid_; }

  // The first line of standard output, waiting at most 30 s; "" when none came.
  std::string ReadLine() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (output_ >= 0 && std::chrono::steady_clock::now() < deadline) {
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(output_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  // Waits at most 30 s for the end; the wait status, or -1 when it still runs.
  int Wait() {
    if (pid_ < 0) return status_;
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    pid_ = -1;
    status_ = status;
    return status;
  }

  bool Running() {
    if (pid_ < 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      status_ = status;
      return false;
    }
    return true;
  }

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (output_ >= 0) {
      ::close(output_);
      output_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int status_ = -1;
  bool silenceErrors_ = false;
};

}  // namespace scovadoc::test
