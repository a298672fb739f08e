/*
 * Checks updating the program in place. PendingUpdateName and PlainExecutableName add and remove
 * the __DK_NewAgg marker in the file name only. CopyFileWithProgress replaces a file, keeping its
 * mode and modification time, reports progress, and shows one message when it fails. Probe
 * programs built in two versions then run the whole update with real processes: a marked copy
 * newer than the program replaces it and restarts with the same arguments, while an older or equal
 * copy is deleted. A failed install leaves no temporary file behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "ChildProcess.h"
#include "PendingUpdate.h"
#include "TestSupport.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

struct RecordingInterface : UserInterface {
  std::vector<std::string> messages;
  void ShowMessage(const std::string&, const std::string& text) override { messages.push_back(text); }
};

// Errors from stat are ignored, so a missing file gives a zeroed time.
timespec ModificationTime(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim;
}

void SetModificationTime(const std::string& path, time_t seconds, long nanoseconds = 0) {
  // utimensat takes the access time, then the modification time; both get the same value.
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
  return st.st_mode & 07777;
}

TEST(PendingUpdateNames, MarkTheFileNameOnly) {
  EXPECT_EQ(PendingUpdateName("/opt/x/scovadoc"), "/opt/x/scovadoc__DK_NewAgg");
  // The marker goes before the extension, not after it.
  EXPECT_EQ(PendingUpdateName("/opt/x/scovadoc.bin"), "/opt/x/scovadoc__DK_NewAgg.bin");
  EXPECT_EQ(PlainExecutableName("/opt/x/scovadoc__DK_NewAgg"), "/opt/x/scovadoc");
  EXPECT_EQ(PlainExecutableName("/opt/x/scovadoc"), "/opt/x/scovadoc");
  // A folder that happens to carry the marker is not the marked copy.
  EXPECT_EQ(PlainExecutableName("/opt/a__DK_NewAgg/scovadoc"), "/opt/a__DK_NewAgg/scovadoc");
  EXPECT_EQ(PlainExecutableName("/opt/a__DK_NewAgg/scovadoc__DK_NewAgg"), "/opt/a__DK_NewAgg/scovadoc");
}

class CopyFileTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallUserInterface(&ui_); }
  void TearDown() override { InstallUserInterface(nullptr); }
  RecordingInterface ui_;
  test::TempDir dir_;
};

TEST_F(CopyFileTest, KeepsTheBytesTheRunBitAndTheDate) {
  const std::string source = dir_ / "source", destination = dir_ / "destination";
  std::string bytes;
  // The bytes vary as i*7 mod 251, so a chunk copied to the wrong place would change the content.
  for (int i = 0; i < 3'000'000; ++i) bytes += static_cast<char>(i * 7 % 251);
  test::WriteFile(source, bytes);
  ::chmod(source.c_str(), 0750);
  // The nanosecond part shows the time is copied at full precision, not rounded to whole seconds.
  SetModificationTime(source, 1'445'412'480, 123'456'789);
  test::WriteFile(destination, "old and longer than nothing");

  std::vector<int> progress;
  ASSERT_TRUE(CopyFileWithProgress(source, destination, true, [&](int p) { progress.push_back(p); }));
  EXPECT_EQ(test::ReadFile(destination), bytes);
  EXPECT_EQ(Mode(destination), 0750u);
  EXPECT_EQ(ModificationTime(destination).tv_sec, 1'445'412'480);
  EXPECT_EQ(ModificationTime(destination).tv_nsec, 123'456'789);
  ASSERT_FALSE(progress.empty());
  // Progress only ever rises and ends at 100.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(ui_.messages.empty());
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

TEST_F(CopyFileTest, StartsAtTheOffsetAndCopiesAnEmptyFile) {
  const std::string source = dir_ / "source", destination = dir_ / "destination";
  test::WriteFile(source, "0123456789");
  // The fifth argument is the start offset: starting at byte 4 gives "456789". An offset past the
  // end, 40 here, gives an empty file rather than a failure.
  ASSERT_TRUE(CopyFileWithProgress(source, destination, false, {}, 4));
  EXPECT_EQ(test::ReadFile(destination), "456789");
  ASSERT_TRUE(CopyFileWithProgress(source, destination, false, {}, 40));
  EXPECT_EQ(test::ReadFile(destination), "");

  test::WriteFile(source, "");
  std::vector<int> progress;
  ASSERT_TRUE(CopyFileWithProgress(source, dir_ / "empty", false, [&](int p) { progress.push_back(p); }));
  EXPECT_TRUE(fs::exists(dir_ / "empty"));
  EXPECT_EQ(fs::file_size(dir_ / "empty"), 0u);
  // Even an empty source reports 100, once.
  EXPECT_EQ(progress, std::vector<int>{100});
}

TEST_F(CopyFileTest, AMissingSourceFailsQuietly) {
  // A missing source returns false with no message and creates no destination.
  EXPECT_FALSE(CopyFileWithProgress(dir_ / "missing", dir_ / "destination", true));
  EXPECT_FALSE(fs::exists(dir_ / "destination"));
  EXPECT_TRUE(ui_.messages.empty());
}

// A destination that cannot be written is reported, and the old file (here a
// folder in its place) is left as it was, without a temporary file beside it.
TEST_F(CopyFileTest, AFailedCopyIsReportedAndLeavesNothingBehind) {
  const std::string source = dir_ / "source";
  test::WriteFile(source, "new");
  const std::string destination = dir_ / "occupied";
  // Writing occupied/inside makes occupied a folder, so the copy cannot take its place.
  test::WriteFile(destination + "/inside", "keep");
  EXPECT_FALSE(CopyFileWithProgress(source, destination, true));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0], "Errore durante la scrittura/copia del file " + destination);
  EXPECT_EQ(test::ReadFile(destination + "/inside"), "keep");
  // Only source and occupied remain, so no temporary file was left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);

  // A missing parent folder also fails and adds a second message.
  EXPECT_FALSE(CopyFileWithProgress(source, dir_ / "no/such/folder/file", true));
  EXPECT_EQ(ui_.messages.size(), 2u);
}

// A running program's file cannot be opened for writing (ETXTBSY), yet the
// copy replaces it.
TEST_F(CopyFileTest, ReplacesAProgramWhileItRuns) {
  const std::string program = dir_ / "running_probe";
  fs::copy_file(SCOVADOC_INSTANCE_PROBE, program);
  test::ChildProcess child;
  ASSERT_TRUE(child.Start({program}, {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", dir_.path().string()}}));
  // Waits until /proc/<pid>/exe points at the copied file; readlink adds no NUL, hence the
  // length-limited string.
  ASSERT_TRUE(test::WaitUntil([&] {
    const std::string exe = "/proc/" + std::to_string(child.Pid()) + "/exe";
    char target[4096];
    const ssize_t n = ::readlink(exe.c_str(), target, sizeof target);
    return n > 0 && std::string(target, static_cast<size_t>(n)) == program;
  }));
  // Confirms the file is busy: a plain open for writing fails with ETXTBSY.
  ASSERT_LT(::open(program.c_str(), O_WRONLY | O_CLOEXEC), 0);
  EXPECT_EQ(errno, ETXTBSY);

  ASSERT_TRUE(CopyFileWithProgress(SCOVADOC_ARGV_RECORDER, program, true));
  EXPECT_EQ(test::ReadFile(program), test::ReadFile(SCOVADOC_ARGV_RECORDER));
  // The copy succeeded and the running child was not disturbed.
  EXPECT_TRUE(child.Running());
}

// The whole update with real processes: a probe built in two versions.
class InstallPendingUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // program_ starts as version 1, and pending_, the marked name beside it, as version 2.
    fs::copy_file(SCOVADOC_UPDATE_PROBE_V1, program_);
    fs::copy_file(SCOVADOC_UPDATE_PROBE_V2, pending_);
  }

  // Runs `path` with the arguments to its end; the probe's log.
  std::string Run(const std::string& path) {
    test::ChildProcess child;
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), arguments_.begin(), arguments_.end());
    // PROBE_LOG tells the probe where to write its log.
    EXPECT_TRUE(child.Start(argv, {{"PROBE_LOG", log_}}));
    const int status = child.Wait();
    // A signal or a non-zero exit fails the test, but the log is still returned.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return test::ReadFile(log_);
  }

  // The log a probe writes: its version, its own path, each argument, then "end".
  std::string Expected(int version, const std::string& exe) const {
    std::string text = "version " + std::to_string(version) + "\nexe " + exe + "\n";
    for (const std::string& a : escapedArguments_) text += "arg " + a + "\n";
    return text + "end\n";
  }

  test::TempDir dir_;
  std::string program_ = dir_ / "app";
  std::string pending_ = dir_ / "app__DK_NewAgg";
  std::string log_ = dir_ / "log.txt";
  // Spaces, quotes, an apostrophe, a shell substitution, an empty string and a line break must
  // each reach the restarted program unchanged, as one argument.
  const std::vector<std::string> arguments_ = {"/a folder/with spaces", "say \"hi\"", "it's",
                                               "$(touch pwned)",        "",           "two\nlines"};
  // The probe logs a line break as \n, so that argument is written escaped here.
  const std::vector<std::string> escapedArguments_ = {"/a folder/with spaces", "say \"hi\"", "it's",
                                                      "$(touch pwned)",        "",           "two\\nlines"};
};

TEST_F(InstallPendingUpdateTest, ANewerCopyReplacesTheProgramWhichGoesOnWithTheSameArguments) {
  SetModificationTime(program_, 1'600'000'000);
  // The copy is newer by just one nanosecond, so the comparison must use full precision.
  SetModificationTime(pending_, 1'600'000'000, 1);
  // Version 2 running under the program's own path shows the copy was installed and started as the
  // program.
  EXPECT_EQ(Run(program_), Expected(2, program_));
  EXPECT_FALSE(fs::exists(pending_));
  EXPECT_EQ(test::ReadFile(program_), test::ReadFile(SCOVADOC_UPDATE_PROBE_V2));
  // The installed file keeps the copy's run bits and modification time.
  EXPECT_EQ(Mode(program_) & 0111, 0111u);
  EXPECT_EQ(ModificationTime(program_).tv_sec, 1'600'000'000);
  EXPECT_EQ(ModificationTime(program_).tv_nsec, 1);
  // No pwned file exists, so no argument was run as a command.
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  // Only app and log.txt remain.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

TEST_F(InstallPendingUpdateTest, AnOlderOrEqualCopyIsDeleted) {
  // With the program at 1 ns, a copy at 0 ns is older and a copy at 1 ns is equal; both are
  // deleted and version 1 runs.
  for (long nanoseconds : {0L, 1L}) {
    // A fresh copy is needed each round, because the previous run deleted it.
    fs::copy_file(SCOVADOC_UPDATE_PROBE_V2, pending_, fs::copy_options::overwrite_existing);
    SetModificationTime(program_, 1'600'000'000, 1);
    SetModificationTime(pending_, 1'600'000'000, nanoseconds);
    // Removes the old log so this round's result stands alone.
    fs::remove(log_);
    EXPECT_EQ(Run(program_), Expected(1, program_));
    EXPECT_FALSE(fs::exists(pending_));
    EXPECT_EQ(test::ReadFile(program_), test::ReadFile(SCOVADOC_UPDATE_PROBE_V1));
  }
}

TEST_F(InstallPendingUpdateTest, WithoutACopyTheProgramStartsAtOnce) {
  fs::remove(pending_);
  EXPECT_EQ(Run(program_), Expected(1, program_));
}

TEST_F(InstallPendingUpdateTest, TheCopyStartedByItselfCreatesTheProgram) {
  fs::remove(program_);
  // Started under the marked name with no program beside it, the copy creates app and then runs as
  // app.
  EXPECT_EQ(Run(pending_), Expected(2, program_));
  EXPECT_FALSE(fs::exists(pending_));
  EXPECT_EQ(test::ReadFile(program_), test::ReadFile(SCOVADOC_UPDATE_PROBE_V2));
}

// When the copy cannot be installed, it says so and goes on as the program.
TEST_F(InstallPendingUpdateTest, ACopyThatCannotBeInstalledRunsAsItselfAfterItsMessage) {
  fs::remove(program_);
  test::WriteFile(program_ + "/occupied", "a folder where the program should be");
  // The message is logged first, then the copy runs as itself under its marked name.
  EXPECT_EQ(Run(pending_), "message Errore da: \"scovadoc\" | Errore durante la scrittura/copia del file " + program_ +
                               "\n" + Expected(2, pending_));
  EXPECT_TRUE(fs::exists(pending_));
  // The app folder, the copy and the log: three entries and nothing more.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);
}

TEST_F(InstallPendingUpdateTest, AMarkedFolderDoesNotMakeTheProgramACopy) {
  const std::string folder = dir_ / "x__DK_NewAgg";
  fs::create_directory(folder);
  const std::string inside = folder + "/app";
  fs::copy_file(SCOVADOC_UPDATE_PROBE_V1, inside);
  // The marker in the folder name does not count: the program runs as version 1 from its own path,
  // and nothing is created under a folder named x.
  EXPECT_EQ(Run(inside), Expected(1, inside));
  EXPECT_FALSE(fs::exists(dir_ / "x/app"));
}

}  // namespace
}  // namespace scovadoc
