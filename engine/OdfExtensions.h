// The extensions handled as ODF packages, and the test for them.
#pragma once

#include <string>
#include <vector>

namespace scovadoc {

// ".odt", ".ods", ".ott", ".odm", ".oth", ".ots", ".odg", ".otg", ".odp", ".otp",
// ".odf", in this order (the window offers them in the same order).
const std::vector<std::string>& OdfExtensions();

// True when the ASCII lower-case extension of the path is one of them.
bool IsOdfFile(const std::string& path);

}  // namespace scovadoc
