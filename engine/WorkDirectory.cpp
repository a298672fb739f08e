/*
 * Builds and checks the per-user work folder once, under std::call_once, so threads that ask first
 * at the same time all get one result.
 */
#include "WorkDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "StartupEnvironment.h"

namespace scovadoc {
namespace {

struct State {
  std::string path;
  bool usable = false;
};

State& Folder() {
  static State state;
  static std::once_flag once;
  std::call_once(once, [] {
    state.path = TempFolder() + "scovadoc-" + std::to_string(::getuid()) + "/";
    ::mkdir(state.path.c_str(), 0700);
    struct stat st {};
    // lstat: a link planted under our name is refused, never followed.
    if (::lstat(state.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return;
    // Group or other permission bits on a folder the user owns are removed instead of making the
    // folder unusable.
    if ((st.st_mode & 077) != 0 && ::chmod(state.path.c_str(), 0700) != 0) return;
    state.usable = ::access(state.path.c_str(), W_OK | X_OK) == 0;
  });
  return state;
}

}  // namespace

void InitWorkDirectory() { Folder(); }
const std::string& WorkDirectory() { return Folder().path; }
bool WorkDirectoryUsable() { return Folder().usable; }

}  // namespace scovadoc
