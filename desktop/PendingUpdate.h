// Pending update: a newer copy of the executable placed beside it under a marked
// name replaces it at the next start.
#pragma once

#include <string>

namespace scovadoc {

inline constexpr const char* kPendingUpdateMarker = "__DK_NewAgg";

// folder + name without extension + "__DK_NewAgg" + extension; an empty path
// stands for the running executable. /opt/x/scovadoc gives /opt/x/scovadoc__DK_NewAgg.
std::string PendingUpdateName(const std::string& executablePath = {});

// The path with the first "__DK_NewAgg" removed; an empty path stands for the
// running executable.
std::string PlainExecutableName(const std::string& executablePath = {});

}  // namespace scovadoc
