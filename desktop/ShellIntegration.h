// Shell integration: the folder context-menu entry of the file managers, desktop
// launchers, the help page, and whether a program runs. Every file written here
// quotes the paths it carries by the rules of its own format, so no program
// path or folder name can turn into a command or an extra argument.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace scovadoc {

// --- The Windows registry file (kept as text; Windows has no other form) ---

// Key name + ".reg", or key name + "_Togli.reg" when removing; the key name is
// the executable's file name without folder and extension ("\" or "/" paths).
std::string RegistryFileName(const std::string& executablePath, bool remove);

// The eight CR LF lines that add (or remove) the folder context-menu entry
// starting the executable with the clicked folder.
std::string RegistryFileText(const std::string& executablePath, bool remove);

// --- Quoting, one function per format ---

// POSIX sh single quoting: 'it'\''s'.
std::string ShellQuote(const std::string& text);

// One argument of a desktop entry's Exec key, ready to be written into the
// file: double-quoted with \ " ` $ escaped, % doubled, then the string escape
// of the file applied (so a literal backslash becomes four).
std::string DesktopExecArgument(const std::string& argument);

// A value of type string (or localestring) of a desktop entry or key file.
std::string DesktopEntryValue(const std::string& text);

// --- The folder context menu ---

// One file of the context-menu entry: where it goes, what it holds, its mode.
struct ContextMenuFile {
  std::string Path;
  std::string Text;
  mode_t Mode = 0644;
};

// $XDG_DATA_HOME, else $HOME/.local/share (no trailing "/").
std::string XdgDataHome();

// The files that add "Scovadoc" to the context menu of folders, each starting
// `program` with the clicked folder as its one argument:
//   Dolphin  <dataHome>/kio/servicemenus/scovadoc.desktop  (%f)
//   Nautilus <dataHome>/nautilus/scripts/Scovadoc          (a sh script)
//   Nemo     <dataHome>/nemo/actions/scovadoc.nemo_action  (%U: the folder
//            arrives as a file:// URI, see StartDirectoryFromArgument)
// None when the program path holds a control character; the Nemo action is
// left out when it holds "%", which Nemo would take for a field code.
std::vector<ContextMenuFile> ContextMenuFiles(const std::string& program, const std::string& dataHome);

// Adds (remove false) or removes the context-menu entry for `program` (empty:
// the running executable) under `dataHome` (empty: XdgDataHome()). Files are
// written atomically. On failure shows standard message 0 and returns false.
bool WriteContextMenuEntries(bool remove, const std::string& program = {}, const std::string& dataHome = {});

// The start directory named by the one command-line argument: a file:// URI
// (what the Nemo action passes) becomes its local path; anything else is
// returned unchanged.
std::string StartDirectoryFromArgument(const std::string& argument);

// --- Launchers ---

// The folder of a shortcut place, with a trailing "/": 1 $XDG_CONFIG_HOME/autostart,
// 2 the XDG desktop folder (user-dirs.dirs, else ~/Desktop), 3
// $XDG_DATA_HOME/applications; "" for any other place.
std::string ShortcutFolder(int place);

// The text of a launcher .desktop file starting `target` with `arguments`, in
// the target's folder.
std::string LauncherText(const std::string& target, const std::string& name, const std::vector<std::string>& arguments);

// Writes a launcher for `target` named `name` in place 1, 2 or 3 (any other
// place: `name` is the path). The name gets the extension ".desktop" (an
// extension ".desktop" in another letter case is replaced). False when it could
// not be written or a path holds a control character; nothing is shown.
bool CreateShortcut(const std::string& target, const std::string& name, int place,
                    const std::vector<std::string>& arguments = {});

// --- Help and processes ---

// The help start page: <folder of base, or of the executable>/help/index.html
// when it exists, else the installed copy <prefix>/share/scovadoc/help/index.html
// (prefix: the folder above the executable's), else the first path.
std::string HelpFilePath(const std::string& base = {});

// When no file exists at `path`, every "Programmi" in it replaced by
// "Program Files (x86)" (a Windows installation fallback); else `path`.
std::string ProgramFilesFallback(const std::string& path);

// True when a process of the program, or of its pending-update copy, runs.
bool IsProgramRunning(const std::string& path);

}  // namespace scovadoc
