/*
 * Makes the files that put the program into folder context menus and desktop menus, and works out
 * the paths involved. ContextMenuFiles builds the text of three file-manager entries (a
 * desktop-entry service menu, an sh script and an action file), and WriteContextMenuEntries writes
 * or unlinks each in turn; CreateShortcut writes a launcher into the folder ShortcutFolder picks.
 * Text is quoted in layers: ShellQuote for sh words, DesktopExecArgument for an Exec argument,
 * DesktopEntryValue for the key-file escapes. Text with control characters is refused, since a
 * line break would start a new key.
 */
#include "ShellIntegration.h"

#include "AsciiText.h"
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "AtomicFile.h"
#include "PendingUpdate.h"
#include "ProcessList.h"
#include "ProgramPaths.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

constexpr const char* kMenuLabel = "Scovadoc";

// Bytes below 0x20 and DEL count, so a newline, tab or carriage return in a path or name makes the
// callers give up.
bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Uses $HOME, else the password entry of the current user; trailing slashes are cut, so
// "/home/u//" gives "/home/u" while "/" stays "/".
std::string HomeFolder() {
  std::string home = EnvironmentValue("HOME");
  if (home.empty())
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) home = entry->pw_dir;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback under the home folder. No trailing "/".
std::string XdgFolder(const char* variable, const char* underHome) {
  std::string folder = EnvironmentValue(variable);
  // A relative value is ignored, as the XDG base folder rules require.
  if (folder.empty() || folder[0] != '/') folder = HomeFolder() + underHome;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// XDG_DESKTOP_DIR from user-dirs.dirs: "$HOME/yyy" or "/yyy", with \ escapes.
std::string DesktopFolder() {
  std::ifstream in(XdgFolder("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=";
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    // Only a value wrapped in double quotes is taken; other lines are skipped.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    std::string unescaped;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
      // A backslash keeps the next character, except one right before the closing quote, which is
      // kept itself: "/a\\b" inside the quotes gives "/a\b".
      if (value[i] == '\\' && i + 2 < value.size()) ++i;
      unescaped += value[i];
    }
    // A leading "$HOME" is replaced by the home folder; any other value that is not absolute is
    // skipped, and when no line serves, "$HOME/Desktop" is used.
    if (unescaped.compare(0, 5, "$HOME") == 0)
      unescaped = HomeFolder() + unescaped.substr(5);
    else if (unescaped.empty() || unescaped[0] != '/')
      continue;
    return unescaped;
  }
  return HomeFolder() + "/Desktop";
}

// Both "\" and "/" separate folders, and only the last extension goes: "C:\Prog\scovadoc.exe"
// gives "scovadoc".
std::string WindowsKeyName(const std::string& executablePath) {
  const auto cut = executablePath.find_last_of("\\/");
  std::string name = cut == std::string::npos ? executablePath : executablePath.substr(cut + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// -1 marks a character that is not a hex digit, which makes the URI decoding give up.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DolphinServiceMenu(const std::string& program) {
  // %f becomes one local path of the selection; the program is quoted so that blanks or "$" in its
  // path keep it one word. The same Exec line serves the entry and its action.
  const std::string exec = "Exec=" + DesktopExecArgument(program) + " %f\n";
  const std::string name = std::string("Name=") + kMenuLabel + "\n";
  // Type=Application keeps the file a valid desktop entry; KIO reads a service
  // menu's MimeType and Actions whatever its type, and NoDisplay keeps it out
  // of application menus.
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += name;
  text += "NoDisplay=true\nTerminal=false\nMimeType=inode/directory;\n";
  text += exec;
  text += "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\nX-KDE-Priority=TopLevel\nActions=scovadoc;\n";
  text += "\n[Desktop Action scovadoc]\n";
  text += name;
  text += exec;
  return text;
}

// Only the first selected path is used: the %% expansion cuts the list at its first newline.
std::string NautilusScript(const std::string& program) {
  // The selection comes as absolute paths, one a line, in the variable, and as
  // arguments (names relative to the current folder). Either way the folder
  // stays one quoted word, and a relative one is made absolute so that it can
  // never be read as an option.
  std::string text =
      "#!/bin/sh\n"
      "# Searches the selected folder with Scovadoc.\n"
      "nl='\n"
      "'\n"
      "folder=${NAUTILUS_SCRIPT_SELECTED_FILE_PATHS%%\"$nl\"*}\n"
      "if [ -z \"$folder\" ] && [ \"$#\" -gt 0 ]; then\n"
      "  folder=$1\n"
      "fi\n"
      "[ -n \"$folder\" ] || exit 0\n"
      "case $folder in\n"
      "  /*) ;;\n"
      "  *) folder=$PWD/$folder ;;\n"
      "esac\n";
  // exec replaces the shell with the program, and ShellQuote keeps its path one word whatever it
  // holds.
  text += "exec " + ShellQuote(program) + " \"$folder\"\n";
  return text;
}

std::string NemoAction(const std::string& program) {
  // Nemo splits Exec like a shell command line (without running a shell) after
  // putting the selection in. A file:// URI holds no quote, backslash or blank,
  // so inside the double quotes of Quote=double it is always one argument,
  // whatever the folder is called.
  std::string text = "[Nemo Action]\nActive=true\n";
  text += std::string("Name=") + kMenuLabel + "\n";
  text += "Comment=Cerca nei documenti di questa cartella\n";
  text += "Exec=" + DesktopEntryValue(ShellQuote(program)) + " %U\n";
  text += "Selection=s\nExtensions=dir;\nQuote=double\n";
  return text;
}

}  // namespace

// The removing file gets its own name, so "scovadoc.reg" and "scovadoc_Togli.reg" can lie side by
// side.
std::string RegistryFileName(const std::string& executablePath, bool remove) {
  return WindowsKeyName(executablePath) + (remove ? "_Togli" : "") + ".reg";
}

// Backslashes are doubled because .reg string values escape them: "C:\A\s.exe" is written
// "C:\\A\\s.exe". With `remove`, "[-" deletes each key instead of making it.
std::string RegistryFileText(const std::string& executablePath, bool remove) {
  const std::string key = WindowsKeyName(executablePath);
  std::string escaped;
  for (char c : executablePath) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  const std::string open = remove ? "[-" : "[";
  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
  text += open + "HKEY_CLASSES_ROOT\\directory\\shell\\" + key + "]\r\n";
  text += "\"Icon\"=\"" + escaped + ",0\"\r\n";
  text += "@=\"Scovadoc\"\r\n\r\n";
  text += open + "HKEY_CLASSES_ROOT\\directory\\shell\\" + key + "\\command]\r\n";
  // The command is the program followed by the clicked folder in double quotes, which the .reg
  // string escapes as \".
  text += "@=\"" + escaped + " \\\"%1\\\"\"\r\n";
  return text;
}

// Example: it's becomes 'it'\''s', one word for sh whatever the text holds.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string DesktopExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    else if (c == '%')
      quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return DesktopEntryValue(quoted);
}

std::string DesktopEntryValue(const std::string& text) {
  std::string value;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      // Only a leading blank becomes \s, because a key file drops blanks at the start of a value;
      // inner blanks stay as they are.
      case ' ': value += i == 0 ? "\\s" : " "; break;
      default: value += c;
    }
  }
  return value;
}

std::string XdgDataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::vector<ContextMenuFile> ContextMenuFiles(const std::string& program, const std::string& dataHome) {
  std::vector<ContextMenuFile> files;
  // No files at all for an empty program or one with control characters, which the caller reports
  // as an unusable path.
  if (program.empty() || HasControlCharacter(program)) return files;
  // KIO runs a service menu from the user's folders only when it is executable.
  files.push_back({dataHome + "/kio/servicemenus/scovadoc.desktop", DolphinServiceMenu(program), 0755});
  files.push_back({dataHome + "/nautilus/scripts/Scovadoc", NautilusScript(program), 0755});
  // NemoAction does not double "%", so a program path holding one gets no action file.
  if (program.find('%') == std::string::npos)
    files.push_back({dataHome + "/nemo/actions/scovadoc.nemo_action", NemoAction(program), 0644});
  return files;
}

bool WriteContextMenuEntries(bool remove, const std::string& program, const std::string& dataHome) {
  // Removing builds the same list as writing, so the same program must be given for the files to
  // be found, and an unusable path fails even when removing.
  const std::string target = program.empty() ? ExecutablePath() : program;
  const std::string home = dataHome.empty() ? XdgDataHome() : dataHome;
  const std::vector<ContextMenuFile> files = ContextMenuFiles(target, home);
  if (files.empty()) {
    ShowStandardMessage(0, "Percorso del programma non utilizzabile nel menù contestuale: \"" + target + "\"");
    return false;
  }
  // The first failure stops the loop, leaving files already written or removed as they are; a file
  // already gone counts as removed.
  for (const ContextMenuFile& file : files) {
    if (remove) {
      if (::unlink(file.Path.c_str()) != 0 && errno != ENOENT) {
        ShowStandardMessage(10, file.Path);
        return false;
      }
      continue;
    }
    std::string error;
    if (!WriteFileAtomically(file.Path, file.Text, file.Mode, error)) {
      ShowStandardMessage(0, "Impossibile scrivere il file \"" + file.Path + "\": " + error);
      return false;
    }
  }
  return true;
}

std::string StartDirectoryFromArgument(const std::string& argument) {
  static const std::string scheme = "file://";
  if (argument.compare(0, scheme.size(), scheme) != 0) return argument;
  std::string rest = argument.substr(scheme.size());
  const auto slash = rest.find('/');
  if (slash == std::string::npos) return argument;
  const std::string host = rest.substr(0, slash);
  if (!host.empty() && AsciiLower(host) != "localhost") return argument;
  std::string path;
  for (size_t i = slash; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    if (i + 2 >= rest.size()) return argument;
    const int high = HexValue(rest[i + 1]), low = HexValue(rest[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return argument;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return path;
}

// 1 is the autostart folder, 2 the desktop, 3 the applications menu folder; any other value gives
// "".
std::string ShortcutFolder(int place) {
  switch (place) {
    case 1: return XdgFolder("XDG_CONFIG_HOME", "/.config") + "/autostart/";
    case 2: return DesktopFolder() + "/";
    case 3: return XdgDataHome() + "/applications/";
    default: return {};
  }
}

std::string LauncherText(const std::string& target, const std::string& name,
                         const std::vector<std::string>& arguments) {
  std::string exec = DesktopExecArgument(target);
  for (const std::string& argument : arguments) exec += " " + DesktopExecArgument(argument);
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + DesktopEntryValue(name) + "\n";
  text += "Exec=" + exec + "\n";
  // The launcher runs in the target's own folder.
  text += "Path=" + DesktopEntryValue(FolderPart(target)) + "\n";
  text += "Terminal=false\n";
  return text;
}

bool CreateShortcut(const std::string& target, const std::string& name, int place,
                    const std::vector<std::string>& arguments) {
  if (target.empty() || name.empty() || HasControlCharacter(target) || HasControlCharacter(name)) return false;
  for (const std::string& argument : arguments)
    if (HasControlCharacter(argument)) return false;
  // An extension in any case is replaced by the lower-case one: "Foo.DESKTOP" becomes
  // "Foo.desktop", and the shown name is "Foo".
  std::string path = ShortcutFolder(place) + name;
  // Desktops read launchers only under the lower-case extension.
  if (EndsWith(AsciiLower(path), ".desktop")) path.erase(path.size() - std::strlen(".desktop"));
  path += ".desktop";
  std::string shown = FileNamePart(path);
  shown.erase(shown.size() - std::strlen(".desktop"));
  std::string error;
  // Desktops start a launcher on the desktop only when it is executable.
  return WriteFileAtomically(path, LauncherText(target, shown, arguments), 0755, error);
}

std::string HelpFilePath(const std::string& base) {
  const std::string folder = base.empty() ? ProgramFolder() : FolderPart(base);
  const std::string beside = folder + "help/index.html";
  // Help beside the folder wins; otherwise the folder's parent is taken as an install prefix:
  // "/usr/bin/" gives "/usr/share/scovadoc/help/index.html". When neither exists, the path beside
  // is returned; "" or "/" has no parent to try.
  if (FileExists(beside) || folder.size() < 2) return beside;
  const std::string prefix = FolderPart(folder.substr(0, folder.size() - 1));
  const std::string installed = prefix + "share/scovadoc/help/index.html";
  return FileExists(installed) ? installed : beside;
}

std::string ProgramFilesFallback(const std::string& path) {
  if (FileExists(path)) return path;
  std::string result = path;
  static const std::string from = "Programmi", to = "Program Files (x86)";
  // When the path is missing, every "Programmi" becomes "Program Files (x86)", searching on after
  // the inserted text; the result is returned whether or not it exists.
  for (size_t at = result.find(from); at != std::string::npos; at = result.find(from, at + to.size()))
    result.replace(at, from.size(), to);
  return result;
}

bool IsProgramRunning(const std::string& path) {
  // A path ending in "/" has no file name and counts as not running; otherwise a process with that
  // name, or with PendingUpdateName of the path, counts.
  if (FileNamePart(path).empty()) return false;
  return !ListProcessesByName(path).empty() || !ListProcessesByName(PendingUpdateName(path)).empty();
}

}  // namespace scovadoc
