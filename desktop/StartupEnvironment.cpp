/*
 * Works out once at start who runs the program and where: client-site mode, the maker account, the
 * development build, the temporary folder and an optional network lock file.
 * InitStartupEnvironment writes all of it into the file-wide env record and the accessors only
 * read it, so before initialisation they report empty or false values. DoneStartupEnvironment
 * undoes the one side effect, the lock file, at exit.
 */
#include "StartupEnvironment.h"

#include "AsciiText.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "PendingUpdate.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"

namespace scovadoc {
namespace {

// Written by InitStartupEnvironment on the main thread before any other thread
// starts; read-only afterwards.
struct Environment {
  std::string loginName, loginNameUpper, tempFolder, networkLockFile;
  // initialised turns true only after the temporary folder check has passed.
  bool siteMode = false, makerMode = false, developmentBuild = false, initialised = false;
};
Environment env;

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string EnvironmentValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string DefaultTempFolder() {
  std::string dir = EnvironmentValue("TMPDIR");
  if (dir.empty()) dir = "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

// A folder on a network file system stands for the client site's network share.
bool OnNetworkFileSystem(const std::string& folder) {
  struct statfs fs {};
  if (folder.empty() || ::statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x564C:      // NCP
      return true;
    default:
      return false;
  }
}

}  // namespace

const std::string& LoginName() { return env.loginName; }
const std::string& LoginNameUpper() { return env.loginNameUpper; }
bool SiteMode() { return env.siteMode; }
bool MakerMode() { return env.makerMode; }
bool MakerOffSite() { return env.makerMode && !env.siteMode; }
bool DevelopmentBuild() { return env.developmentBuild; }
bool ProgramInitialised() { return env.initialised; }
const std::string& NetworkLockFile() { return env.networkLockFile; }

std::string TempFolder() { return env.tempFolder.empty() ? DefaultTempFolder() : env.tempFolder; }

std::string InitStartupEnvironment(const ProgramSettings& settings) {
  std::string driveR = settings.Get("site.drive_r");
  if (!driveR.empty() && driveR.back() != '/') driveR += '/';
  // Site mode is decided first because the maker test below picks both its setting and its
  // comparison from it.
  env.siteMode = !driveR.empty() && IsFolder(driveR + "App");

  env.loginName = EnvironmentValue("USER");
  if (env.loginName.empty()) env.loginName = EnvironmentValue("USERNAME");
  env.loginNameUpper = AsciiUpper(env.loginName);

  if (env.siteMode) {
    const std::string account = settings.Get("maker.account_site");
    // On site the account compares case-insensitively through ASCII upper case; off site the login
    // name must match exactly.
    env.makerMode = !account.empty() && env.loginNameUpper == AsciiUpper(account);
  } else {
    const std::string account = settings.Get("maker.account");
    env.makerMode = !account.empty() && env.loginName == account;
  }

  const std::string devFolder = AsciiUpper(settings.Get("maker.development_folder"));
  // A substring match on the upper-cased executable path, so the development folder may appear
  // anywhere in it.
  env.developmentBuild = !devFolder.empty() && AsciiUpper(ExecutablePath()).find(devFolder) != std::string::npos;

  env.tempFolder = DefaultTempFolder();
  // The folder needs write and search permission to hold new files; on failure the message is
  // returned and initialised stays false.
  if (!IsFolder(env.tempFolder) || ::access(env.tempFolder.c_str(), W_OK | X_OK) != 0) return kTempFolderMessage;

  env.initialised = true;

  env.networkLockFile.clear();
  if (env.siteMode && OnNetworkFileSystem(ProgramFolder())) {
    const std::string lock = PlainExecutableName() + "._LckExeNet_" + env.loginNameUpper;
    // O_NOFOLLOW refuses a symbolic link as the last path component and O_TRUNC empties an
    // existing file; the descriptor is closed at once since nothing is written.
    int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      ::close(fd);
      // The name is kept only when the open succeeded, so DoneStartupEnvironment removes only a
      // file this call created or truncated.
      env.networkLockFile = lock;
    }
  }
  return {};
}

void DoneStartupEnvironment(bool anotherInstanceRunning) {
  if (!env.networkLockFile.empty() && !anotherInstanceRunning) ::unlink(env.networkLockFile.c_str());
}

}  // namespace scovadoc
