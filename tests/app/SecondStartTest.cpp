// A second start of the real program while a first copy runs. Each test runs
// its own copy of the built program under a name of its own, with a private
// home, runtime and temporary folder, on the offscreen platform. The program's
// test hook (SCOVADOC_TEST_ANSWER) answers the question and reports questions
// and raise requests on standard output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "ChildProcess.h"
#include "InstanceChannel.h"
#include "ScopedEnvironment.h"
#include "TestSupport.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir_.path().c_str(), 0700);
    name_ = "scovadoc_" + dir_.path().filename().string().substr(std::string("scovadoc-test-").size());
    for (const char* folder : {"bin", "home", "run", "tmp"}) fs::create_directory(dir_ / folder);
    ::chmod((dir_ / "run").c_str(), 0700);
    program_ = dir_ / ("bin/" + name_);
    fs::copy_file(SCOVADOC_PROGRAM, program_);
    // The test reaches the running copy through the channel a second start uses.
    environment_.Set("XDG_RUNTIME_DIR", dir_ / "run");
  }

  bool Start(test::ChildProcess& copy, const std::string& answer) {
    return copy.Start({program_},
                      {{"QT_QPA_PLATFORM", "offscreen"},
                       {"HOME", dir_ / "home"},
                       {"XDG_RUNTIME_DIR", dir_ / "run"},
                       {"TMPDIR", dir_ / "tmp"},
                       {"XDG_CONFIG_HOME", ""},
                       {"DBUS_SESSION_BUS_ADDRESS", ""},
                       {"SCOVADOC_TEST_ANSWER", answer}},
                      true);
  }

  // Waits until the copy has its window and answers a raise request; true when
  // it reported that request (and nothing before it).
  bool Raise(test::ChildProcess& copy) const {
    if (!test::WaitUntil([&] { return RequestRaise(name_, 1000); })) return false;
    return copy.ReadLine() == "raise";
  }

  std::string Question() const {
    return "question Interrompere istanza | L'applicativo \"" + name_ +
           "\" è già in esecuzione !!!\\r\\n\\r\\nVuoi terminare l'altra istanza in esecuzione?";
  }

  test::TempDir dir_;
  test::ScopedEnvironment environment_;
  std::string name_, program_;
};

TEST_F(SecondStartTest, NoLeavesTheFirstCopyRunningAndBringsItForward) {
  test::ChildProcess first, second;
  ASSERT_TRUE(Start(first, "no"));
  ASSERT_TRUE(Raise(first));

  ASSERT_TRUE(Start(second, "no"));
  EXPECT_EQ(second.ReadLine(), Question());
  const int status = second.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(first.ReadLine(), "raise");
  EXPECT_TRUE(first.Running());
  // The second copy never took the channel over: the first still answers it.
  EXPECT_TRUE(Raise(first));
}

TEST_F(SecondStartTest, YesEndsTheFirstCopyAndTheSecondGoesOn) {
  test::ChildProcess first, second;
  ASSERT_TRUE(Start(first, "yes"));
  ASSERT_TRUE(Raise(first));

  ASSERT_TRUE(Start(second, "yes"));
  EXPECT_EQ(second.ReadLine(), Question());
  const int status = first.Wait();
  ASSERT_NE(status, -1) << "the first copy still runs";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(Raise(second));
  EXPECT_TRUE(second.Running());
}

}  // namespace
}  // namespace scovadoc
