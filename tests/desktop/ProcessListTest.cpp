/*
 * Checks the process listing against the test binary itself and against probe programs it starts.
 * The full list must come sorted by process id. The lookup by name must match whole executable
 * file names, case-sensitively, and an empty name must match every process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "ChildProcess.h"
#include "ProcessList.h"
#include "ProgramPaths.h"
#include "TestSupport.h"

namespace scovadoc {
namespace {

namespace fs = std::filesystem;

TEST(ProcessList, ListsThisProcessWithItsImageMemoryAndUser) {
  const auto records = ListProcesses();
  ASSERT_TRUE(std::is_sorted(records.begin(), records.end(),
                             [](const ProcessRecord& a, const ProcessRecord& b) { return a.ProcessId < b.ProcessId; }));
  auto self =
      std::find_if(records.begin(), records.end(), [](const ProcessRecord& r) { return r.ProcessId == ::getpid(); });
  ASSERT_NE(self, records.end());
  // The test binary's own entry must carry its full path, its base name, a nonzero working set and
  // the real user id, while the description and company fields stay empty here.
  EXPECT_EQ(self->FullPath, ExecutablePath());
  EXPECT_EQ(self->ExecutableName, FileNamePart(ExecutablePath()));
  EXPECT_GT(self->WorkingSet, 0u);
  EXPECT_EQ(self->UserId, ::getuid());
  EXPECT_EQ(self->FileDescription, "");
  EXPECT_EQ(self->CompanyName, "");
}

// /proc/PID/comm keeps 15 characters; the lookup must see the whole file name,
// also after the program's file was replaced while it runs.
TEST(ProcessList, FindsALongNamedProgramByItsWholeNameEvenAfterItsFileWasReplaced) {
  test::TempDir dir;
  const std::string name = "scovadoc_probe_with_a_rather_long_name";
  const std::string program = dir / name;
  fs::copy_file(SCOVADOC_INSTANCE_PROBE, program);
  test::ChildProcess child;
  // The probe waits for raise requests until it is stopped.
  ASSERT_TRUE(child.Start({program}, {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", dir.path().string()}}));
  // The wait uses the full path and the lookups below use the bare name, so both forms must find
  // the same single probe.
  ASSERT_TRUE(test::WaitUntil([&] { return ListProcessesByName(program).size() == 1; }));

  auto entries = ListProcessesByName(name);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].ProcessId, child.Pid());
  EXPECT_EQ(entries[0].ProcessIdText, std::to_string(child.Pid()));
  EXPECT_EQ(entries[0].ExecutableName, name);
  EXPECT_EQ(entries[0].ExecutableNameLower, name);
  EXPECT_EQ(entries[0].UserId, ::getuid());

  // Replacing the file under the running probe shows that the match does not depend on which file
  // now lies at that path.
  fs::remove(program);
  fs::copy_file(SCOVADOC_ARGV_RECORDER, program);
  EXPECT_EQ(ListProcessesByName(name).size(), 1u);
  // File names differ in case on Linux: another program.
  EXPECT_TRUE(ListProcessesByName("SCOVADOC_PROBE_WITH_A_RATHER_LONG_NAME").empty());
  // The first 15 characters alone, which is what the kernel's short name keeps, must not match.
  EXPECT_TRUE(ListProcessesByName(name.substr(0, 15)).empty());
}

TEST(ProcessList, AnEmptyNameListsEveryProcess) {
  const auto all = ListProcessesByName("");
  EXPECT_TRUE(
      std::any_of(all.begin(), all.end(), [](const TInfoProcessoClass& e) { return e.ProcessId == ::getpid(); }));
  // Process 1 must be listed as well as this one.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const TInfoProcessoClass& e) { return e.ProcessId == 1; }));
}

}  // namespace
}  // namespace scovadoc
