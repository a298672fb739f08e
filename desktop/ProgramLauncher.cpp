#include "ProgramLauncher.h"

#include "AsciiText.h"
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "ProgramPaths.h"
#include "StartupEnvironment.h"
#include "TimeTexts.h"
#include "UserInterface.h"

extern char** environ;

namespace scovadoc {
namespace {

constexpr int kPollStepMs = 100;         // how often a wait looks at `stop` and the front end
constexpr int kTerminateGraceMs = 1000;  // between SIGTERM and SIGKILL
constexpr int kStartPauseMs = 500;       // RunProgram gives the program this long to get going

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string CurrentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) + "/" : std::string();
}

// A relative path is made absolute against the current folder, because the
// program starts in another folder and because a name such as "-x" must never be
// read as an option.
std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return CurrentFolder() + path;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

// Starts `program` from an argument vector: standard input /dev/null, standard
// output `outputFd` and standard error `errorFd` (inherited when -1), no other
// descriptor, default signal handling. With `ownGroup` the child leads a process
// group of its own, so that ending it also ends whatever it started. Returns the
// child's pid, or -1.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& workingFolder, int outputFd, int errorFd, bool ownGroup) {
  if (program.empty()) return -1;
  const bool searchPath = program.find('/') == std::string::npos;
  const std::string file = searchPath ? program : Absolute(program);
  std::string folder = workingFolder;
  if (folder.empty() && !searchPath) folder = FolderPart(file);

  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (::posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0) != 0) return -1;
  if (outputFd >= 0 && ::posix_spawn_file_actions_adddup2(&setup.actions, outputFd, 1) != 0) return -1;
  if (errorFd >= 0 && ::posix_spawn_file_actions_adddup2(&setup.actions, errorFd, 2) != 0) return -1;
  if (::posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0) return -1;
  if (!folder.empty() && ::posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str()) != 0) return -1;

  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (ownGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    ::posix_spawnattr_setpgroup(&setup.attributes, 0);
  }
  ::posix_spawnattr_setflags(&setup.attributes, flags);
  ::posix_spawnattr_setsigmask(&setup.attributes, &none);
  ::posix_spawnattr_setsigdefault(&setup.attributes, &all);

  pid_t pid = -1;
  const int rc = searchPath ? ::posix_spawnp(&pid, file.c_str(), &setup.actions, &setup.attributes, argv.data(), environ)
                            : ::posix_spawn(&pid, file.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  return rc == 0 ? pid : -1;
}

// An output file for a child, or -1 (also when none is named).
int OpenOutput(const std::string& path) {
  if (path.empty()) return -1;
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// A child that has not been reaped yet: its pid cannot be reused, so signalling it
// and its process group is safe until Reap.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid), pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Waits at most `timeoutMs` for the child to end; it stays unreaped.
  bool Ended(int timeoutMs) const {
    if (pidfd_.get() >= 0) {
      pollfd p{pidfd_.get(), POLLIN, 0};
      int rc;
      while ((rc = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
      }
      return rc > 0;
    }
    // Kernels without pidfd: look every 10 ms.
    for (int waited = 0;; waited += 10) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
        return true;
      if (waited >= timeoutMs) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // SIGTERM to the child's group, SIGKILL after a grace period to whatever of it
  // is left; the child is reaped afterwards by Reap.
  void Terminate(bool ownGroup) const {
    const pid_t target = ownGroup ? -pid_ : pid_;
    ::kill(target, SIGTERM);
    Ended(kTerminateGraceMs);
    ::kill(target, SIGKILL);
  }

  int Reap() const {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
  FileDescriptor pidfd_;
};

std::string ExitText(int status) {
  if (WIFEXITED(status)) return std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::to_string(128 + WTERMSIG(status));
  return kCommandNotRun;
}

// Starts a program that lives on by itself. It is reaped when it ends, here if
// that happens within the start pause, else by a small thread that waits for it.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder) {
  const pid_t pid = Spawn(program, arguments, workingFolder, -1, -1, false);
  if (pid < 0) return false;
  {
    Child child(pid);
    if (child.Ended(kStartPauseMs)) {
      child.Reap();
      return true;
    }
  }
  try {
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child stays a zombie until the program ends.
  }
  return true;
}

// The private per-user folder that the work files share ($TMPDIR/scovadoc-<uid>/,
// mode 0700, owned by the user); "" when it cannot be made safe.
std::string PrivateFolder() {
  const std::string folder = TempFolder() + kProgramName + "-" + std::to_string(::getuid()) + "/";
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return {};
  return folder;
}

// sh quoting: inside single quotes every byte is literal except the quote itself,
// which is closed, escaped and reopened.
std::string ShellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Splits an editor setting such as `code --wait` or `"/opt/my editor/ed" -n`
// into words the way sh would, without expanding anything: blanks separate,
// single quotes keep everything, double quotes keep all but \" \\ \$ \`, a
// backslash outside quotes keeps the next byte. False when a quote is left open.
bool SplitCommandWords(const std::string& text, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string::npos) return false;
      word.append(text, i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) return false;
        if (text[i] == '"') break;
        if (text[i] == '\\' && i + 1 < text.size() && std::string_view("\"\\$`").find(text[i + 1]) != std::string::npos)
          ++i;
        word += text[i];
      }
    } else if (c == '\\') {
      if (i + 1 < text.size()) word += text[++i];
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return true;
}

std::vector<std::string> EditorCommand() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(name);
    std::vector<std::string> words;
    if (value && SplitCommandWords(value, words) && !words.empty()) return words;
  }
  return {};
}

// Length of the UTF-8 sequence starting at `p` (at most `left` bytes), or 1 when
// it is not a valid one.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
  size_t length = p[0] >= 0xC2 && p[0] <= 0xDF ? 2 : p[0] >= 0xE0 && p[0] <= 0xEF ? 3 : p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : 1;
  if (length > left) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((p[i] & 0xC0) != 0x80) return 1;
  return length;
}

// UTF-8 to code page 850; what it cannot hold, and bytes that are not UTF-8,
// become "?".
std::string ToCodePage850(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  iconv_t cd = ::iconv_open("CP850", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (size_t i = 0; i < text.size();) {
      const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
      out += *p < 0x80 ? static_cast<char>(*p) : '?';
      i += *p < 0x80 ? 1 : Utf8SequenceLength(p, text.size() - i);
    }
    return out;
  }
  std::string buffer(text.size() + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outStart = buffer.data();
    size_t outLeft = buffer.size();
    const size_t rc = ::iconv(cd, &in, &inLeft, &outStart, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: one character (or one stray byte) becomes "?".
    const size_t skip = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(in), inLeft);
    out += '?';
    in += skip;
    inLeft -= skip;
  }
  ::iconv_close(cd);
  return out;
}

}  // namespace

void RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool /*visible*/,
                const std::string& workingFolder) {
  StartDetached(program, arguments, workingFolder);
}

std::string RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              bool /*visible*/, const std::string& workingFolder, const std::string& outputFile,
                              const std::atomic<bool>* stop, const std::string& errorFile) {
  const FileDescriptor output(OpenOutput(outputFile));
  if (!outputFile.empty() && output.get() < 0) return kCommandNotRun;
  const FileDescriptor error(OpenOutput(errorFile));
  if (!errorFile.empty() && error.get() < 0) return kCommandNotRun;
  const pid_t pid = Spawn(program, arguments, workingFolder, output.get(), error.get(), true);
  if (pid < 0) return kCommandNotRun;

  Child child(pid);
  const bool mainThread = IsMainThread();
  bool stopped = false;
  for (;;) {
    if (stop && stop->load()) {
      child.Terminate(true);
      stopped = true;
      break;
    }
    if (child.Ended(kPollStepMs)) break;
    if (mainThread) ProcessPendingEvents();
  }
  const int status = child.Reap();
  if (mainThread) ProcessPendingEvents();
  return stopped ? kCommandNotRun : ExitText(status);
}

int OpenDocument(const std::string& document, const std::string& program,
                 const std::vector<std::string>& extraArguments) {
  if (!Exists(document)) {
    ShowStandardMessage(7, document);
    return -1;
  }
  std::vector<std::string> arguments;
  if (!program.empty()) arguments = extraArguments;
  arguments.push_back(Absolute(document));
  return StartDetached(program.empty() ? "xdg-open" : program, arguments, {}) ? 0 : -1;
}

void OpenInEditor(const std::string& files, int line, int /*column*/, bool /*pauseFirst*/) {
  std::vector<std::string> parts;
  std::string missing;
  bool anyMissing = false;
  size_t start = 0;
  for (;;) {
    const size_t semicolon = files.find(';', start);
    const size_t length = semicolon == std::string::npos ? std::string::npos : semicolon - start;
    const std::string part = Trim(files.substr(start, length), " \t");
    if (Exists(part)) {
      parts.push_back(Absolute(part));
    } else {
      missing = part;
      anyMissing = true;
    }
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  if (anyMissing || parts.empty()) {
    ShowStandardMessage(7, missing);
    return;
  }

  std::vector<std::string> editor = EditorCommand();
  if (editor.empty()) {
    for (const std::string& part : parts) OpenDocument(part);
    return;
  }
  // "+LINE" before the files is what vi, nano, emacs and most editors take; a
  // column has no form they share, so it is left out.
  std::vector<std::string> arguments(editor.begin() + 1, editor.end());
  if (line > 0) arguments.push_back("+" + std::to_string(line));
  arguments.insert(arguments.end(), parts.begin(), parts.end());
  StartDetached(editor[0], arguments, {});
}

std::string WriteBatchScript(const std::string& scriptPath, const std::vector<std::vector<std::string>>& commands) {
  std::string text = "#!/bin/sh\n";
  for (const auto& command : commands) {
    std::string line;
    for (const std::string& word : command) {
      if (word.find('\0') != std::string::npos) return {};  // no argument can carry it
      if (!line.empty()) line += ' ';
      line += ShellQuoted(word);
    }
    text += line + "\n";
  }

  // Created exclusively and never through a link: a name that is already taken
  // in the private folder gets a fresh one; a named path is replaced.
  std::string path = scriptPath;
  int fd = -1;
  if (path.empty()) {
    const std::string folder = PrivateFolder();
    if (folder.empty()) return {};
    const std::string prefix = std::string(kProgramName) + "_" + LoginNameUpper() + "_" + "WrkScript";
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      path = UniqueTempFileName(folder, prefix, ".sh");
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
      if (fd < 0 && errno != EEXIST) return {};
    }
  } else {
    ::unlink(path.c_str());
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  }
  if (fd < 0) return {};
  FileDescriptor file(fd);
  bool ok = ::fchmod(fd, 0700) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (!ok) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

std::string WindowsBatchScriptText(const std::vector<std::string>& lines) {
  std::string text = "@echo off\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return ToCodePage850(text);
}

}  // namespace scovadoc
