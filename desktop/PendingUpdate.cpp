#include "PendingUpdate.h"

#include "ProgramPaths.h"

namespace scovadoc {

std::string PendingUpdateName(const std::string& executablePath) {
  const std::string path = executablePath.empty() ? ExecutablePath() : executablePath;
  return FolderPart(path) + BaseNameWithoutExtension(path) + kPendingUpdateMarker + ExtensionOf(path);
}

std::string PlainExecutableName(const std::string& executablePath) {
  std::string path = executablePath.empty() ? ExecutablePath() : executablePath;
  if (auto at = path.find(kPendingUpdateMarker); at != std::string::npos)
    path.erase(at, std::char_traits<char>::length(kPendingUpdateMarker));
  return path;
}

}  // namespace scovadoc
