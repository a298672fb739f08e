// Shows a folder, or a file selected in its folder, in the user's file manager.
#pragma once

#include <string>

namespace scovadoc {

// A file is selected through the freedesktop FileManager1 D-Bus interface; a
// folder, or a desktop without that interface, is opened as a folder. A path
// whose folder does not exist does nothing.
void OpenFolder(const std::string& path);

}  // namespace scovadoc
