// The running processes, read from /proc: what the single-instance guard and
// shell integration look at to see whether a program runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scovadoc {

// One running process. Fields that cannot be read (another user's process, a
// kernel thread) stay empty or 0.
struct ProcessRecord {
  pid_t ProcessId = 0;
  // File name of the process image, without folder.
  std::string ExecutableName;
  // Full path of the process image; "" when /proc/PID/exe cannot be read.
  std::string FullPath;
  // Resident set size in bytes (VmRSS); 0 when not readable.
  uint64_t WorkingSet = 0;
  // Version resources do not exist on Linux: always "".
  std::string FileDescription;
  std::string CompanyName;
  // Real user id of the process; (uid_t)-1 when not readable.
  uid_t UserId = static_cast<uid_t>(-1);
};

// Every process of the system, in process-id order. Each call reads afresh.
std::vector<ProcessRecord> ListProcesses();

// One entry of a by-name lookup.
struct TInfoProcessoClass {
  std::string ProcessIdText;  // the process id in decimal, the entry's key
  int32_t ProcessId = 0;
  std::string ExecutableName;
  std::string ExecutableNameLower;
  uid_t UserId = static_cast<uid_t>(-1);
};

// The processes whose executable file name equals the file name of
// `executablePath` (a path or a bare name); every process when it is empty.
// File names are compared exactly: on Linux "Scovadoc" and "scovadoc" are two
// different programs.
std::vector<TInfoProcessoClass> ListProcessesByName(const std::string& executablePath);

}  // namespace scovadoc
