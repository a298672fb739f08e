#include "ProcessList.h"

#include "AsciiText.h"
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>

#include "ProgramPaths.h"

namespace scovadoc {
namespace {

bool ParsePid(const char* name, pid_t& pid) {
  if (!*name) return false;
  long value = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > INT_MAX) return false;
  }
  pid = static_cast<pid_t>(value);
  return true;
}

std::string ReadLink(const std::string& path) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return {};
  std::string target(buf, static_cast<size_t>(n));
  // The kernel marks an image whose file was replaced or removed while it runs
  // (as a pending update does); the process is still that program.
  static const std::string deleted = " (deleted)";
  if (target.size() > deleted.size() && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
    target.erase(target.size() - deleted.size());
  return target;
}

// argv[0] from the NUL-separated command line.
std::string FirstCommandWord(const std::string& procDir) {
  std::ifstream in(procDir + "/cmdline", std::ios::binary);
  std::string first;
  std::getline(in, first, '\0');
  return first;
}

void ReadStatus(const std::string& procDir, ProcessRecord& record) {
  std::ifstream in(procDir + "/status");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "Uid:") {
      unsigned long uid = 0;
      if (fields >> uid) record.UserId = static_cast<uid_t>(uid);
    } else if (key == "VmRSS:") {
      uint64_t kib = 0;
      if (fields >> kib) record.WorkingSet = kib * 1024;
    }
  }
}

}  // namespace

std::vector<ProcessRecord> ListProcesses() {
  std::vector<ProcessRecord> records;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) return records;
  while (const dirent* entry = ::readdir(proc.get())) {
    ProcessRecord record;
    if (!ParsePid(entry->d_name, record.ProcessId)) continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    record.FullPath = ReadLink(dir + "/exe");
    // /proc/PID/comm would be cut to 15 characters, so the name comes from the
    // image path or, when that is not readable, from the command line.
    record.ExecutableName = FileNamePart(record.FullPath.empty() ? FirstCommandWord(dir) : record.FullPath);
    ReadStatus(dir, record);
    // A process that ended while being read leaves no status: it is gone.
    if (record.UserId == static_cast<uid_t>(-1) && record.FullPath.empty() && record.ExecutableName.empty()) continue;
    records.push_back(std::move(record));
  }
  std::sort(records.begin(), records.end(),
            [](const ProcessRecord& a, const ProcessRecord& b) { return a.ProcessId < b.ProcessId; });
  return records;
}

std::vector<TInfoProcessoClass> ListProcessesByName(const std::string& executablePath) {
  const std::string name = FileNamePart(executablePath);
  std::vector<TInfoProcessoClass> entries;
  for (const ProcessRecord& record : ListProcesses()) {
    if (!name.empty() && record.ExecutableName != name) continue;
    TInfoProcessoClass entry;
    entry.ProcessIdText = std::to_string(record.ProcessId);
    entry.ProcessId = record.ProcessId;
    entry.ExecutableName = record.ExecutableName;
    entry.ExecutableNameLower = AsciiLower(record.ExecutableName);
    entry.UserId = record.UserId;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace scovadoc
