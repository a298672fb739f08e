// TNewCercaFile: the directory walker that collects the candidate files of a
// search run. It walks each start directory, files before sub-directories and
// depth first, reports the files whose names match a mask, skips the sub-trees
// of excluded names, lets the front end process its events now and then, and
// stops at its next callback once StopRequested is set.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CandidateList.h"
#include "FileRecord.h"

namespace scovadoc {

class TNewCercaFile {
 public:
  CandidateList* FileList = nullptr;  // receives the found files; owned by the caller
  std::string StartDirectories;       // separated by ";"
  std::string Masks;                  // separated by ";"
  bool SearchSubDirectories = true;
  bool RecordFileInfo = false;  // attach a file record to each file and each kind-0 notification
  // Set by the stop button (main thread, inside ProcessPendingEvents called from
  // the walk); the walk notices it at its next callback.
  std::atomic<bool> StopRequested{false};
  bool DirectoryAccepted = true;        // the folder last entered is not excluded
  std::set<std::string> ExcludedNames;  // folder names whose sub-trees are skipped
  std::function<void(const TInfoFileTrov&)> OnNotify;

  // Walks every start directory. Returns at once when the start directories or
  // the masks are empty or blank, or when no start directory is left after
  // normalisation (a list of empty entries walks nothing).
  void Search();

  // The start directories the walk would take: blanks trimmed, normalised,
  // absolute, without a trailing "/"; duplicates dropped and, with
  // sub-directories searched, directories inside another one dropped.
  static std::vector<std::string> StartDirectoryList(const std::string& text, bool subDirectories);

 private:
  std::vector<std::string> masks_;
  std::chrono::steady_clock::time_point lastRefresh_;
  int entryCounter_ = 0;

  void Walk(const std::string& dir, int dirFd);
  bool DirectoryEntered(const std::string& path);
  void EntrySeen();
  void FileFound(const std::string& path, const TMyDirInfoClass& record);
  void Notify(int32_t kind, const std::string& text, const TMyDirInfoClass* info);
};

}  // namespace scovadoc
