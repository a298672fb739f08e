// Where the running program lives and what it is called.
#pragma once

#include <string>

namespace scovadoc {

// "The executable's name without extension": the window and the command-line
// tool share it, so work files, settings and captions carry one name.
inline constexpr const char* kProgramName = "scovadoc";

// Full path of the running executable (from /proc/self/exe); empty when unknown.
std::string ExecutablePath();

// Folder of the running executable, with a trailing "/".
std::string ProgramFolder();

// The file-name part of a path: everything after the last "/".
std::string FileNamePart(const std::string& path);

// The folder part of a path, with its trailing "/" ("" when the path has none).
std::string FolderPart(const std::string& path);

// The file name without folder and without its last extension.
std::string BaseNameWithoutExtension(const std::string& path);

// The extension of the file-name part, dot included ("" when there is none).
std::string ExtensionOf(const std::string& path);

}  // namespace scovadoc
