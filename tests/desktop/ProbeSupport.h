// Shared by the probe programs that the process-level tests start: a log file
// written a whole line at a time, and a user interface whose answers come from
// the environment.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "UserInterface.h"

namespace scovadoc::probe {

// "\" and line ends written as escapes, so one value is one log line.
inline std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// Appends one line to $PROBE_LOG in a single write, so that lines of several
// probes never interleave.
inline void Log(const std::string& line) {
  const char* path = std::getenv("PROBE_LOG");
  if (!path) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) {
  }
  ::close(fd);
}

// Questions are answered by $PROBE_ANSWER ("yes" or "no"); messages are logged.
class ScriptedInterface : public UserInterface {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    Log("message " + Escaped(caption) + " | " + Escaped(text));
  }
  void ShowInformation(const std::string& caption, const std::string& text) override {
    Log("information " + Escaped(caption) + " | " + Escaped(text));
  }
  int AskQuestion(const std::string& text, const std::string& caption, int flags) override {
    Log("question " + Escaped(caption) + " | " + std::to_string(flags) + " | " + Escaped(text));
    const char* answer = std::getenv("PROBE_ANSWER");
    return answer && std::string(answer) == "yes" ? kAnswerYes : kAnswerNo;
  }
};

}  // namespace scovadoc::probe
