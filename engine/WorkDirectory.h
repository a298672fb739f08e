// The engine's private folder for work files: $TMPDIR/scovadoc-<uid>/, mode 0700
// and owned by the user, so that no other user can plant or redirect a work file.
#pragma once

#include <string>

namespace scovadoc {

// Creates the folder (once, at start, on the main thread) and checks it. A
// failure is not reported here: WorkDirectoryUsable() stays false and every
// search that needs a work file then fails with code 2.
void InitWorkDirectory();

// The folder with a trailing "/", computed on first use when InitWorkDirectory
// was not called.
const std::string& WorkDirectory();
bool WorkDirectoryUsable();

}  // namespace scovadoc
