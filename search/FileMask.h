// File-name masks: "*" any run of characters (also none), "?" exactly one
// character; letter case of ASCII letters is ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scovadoc {

bool MatchesMask(std::string_view name, std::string_view mask);

// The masks of a ";"-separated list, empty ones left out.
std::vector<std::string> SplitMaskList(std::string_view masks);

}  // namespace scovadoc
