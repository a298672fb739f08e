// The single-instance guard, with real processes: copies of a probe program
// that starts the way the program does (see InstanceProbe.cpp).
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "ChildProcess.h"
#include "SingleInstance.h"
#include "TestSupport.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

// Fixture for one test. It makes a private folder, readable only by its owner, and places in it a
// copy of the probe under a name that no other test uses. It also names a single log file that
// every copy started by the test writes to. The assertions read this log as whole lines such as
// "running <pid>", "question ...", "ended <pid>" and "raised <pid>".
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir_.path().c_str(), 0700);
    // A name of its own per test, so that tests running side by side never
    // see each other's copies.
    name_ = "siprobe_" + dir_.path().filename().string().substr(std::string("scovadoc-test-").size());
    program_ = dir_ / name_;
    // Copies are told apart by their file name, so every copy started from program_ counts as the
    // same program.
    fs::copy_file(SCOVADOC_INSTANCE_PROBE, program_);
  }

  // Starts a copy of `program` that answers the question with `answer`.
  bool Start(test::ChildProcess& child, const std::string& program, const std::string& answer = "no") {
    // XDG_RUNTIME_DIR points at the test's own folder, and PROBE_ANSWER sets the reply each copy
    // gives to the "already running" question.
    return child.Start({program},
                       {{"PROBE_LOG", log_}, {"PROBE_ANSWER", answer}, {"XDG_RUNTIME_DIR", dir_.path().string()}});
  }
  std::string Log() const { return test::ReadFile(log_); }
  // Both ends are wrapped in "\n" so that only whole lines match, the first line included.
  // "running 12" does not match a log line "running 123".
  bool LogHas(const std::string& line) const { return ("\n" + Log()).find("\n" + line + "\n") != std::string::npos; }
  bool WaitForLine(const std::string& line) const {
    return test::WaitUntil([&] { return LogHas(line); });
  }
  static std::string Pid(const test::ChildProcess& child) { return std::to_string(child.Pid()); }

  test::TempDir dir_;
  std::string name_, program_;
  // This is initialised from dir_, which works only because dir_ is declared above it and members
  // are built in declaration order.
  std::string log_ = dir_ / "log.txt";
};

// When the answer is "no", the second copy asks the question, logs "ended" and exits with status
// 0. The first copy is then raised and keeps running.
TEST_F(SingleInstanceTest, NoStartsTheSecondCopyNotAndRaisesTheFirst) {
  test::ChildProcess first, second;
  ASSERT_TRUE(Start(first, program_));
  // The first copy must be fully running before the second starts, or the two could start side by
  // side without either seeing the other.
  ASSERT_TRUE(WaitForLine("running " + Pid(first)));

  ASSERT_TRUE(Start(second, program_, "no"));
  const std::string secondPid = Pid(second);
  const int status = second.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The question names the copy's file name, and its line breaks appear in the log as the literal
  // characters \r\n, which keeps it on one log line.
  EXPECT_TRUE(LogHas("question Interrompere istanza | 308 | L'applicativo \"" + name_ +
                     "\" è già in esecuzione !!!\\r\\n\\r\\nVuoi terminare l'altra istanza in esecuzione?"))
      << Log();
  EXPECT_TRUE(LogHas("ended " + secondPid)) << Log();
  EXPECT_TRUE(WaitForLine("raised " + Pid(first))) << Log();
  EXPECT_TRUE(first.Running());
}

// When the answer is "yes", the second copy ends the first with SIGTERM and then carries on
// starting itself.
TEST_F(SingleInstanceTest, YesEndsTheFirstCopyAndTheSecondStarts) {
  test::ChildProcess first, second;
  ASSERT_TRUE(Start(first, program_));
  ASSERT_TRUE(WaitForLine("running " + Pid(first)));

  ASSERT_TRUE(Start(second, program_, "yes"));
  const int status = first.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(WaitForLine("running " + Pid(second))) << Log();
  EXPECT_TRUE(Log().find("question Interrompere istanza") != std::string::npos);
}

// The same file name in another folder is another copy; another file name (the
// pending-update copy) is not.
TEST_F(SingleInstanceTest, CopiesAreKnownByTheirFileName) {
  fs::create_directory(dir_ / "other");
  const std::string sameNameElsewhere = dir_ / ("other/" + name_);
  // A copy renamed with this suffix runs next to the first without any question.
  const std::string otherName = dir_ / (name_ + "__DK_NewAgg");
  fs::copy_file(SCOVADOC_INSTANCE_PROBE, sameNameElsewhere);
  fs::copy_file(SCOVADOC_INSTANCE_PROBE, otherName);

  test::ChildProcess first, renamed, elsewhere;
  ASSERT_TRUE(Start(first, program_));
  ASSERT_TRUE(WaitForLine("running " + Pid(first)));
  ASSERT_TRUE(Start(renamed, otherName));
  ASSERT_TRUE(WaitForLine("running " + Pid(renamed)));
  EXPECT_EQ(Log().find("question"), std::string::npos);

  // The same file name in another folder does count as a copy, so the question is asked and this
  // copy ends.
  ASSERT_TRUE(Start(elsewhere, sameNameElsewhere, "no"));
  const std::string elsewherePid = Pid(elsewhere);
  ASSERT_NE(elsewhere.Wait(), -1);
  EXPECT_TRUE(LogHas("ended " + elsewherePid)) << Log();
  EXPECT_NE(Log().find("question"), std::string::npos);
}

// The ini file beside the copies names their own folder as the development folder. Even with
// "yes", a second copy then starts without asking and the first is left running.
TEST_F(SingleInstanceTest, TheDevelopmentFolderNeverAsks) {
  test::WriteFile(dir_ / "scovadoc.ini", "[maker]\ndevelopment_folder = " + dir_.path().string() + "\n");
  test::ChildProcess first, second;
  ASSERT_TRUE(Start(first, program_));
  ASSERT_TRUE(WaitForLine("running " + Pid(first)));
  ASSERT_TRUE(Start(second, program_, "yes"));
  ASSERT_TRUE(WaitForLine("running " + Pid(second)));
  EXPECT_EQ(Log().find("question"), std::string::npos);
  EXPECT_TRUE(first.Running());
}

// Another user's copy runs on that user's desktop: it is neither counted nor
// ended. Needs root to start a process as another user.
TEST_F(SingleInstanceTest, AnotherUsersCopyIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const std::string theirs = dir_ / "theirs";
  // The folder is opened to 0755 so that nobody can reach the program, and theirs is opened to
  // 0777 so that nobody can write its log there.
  fs::create_directory(theirs);
  ::chmod(dir_.path().c_str(), 0755);
  ::chmod(theirs.c_str(), 0777);
  const std::string theirLog = theirs + "/log.txt";

  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // The group is set before the user, because once the uid is dropped the process can no longer
    // change its gid. Exit codes 3 and 4 tell a failed switch apart from a failed exec.
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(3);
    const std::string logVar = "PROBE_LOG=" + theirLog, tmpVar = "TMPDIR=" + theirs;
    char* const argv[] = {const_cast<char*>(program_.c_str()), nullptr};
    // The other user's copy gets only a log path and TMPDIR, with no XDG_RUNTIME_DIR and no
    // answer.
    char* const envp[] = {const_cast<char*>(logVar.c_str()), const_cast<char*>(tmpVar.c_str()), nullptr};
    ::execve(program_.c_str(), argv, envp);
    ::_exit(4);
  }
  const bool theirsRuns =
      test::WaitUntil([&] { return test::ReadFile(theirLog).find("running ") != std::string::npos; });

  test::ChildProcess mine;
  if (theirsRuns) {
    EXPECT_TRUE(Start(mine, program_, "yes"));
    EXPECT_TRUE(WaitForLine("running " + Pid(mine))) << Log();
    EXPECT_EQ(Log().find("question"), std::string::npos);
  }
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child has not ended. The check comes after "mine"
  // started with "yes", so it shows that their copy was not terminated.
  const bool stillRuns = ::waitpid(other, &status, WNOHANG) == 0;
  ::kill(other, SIGKILL);
  ::waitpid(other, &status, 0);
  // The child is killed and reaped before this assertion, so a failing ASSERT that returns early
  // leaves no process behind.
  ASSERT_TRUE(theirsRuns) << test::ReadFile(theirLog);
  EXPECT_TRUE(stillRuns);
}

}  // namespace
}  // namespace scovadoc
