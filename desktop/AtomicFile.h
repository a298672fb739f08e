// Files the program rewrites (settings, exports, saved lists, launchers) are
// written to a temporary file beside the target and renamed over it, so that a
// crash never leaves a half-written file and a failed write leaves the old one
// as it was.
#pragma once

#include <sys/types.h>

#include <string>

namespace scovadoc {

// Writes `content` to `path` with permission bits `mode`, creating the missing
// folders of the path (0755 each). False with a reason in `error` on failure;
// the old file, if any, is then left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode, std::string& error);

// The same for a file the user saves: an existing file keeps its permission
// bits, a new one gets the usual ones (0666 less the umask), and an existing
// file the user may not write, or that is not a plain file, is refused. The
// reason names the file.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

}  // namespace scovadoc
