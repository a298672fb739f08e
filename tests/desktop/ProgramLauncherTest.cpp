/*
 * Exercises the program launcher on Linux by running real shell scripts and tools and checking
 * what they received. Each fixture test installs a recording user interface, and TearDown removes
 * it and then waits until no child of this process is left unreaped. Shell-script recorders write
 * their arguments NUL-separated, and their working folder, into files that the tests poll with
 * WaitFor. This lets arguments be compared byte for byte, including words a shell would
 * reinterpret. Further tests cover stopping a running program through a flag, event processing
 * during waits, the document and editor openers, and the generated sh and Windows batch scripts.
 */
#include "ProgramLauncher.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "ProgramSettings.h"
#include "ScopedEnvironment.h"
#include "StartupEnvironment.h"
#include "TestSupport.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

// Bounded wait for something another process does; fails the test after 30 s.
bool WaitFor(const std::function<bool()>& condition) {
  // 3000 rounds of 10 ms give the 30 s bound; the final check after the loop catches a condition
  // that became true during the last sleep.
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// State letter and parent of a process from /proc ('\0' when it is gone).
char ProcessState(pid_t pid, pid_t* parent = nullptr) {
  const std::string stat = test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name in parentheses may hold spaces or ')', so the last ')' is searched; a space,
  // the state letter and the parent id follow it. For "123 (sh) S 45 ..." close is 7, the state is
  // stat[9] = 'S' and the parent is read from index 11 as 45.
  const size_t close = stat.rfind(')');
  // A vanished process leaves no ')' or too short a text, which yields '\0'.
  if (close == std::string::npos || close + 4 > stat.size()) return '\0';
  if (parent) *parent = static_cast<pid_t>(std::atoi(stat.c_str() + close + 4));
  return stat[close + 2];
}

// Children of this process that ended and were never reaped.
int ZombieChildren() {
  int zombies = 0;
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = ::readdir(proc)) {
    // Entries such as "self" parse as 0 and are skipped by the pid > 0 test.
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    pid_t parent = 0;
    if (pid > 0 && ProcessState(pid, &parent) == 'Z' && parent == ::getpid()) ++zombies;
  }
  ::closedir(proc);
  return zombies;
}

void WriteExecutable(const std::string& path, const std::string& text) {
  test::WriteFile(path, text);
  // owner_all gives mode 0700, so the test's user can execute the script.
  fs::permissions(path, fs::perms::owner_all);
}

// A stand-in program that writes its arguments, each followed by NUL, into
// `record` (whole, through a rename) and its working folder into record + ".pwd".
void WriteRecorder(const std::string& path, const std::string& record) {
  // The folder is written before the rename, so once `record` exists its ".pwd" file is complete
  // too. The paths are put between single quotes, so they must hold no single quote.
  WriteExecutable(path, "#!/bin/sh\n"
                        "pwd > '" + record + ".pwd'\n"
                        "printf '%s\\0' \"$@\" > '" + record + ".part'\n"
                        "mv '" + record + ".part' '" + record + "'\n");
}

// Words that would each change a command if they went through a shell unquoted.
const std::vector<std::string> kHostileWords = {
    "plain", "with space", "it's", "''", "'", "a\"b", "$HOME", "${PATH}", "`id`", "$(id)", "a;b", "a|b",
    "a&&b", "line\nbreak", "tab\there", "-n", "--help", "", "back\\slash", "*", "?", "~", "città perché",
    "#comment", "!x", "\r\n"};

class RecordingUi : public UserInterface {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    messages.push_back(caption + "|" + text);
  }
  // Counts calls and runs the test's hook, letting a test act exactly when the launcher hands
  // control to the front end.
  void ProcessPendingEvents() override {
    ++events;
    if (onEvents) onEvents();
  }
  std::vector<std::string> messages;
  int events = 0;
  std::function<void()> onEvents;
};

class ProgramLauncher : public ::testing::Test {
 protected:
  void SetUp() override { InstallUserInterface(&ui); }
  void TearDown() override {
    InstallUserInterface(nullptr);
    // A program started without waiting may still be on its way to its reaper.
    EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
  }
  RecordingUi ui;
  test::TempDir dir;
};

TEST_F(ProgramLauncher, RunProgramAndWaitGivesTheExitStatusOrCommandNotRun) {
  // Written without the execute bit, so starting it must fail just like a missing program.
  test::WriteFile(dir / "not-executable", "#!/bin/sh\nexit 0\n");
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder, exitText;
  } cases[] = {
      {"/bin/sh", {"-c", "exit 0"}, "", "0"},
      {"/bin/sh", {"-c", "exit 3"}, "", "3"},
      {"/bin/sh", {"-c", "exit 255"}, "", "255"},
      {"/bin/sh", {"-c", "kill -TERM $$"}, "", "143"},  // ended by a signal: 128 + its number
      {"sh", {"-c", "exit 4"}, "", "4"},                // a bare name is looked up on PATH
      {dir / "no-such-program", {}, "", kCommandNotRun},
      {"no-such-program-anywhere", {}, "", kCommandNotRun},
      {dir / "not-executable", {}, "", kCommandNotRun},
      {"/bin/sh", {"-c", "exit 0"}, dir / "no-such-folder", kCommandNotRun},
      {"", {}, "", kCommandNotRun},
  };
  // Each case also requires that no zombie is left, so a failed start or a signalled child must
  // still be reaped before the call returns.
  for (const auto& c : cases) {
    EXPECT_EQ(RunProgramAndWait(c.program, c.arguments, false, c.folder), c.exitText)
        << c.program << " " << (c.arguments.empty() ? "" : c.arguments.back());
    EXPECT_EQ(ZombieChildren(), 0);
  }
}

TEST_F(ProgramLauncher, RunProgramAndWaitPassesArgumentsUnchangedAndCapturesStandardOutput) {
  // printf repeats its format for each remaining argument, so "%s\0" prints every word followed by
  // NUL, which is what SplitAtNul expects.
  std::vector<std::string> arguments = {"%s\\0"};
  arguments.insert(arguments.end(), kHostileWords.begin(), kHostileWords.end());
  const std::string output = dir / "output";
  // The empty folder keeps the default working folder, and the fifth argument names the file that
  // receives standard output.
  ASSERT_EQ(RunProgramAndWait("printf", arguments, false, {}, output), "0");
  EXPECT_EQ(test::SplitAtNul(test::ReadFile(output)), kHostileWords);

  // The output file is replaced, not appended to; standard error has its own.
  const std::string errors = dir / "errors";
  // The sixth argument is the stop flag, as in the stop test, and the seventh names the
  // standard-error file.
  ASSERT_EQ(RunProgramAndWait("/bin/sh", {"-c", "echo due; echo errore >&2"}, false, {}, output, nullptr, errors),
            "0");
  EXPECT_EQ(test::ReadFile(output), "due\n");
  EXPECT_EQ(test::ReadFile(errors), "errore\n");

  // An output file that cannot be created: nothing is started.
  EXPECT_EQ(RunProgramAndWait("/bin/sh", {"-c", "exit 0"}, false, {}, dir / "missing/output"), kCommandNotRun);
}

TEST_F(ProgramLauncher, ChildHasEmptyInputAndNoInheritedDescriptors) {
  // A descriptor of ours without close-on-exec, at a number the child would keep.
  const int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);
  // Without close-on-exec, a plain fork and exec would carry descriptor 50 into the child.
  ASSERT_EQ(::dup2(leaked, 50), 50);
  const std::string output = dir / "fds";
  // The script prints where its input points, lets cat read that input to its end, and prints
  // "leaked" if descriptor 50 is open; "end" then comes right after "/dev/null".
  const std::string exitText = RunProgramAndWait(
      "/bin/sh", {"-c", "readlink /proc/$$/fd/0; cat; test -e /proc/$$/fd/50 && echo leaked; echo end"}, false, {},
      output);
  ::close(50);
  ::close(leaked);
  EXPECT_EQ(exitText, "0");
  EXPECT_EQ(test::ReadFile(output), "/dev/null\nend\n");
}

TEST_F(ProgramLauncher, WorkingFolderIsTheGivenOneElseTheProgramsOwn) {
  const std::string folder = dir / "cartella del programma";
  fs::create_directories(folder);
  const std::string program = folder + "/registra";
  const std::string record = dir / "record";
  WriteRecorder(program, record);

  // With no folder given, the program's own folder is used; canonical resolves links in the
  // temporary path so it can be compared with pwd's output.
  ASSERT_EQ(RunProgramAndWait(program, {}), "0");
  EXPECT_EQ(test::ReadFile(record + ".pwd"), fs::canonical(folder).string() + "\n");

  ASSERT_EQ(RunProgramAndWait(program, {}, false, dir.path().string()), "0");
  EXPECT_EQ(test::ReadFile(record + ".pwd"), fs::canonical(dir.path()).string() + "\n");
}

TEST_F(ProgramLauncher, StopEndsTheProgramAndWhatItStarted) {
  // The second program ignores SIGTERM and has a child of its own: both must go.
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"plain", "#!/bin/sh\n: > \"$1\"\nexec sleep 1000\n"},
      {"ignores SIGTERM", "#!/bin/sh\ntrap '' TERM\nsleep 1000 &\necho $! > \"$1.child\"\n: > \"$1\"\nwait\n"},
  };
  for (const auto& c : cases) {
    const std::string program = dir / "endless";
    const std::string marker = dir / "started";
    ::unlink(marker.c_str());
    WriteExecutable(program, c.script);
    // The flag is shared with the worker thread; setting it must make the blocked
    // RunProgramAndWait end the program and return.
    std::atomic<bool> stop{false};
    std::string exitText;
    std::thread worker([&] { exitText = RunProgramAndWait(program, {marker}, false, {}, {}, &stop); });
    // `started` is asserted only after join, so the worker is joined even if the marker never
    // appears; a joinable std::thread destroyed by an early return would end the process.
    const bool started = WaitFor([&] { return Exists(marker); });
    stop = true;
    worker.join();
    ASSERT_TRUE(started) << c.name;
    // A stopped run reports kCommandNotRun, not an exit status.
    EXPECT_EQ(exitText, kCommandNotRun) << c.name;
    EXPECT_EQ(ZombieChildren(), 0) << c.name;
    // Only the SIGTERM-ignoring script writes the ".child" file, holding its background sleep's
    // id.
    if (Exists(marker + ".child")) {
      const pid_t grandchild = static_cast<pid_t>(std::atoi(test::ReadFile(marker + ".child").c_str()));
      EXPECT_TRUE(WaitFor([&] {
        const char state = ProcessState(grandchild);
        // A zombie is accepted because reaping the grandchild is up to whichever process is now
        // its parent, not this test.
        return state == '\0' || state == 'Z';
      })) << c.name;
    }
  }
}

TEST_F(ProgramLauncher, WaitOnTheMainThreadLetsTheFrontEndProcessEvents) {
  // The test requires InitStartupEnvironment to succeed with default settings before waiting on
  // the main thread.
  ASSERT_EQ(InitStartupEnvironment(Settings()), "");
  // The program ends only once the front end has been asked to process events
  // while the wait goes on.
  const std::string seen = dir / "events-seen";
  ui.onEvents = [&] { test::WriteFile(seen, ""); };
  // "sh" becomes $0 and the marker path $1; the script polls at most 3000 times 10 ms and exits
  // with 5 either way, so ui.events is what shows the processing.
  const std::string exitText = RunProgramAndWait(
      "/bin/sh", {"-c", "i=0; while [ ! -e \"$1\" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done; exit 5", "sh",
                  seen});
  EXPECT_EQ(exitText, "5");
  EXPECT_GE(ui.events, 2);  // at least once while waiting, and once after
}

TEST_F(ProgramLauncher, RunProgramStartsWithoutWaitingAndReapsTheProgram) {
  const std::string record = dir / "record";
  WriteRecorder(dir / "registra", record);
  // `dir / ""` gives the folder with a trailing slash; RunProgram returns at once, hence the wait
  // for the record file.
  RunProgram(dir / "registra", kHostileWords, true, dir / "");
  ASSERT_TRUE(WaitFor([&] { return Exists(record); }));
  EXPECT_EQ(test::SplitAtNul(test::ReadFile(record)), kHostileWords);
  // The started program must still be reaped by the launcher, since this test never waits on it.
  EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
}

TEST_F(ProgramLauncher, OpenDocumentOfAMissingPathShowsMessage7) {
  const std::string record = dir / "record";
  WriteRecorder(dir / "registra", record);
  const std::string missing = dir / "manca del tutto.pdf";
  // With an explicit program and with the default opener alike, a missing document returns -1
  // before anything starts, and each call shows the same message.
  EXPECT_EQ(OpenDocument(missing, dir / "registra"), -1);
  EXPECT_EQ(OpenDocument(missing), -1);
  const std::string expected = "Errore da: \"scovadoc\"|File errato o mancante: \r\n\"" + missing + "\"";
  EXPECT_EQ(ui.messages, (std::vector<std::string>{expected, expected}));
  EXPECT_FALSE(Exists(record));
}

TEST_F(ProgramLauncher, OpenDocumentWithAProgramPassesExtraArgumentsThenTheDocument) {
  const std::string record = dir / "record";
  WriteRecorder(dir / "registra", record);
  // A relative name that looks like an option reaches the program as a full path.
  test::WriteFile(dir / "-n 'strano'.txt", "x");
  const fs::path previous = fs::current_path();
  // The relative name is resolved against the current folder, which is restored right after the
  // call.
  fs::current_path(dir.path());
  const int rc = OpenDocument("-n 'strano'.txt", dir / "registra", {"--riga", "3 4"});
  fs::current_path(previous);
  EXPECT_EQ(rc, 0);
  ASSERT_TRUE(WaitFor([&] { return Exists(record); }));
  EXPECT_EQ(test::SplitAtNul(test::ReadFile(record)),
            (std::vector<std::string>{"--riga", "3 4", fs::canonical(dir.path()).string() + "/-n 'strano'.txt"}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProgramLauncher, OpenInEditorSplitsTheEditorSettingWithoutAShell) {
  const std::string editor = dir / "mio editor";
  const std::string record = dir / "record";
  WriteRecorder(editor, record);
  test::WriteFile(dir / "a.txt", "a");
  test::WriteFile(dir / "b c.txt", "b");
  // The two files are separated by ";" with spaces around it, and the second name holds a space
  // itself.
  const std::string files = (dir / "a.txt") + " ; " + (dir / "b c.txt");
  const std::string a = fs::canonical(dir / "a.txt").string(), b = fs::canonical(dir / "b c.txt").string();
  const std::string unset = "\x01";  // the variable is removed
  // VISUAL is used when it is set, non-empty and splittable; otherwise EDITOR is used, as the
  // unterminated quote and empty cases show. A nonzero line adds "+line" after the editor's own
  // words and before the files. A backslash keeps "mio editor" as one word, and "$HOME" and `id`
  // arrive unexpanded.
  const struct {
    std::string visual, editorVariable;
    int line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"'" + editor + "' --wait", unset, 0, {"--wait", a, b}},
      {"\"" + editor + "\" -f 'x y'", "ignored", 12, {"-f", "x y", "+12", a, b}},
      {unset, dir.path().string() + "/mio\\ editor $HOME", 0, {"$HOME", a, b}},
      {"'unterminated", "'" + editor + "'", 0, {a, b}},
      {"", "'" + editor + "' `id`", 1, {"`id`", "+1", a, b}},
  };
  for (const auto& c : cases) {
    test::ScopedEnvironment environment;
    environment.Set("VISUAL", c.visual == unset ? std::nullopt : std::optional(c.visual));
    environment.Set("EDITOR", c.editorVariable == unset ? std::nullopt : std::optional(c.editorVariable));
    ::unlink(record.c_str());
    OpenInEditor(files, c.line);
    ASSERT_TRUE(WaitFor([&] { return Exists(record); })) << c.visual;
    EXPECT_EQ(test::SplitAtNul(test::ReadFile(record)), c.arguments) << c.visual;
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProgramLauncher, OpenInEditorWithAMissingFileShowsMessage7AndStartsNothing) {
  const std::string editor = dir / "editor";
  const std::string record = dir / "record";
  WriteRecorder(editor, record);
  test::ScopedEnvironment environment;
  environment.Set("VISUAL", editor);
  test::WriteFile(dir / "a.txt", "a");
  // The list mixes an existing file and two missing ones with uneven spaces around ";". The first
  // call's message names c.txt, and the empty list gives a message with an empty quoted name;
  // neither call starts the editor.
  OpenInEditor((dir / "a.txt") + ";" + (dir / "b.txt") + "; " + (dir / "c.txt"));
  OpenInEditor("");
  EXPECT_EQ(ui.messages, (std::vector<std::string>{
                             "Errore da: \"scovadoc\"|File errato o mancante: \r\n\"" + (dir / "c.txt") + "\"",
                             "Errore da: \"scovadoc\"|File errato o mancante: \r\n\"\""}));
  EXPECT_FALSE(Exists(record));
}

TEST_F(ProgramLauncher, WriteBatchScriptQuotesEveryArgumentForSh) {
  std::vector<std::string> first = {"printf", "%s\\0"};
  first.insert(first.end(), kHostileWords.begin(), kHostileWords.end());
  // An empty path asks for a generated name; each inner vector becomes one script line.
  const std::string script = WriteBatchScript({}, {first, {"printf", "%s\\0", "seconda riga"}});
  ASSERT_FALSE(script.empty());

  const std::string folder = TempFolder() + "scovadoc-" + std::to_string(::getuid()) + "/";
  // rfind(..., 0) == 0 tests for a prefix. The script lies in a per-user "scovadoc-<uid>/" folder
  // under TempFolder, and its name carries the upper-cased login name.
  EXPECT_EQ(script.rfind(folder + "scovadoc_" + LoginNameUpper() + "_WrkScript", 0), 0u) << script;
  EXPECT_EQ(script.substr(script.size() - 3), ".sh");
  struct stat st {};
  // lstat, not stat, is used, so a symbolic link at that path would fail S_ISREG.
  ASSERT_EQ(::lstat(script.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  const std::string text = test::ReadFile(script);
  EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
  // LF line ends: the one CR is that of the quoted argument "\r\n".
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1);
  EXPECT_NE(text.find("'\r\n'"), std::string::npos);

  const std::string output = dir / "argv";
  // Running the script checks the quoting: printf must receive each hostile word unchanged,
  // followed by the second line's word.
  EXPECT_EQ(RunProgramAndWait(script, {}, false, {}, output), "0");
  ::unlink(script.c_str());
  std::vector<std::string> expected = kHostileWords;
  expected.push_back("seconda riga");
  EXPECT_EQ(test::SplitAtNul(test::ReadFile(output)), expected);
}

TEST_F(ProgramLauncher, WriteBatchScriptReplacesANamedPathWithoutFollowingALink) {
  test::WriteFile(dir / "victim", "unchanged");
  fs::create_symlink(dir / "victim", dir / "link.sh");
  // The call returns the path it wrote; the link is replaced by a regular file and its target
  // keeps its text.
  EXPECT_EQ(WriteBatchScript(dir / "link.sh", {{"true"}}), dir / "link.sh");
  EXPECT_EQ(test::ReadFile(dir / "victim"), "unchanged");
  EXPECT_FALSE(fs::is_symlink(dir / "link.sh"));
  EXPECT_EQ(test::ReadFile(dir / "link.sh"), "#!/bin/sh\n'true'\n");

  test::WriteFile(dir / "old.sh", "old text that is longer than the script");
  // No part of the longer old text may remain after the new script.
  EXPECT_EQ(WriteBatchScript(dir / "old.sh", {{"echo", "x"}}), dir / "old.sh");
  EXPECT_EQ(test::ReadFile(dir / "old.sh"), "#!/bin/sh\n'echo' 'x'\n");

  EXPECT_EQ(WriteBatchScript(dir / "missing/x.sh", {{"true"}}), "");
  // A NUL cannot be carried in an exec argument, so such a word fails the whole script and leaves
  // no file behind.
  EXPECT_EQ(WriteBatchScript(dir / "nul.sh", {{"echo", std::string("a\0b", 3)}}), "");
  EXPECT_FALSE(Exists(dir / "nul.sh"));
}

// Every text starts with the "@echo off" line, and every line ends in CRLF; each character with no
// byte in the code page, and each byte that is not valid UTF-8, becomes one "?".
TEST(WindowsBatchScriptText, EchoOffCrLfAndCodePage850) {
  const struct {
    std::vector<std::string> lines;
    std::string bytes;
  } cases[] = {
      {{}, "@echo off\r\n"},
      {{"echo à è ì ò ù é", "start C:\\Doc\\Manuale utente.pdf"},
       "@echo off\r\necho \x85 \x8A \x8D \x95 \x97 \x82\r\nstart C:\\Doc\\Manuale utente.pdf\r\n"},
      {{"costo 5 €, 漢字"}, "@echo off\r\ncosto 5 ?, ??\r\n"},             // not in code page 850
      {{"citt\xE0 di Roma", "\xC3"}, "@echo off\r\ncitt? di Roma\r\n?\r\n"},  // not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsBatchScriptText(c.lines), c.bytes);
}

}  // namespace
}  // namespace scovadoc
