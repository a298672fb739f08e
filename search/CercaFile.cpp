/*
 * Walks the start directories by descriptor and collects the files whose names match a mask.
 * Search splits the masks and the start list and hands each opened start directory to Walk, which
 * lists and sorts one folder, reports its files, then recurses into its real sub-folders through
 * DirectoryEntered. DirectoryAccepted is shared: a folder's files are reported only while it is
 * true, and each DirectoryEntered call resets it, so a folder's files must be handled before its
 * sub-folders. EntrySeen lets the front end run, where StopRequested may be set.
 */
#include "CercaFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "FileMask.h"
#include "TimeTexts.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

struct DirCloser {
  DIR* dir;
  ~DirCloser() {
    if (dir) ::closedir(dir);
  }
};

bool IsInside(const std::string& child, const std::string& parent) {
  // "/a/bc" is not inside "/a/b": the next character must be "/". Under "/" every other absolute
  // path lies.
  if (parent == "/") return child.size() > 1 && child[0] == '/';
  return child.size() > parent.size() && child.compare(0, parent.size(), parent) == 0 && child[parent.size()] == '/';
}

TMyDirInfoClass RecordOf(const struct stat& st, const std::string& name) {
  TMyDirInfoClass r;
  r.Time = PackDateTime(FromUnixTime(st.st_mtim.tv_sec));
  r.Size = st.st_size;
  r.Attr = st.st_mode;
  r.Name = name;
  return r;
}

}  // namespace

std::vector<std::string> TNewCercaFile::StartDirectoryList(const std::string& text, bool subDirectories) {
  std::vector<std::string> taken;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    start = end + 1;
    piece.erase(0, piece.find_first_not_of(' '));
    piece.erase(piece.find_last_not_of(' ') + 1);
    if (piece.empty()) continue;
    std::error_code ec;
    std::string dir = std::filesystem::absolute(piece, ec).lexically_normal().string();
    // When the path cannot be made absolute, the trimmed text is kept as written.
    if (ec) dir = piece;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    bool drop = false;
    // With sub-directories, "/a/b;/a" keeps only "/a": "/a/b" is taken first, then removed when
    // "/a" contains it; "/a;/a/b" drops "/a/b" on arrival.
    for (const std::string& t : taken) drop = drop || t == dir || (subDirectories && IsInside(dir, t));
    if (drop) continue;
    if (subDirectories)
      taken.erase(std::remove_if(taken.begin(), taken.end(), [&](const std::string& t) { return IsInside(t, dir); }),
                  taken.end());
    taken.push_back(dir);
  }
  return taken;
}

void TNewCercaFile::Search() {
  masks_ = SplitMaskList(Masks);
  if (masks_.empty()) return;
  const std::vector<std::string> starts = StartDirectoryList(StartDirectories, SearchSubDirectories);
  lastRefresh_ = std::chrono::steady_clock::now();
  entryCounter_ = 0;
  for (const std::string& dir : starts) {
    if (StopRequested) return;
    DirectoryAccepted = true;  // each start directory begins with its own exclusion state
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      Notify(TInfoFileTrov::kDirectoryUnreadable, dir, nullptr);
      continue;
    }
    Walk(dir, fd);  // takes the descriptor
  }
}

void TNewCercaFile::Walk(const std::string& dir, int dirFd) {
  // Once opened, the DIR owns dirFd and closedir closes it when this folder's walk ends; until
  // then dirFd serves fstatat and openat, so one descriptor stays open per depth level.
  DirCloser closer{::fdopendir(dirFd)};
  if (!closer.dir) {
    ::close(dirFd);
    Notify(TInfoFileTrov::kDirectoryUnreadable, dir, nullptr);
    return;
  }
  struct Entry {
    std::string name;
    unsigned char type;
  };
  std::vector<Entry> entries;
  // readdir returns null both at the end and on failure; only errno, cleared first, tells them
  // apart.
  errno = 0;
  while (struct dirent* e = ::readdir(closer.dir)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
    entries.push_back({e->d_name, e->d_type});
  }
  if (errno != 0) Notify(TInfoFileTrov::kDirectoryUnreadable, dir, nullptr);
  // A stable order, whatever the file system returns: the walk is repeatable.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

  const std::string prefix = dir == "/" ? "/" : dir + "/";
  std::vector<std::string> subDirectories;
  for (const Entry& e : entries) {
    if (StopRequested) return;
    EntrySeen();
    bool isDirectory = e.type == DT_DIR;
    bool isLink = e.type == DT_LNK;
    struct stat st {};
    bool haveStat = false;
    // The entry type is taken as given except for links and unknown types, which are looked up
    // without following; a link is then followed to learn whether it leads to a folder.
    if (e.type == DT_UNKNOWN || isLink) {
      if (::fstatat(dirFd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        isLink = S_ISLNK(st.st_mode);
        isDirectory = S_ISDIR(st.st_mode);
        haveStat = !isLink;
      }
      // A link to a folder is a folder entry, but it is never entered.
      if (isLink && ::fstatat(dirFd, e.name.c_str(), &st, 0) == 0) {
        isDirectory = S_ISDIR(st.st_mode);
        haveStat = true;
      }
    }
    if (isDirectory) {
      if (!isLink) subDirectories.push_back(e.name);
      continue;
    }
    bool matches = false;
    for (const std::string& mask : masks_) matches = matches || MatchesMask(e.name, mask);
    // Files of an excluded folder are not reported, but its sub-folders are still walked.
    if (!matches || !DirectoryAccepted) continue;
    // The file's own entry: size and time of what a link points to, or of the
    // link itself when it leads nowhere.
    if (!haveStat && ::fstatat(dirFd, e.name.c_str(), &st, 0) != 0) ::fstatat(dirFd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    FileFound(prefix + e.name, RecordOf(st, e.name));
  }
  if (!SearchSubDirectories) return;
  for (const std::string& name : subDirectories) {
    const std::string path = prefix + name;
    if (!DirectoryEntered(path)) return;
    // O_NOFOLLOW makes the open fail when the name is a link at open time.
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (DirectoryAccepted) Notify(TInfoFileTrov::kDirectoryUnreadable, path, nullptr);
      continue;
    }
    Walk(path, fd);
    if (StopRequested) return;
  }
}

bool TNewCercaFile::DirectoryEntered(const std::string& path) {
  if (StopRequested) return false;
  DirectoryAccepted = true;
  for (const std::string& name : ExcludedNames) {
    // A folder is excluded when "/" plus an excluded name occurs anywhere in its path, so folders
    // below an excluded one are excluded too.
    if (path.find("/" + name) != std::string::npos) {
      DirectoryAccepted = false;
      break;
    }
  }
  if (DirectoryAccepted) Notify(TInfoFileTrov::kDirectoryEntered, path, nullptr);
  return true;
}

void TNewCercaFile::EntrySeen() {
  // Every 50th entry, and at most every 2 seconds, the front end gets its turn.
  if (++entryCounter_ < 50) return;
  entryCounter_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastRefresh_ >= std::chrono::seconds(2)) {
    lastRefresh_ = now;
    ProcessPendingEvents();
  }
}

void TNewCercaFile::FileFound(const std::string& path, const TMyDirInfoClass& record) {
  if (StopRequested) return;
  // The record pointer refers to the walker's local copy; FileList->Add copies it, and handlers
  // may read it only during the call.
  Notify(TInfoFileTrov::kFileFound, path, RecordFileInfo ? &record : nullptr);
  if (FileList) FileList->Add(path, RecordFileInfo ? &record : nullptr);
}

void TNewCercaFile::Notify(int32_t kind, const std::string& text, const TMyDirInfoClass* info) {
  if (!OnNotify) return;
  TInfoFileTrov n;
  n.Kind = kind;
  n.Text = text;
  n.Info = info;
  OnNotify(n);
}

}  // namespace scovadoc
