// Writing a whole file at once: the text goes to a temporary file beside the
// target, which is then renamed over it, so the target is never half-written.
#pragma once

#include <sys/types.h>

#include <string>

namespace scovadoc {

// Writes `content` to `path` with permission bits `mode`, creating the missing
// folders of the path (0755 each). False with a reason in `error` on failure;
// the old file, if any, is then left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode, std::string& error);

}  // namespace scovadoc
