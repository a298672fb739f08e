// Starting other programs. Nothing here goes through a command interpreter: a
// program is started from an argument vector, so no file name can change what
// runs.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace scovadoc {

inline constexpr const char* kCommandNotRun = "Comando non eseguito";

// Starts a program and does not wait for it; returns once it has run for half a
// second or ended. The working folder is the given one, or the program's own
// folder when empty (a bare name is looked up on PATH and keeps ours). Standard
// input is /dev/null. The program is reaped when it ends. `visible` is a hint
// for programs that have a window; on Linux every program starts the same way.
void RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool visible = true,
                const std::string& workingFolder = {});

// Starts a program and waits for it. Returns its exit status as decimal text
// (128 + the signal's number when a signal ended it), or "Comando non eseguito"
// when it could not be started or was ended by `stop`.
// Standard input is /dev/null; standard output goes to `outputFile` and standard
// error to `errorFile` when they are named (created with mode 0600 or replaced;
// a symbolic link there is refused and nothing starts), else they are inherited.
// The program gets no other descriptor of ours and leads a process group of its
// own. On the main thread the wait lets the front end process its events every
// 100 ms; on a worker it sleeps until the program ends. When `stop` becomes true
// (looked at every 100 ms) the program and what it started get SIGTERM, then
// SIGKILL a second later. The program is always reaped before the return.
std::string RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              bool visible = false, const std::string& workingFolder = {},
                              const std::string& outputFile = {}, const std::atomic<bool>* stop = nullptr,
                              const std::string& errorFile = {});

// Opens a document with the program the desktop associates with it (xdg-open),
// or with `program` when one is named (extra arguments first, then the document,
// made absolute so that no name reads as an option). A missing document shows
// standard message 7 and returns -1. Returns 0 when the opener was started, -1
// otherwise. Main thread.
int OpenDocument(const std::string& document, const std::string& program = {},
                 const std::vector<std::string>& extraArguments = {});

// Opens files (separated by ";", blanks around each removed) in the user's
// editor: $VISUAL, else $EDITOR, split into words as sh would but without any
// expansion; else each file with the associated program. A missing file shows
// standard message 7 with the last missing one and nothing starts. A line other
// than 0 is passed as "+LINE"; editors share no form for the column, and one
// start needs no pause. Main thread.
void OpenInEditor(const std::string& files, int line = 0, int column = 0, bool pauseFirst = false);

// Writes a POSIX sh script (UTF-8, LF, every argument single-quoted) running the
// given commands, each a program and its arguments, one a line after
// "#!/bin/sh". The script gets mode 0700 and is created exclusively, never
// through a link: an empty path chooses a fresh name in the private per-user
// work folder ($TMPDIR/scovadoc-<uid>/scovadoc_<LOGIN>_WrkScript<time stamp>.sh);
// a named path is replaced. Returns the path written, "" on failure (also for
// an argument holding a NUL byte, which no argument can carry).
std::string WriteBatchScript(const std::string& scriptPath, const std::vector<std::vector<std::string>>& commands);

// The Windows form of a batch script as text: "@echo off" and the lines, CR LF
// after each, in the console code page (CP 850); a character that page lacks,
// or a byte that is not UTF-8, becomes "?".
std::string WindowsBatchScriptText(const std::vector<std::string>& lines);

}  // namespace scovadoc
