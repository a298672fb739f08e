/*
 * Lists the ODF package extensions in a fixed order and tests a path's extension against them,
 * ignoring ASCII case, so "Report.ODT" matches.
 */
#include "OdfExtensions.h"

#include <algorithm>

#include "ProgramPaths.h"
#include "Utf8.h"

namespace scovadoc {

const std::vector<std::string>& OdfExtensions() {
  // Built on the first call; later calls return the same vector.
  static const std::vector<std::string> extensions = {".odt", ".ods", ".ott", ".odm", ".oth", ".ots",
                                                      ".odg", ".otg", ".odp", ".otp", ".odf"};
  return extensions;
}

bool IsOdfFile(const std::string& path) {
  const std::string ext = AsciiLower(ExtensionOf(path));
  const auto& list = OdfExtensions();
  return std::find(list.begin(), list.end(), ext) != list.end();
}

}  // namespace scovadoc
