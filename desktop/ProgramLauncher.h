// Starting other programs. Nothing here goes through a command interpreter: a
// program is started from an argument vector, so no file name can change what
// runs.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace scovadoc {

inline constexpr const char* kCommandNotRun = "Comando non eseguito";

// Starts a program and does not wait for it. The working folder is the given
// one, or the program's own folder when empty. `visible` is a hint for programs
// that have a window; on Linux every program starts the same way.
void RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool visible = true,
                const std::string& workingFolder = {});

// Starts a program and waits for it. Returns its exit status as decimal text, or
// "Comando non eseguito" when it could not be started or was ended by `stop`.
// Standard input is /dev/null; standard output goes to `outputFile` when one is
// named (created or replaced), else it is inherited. On the main thread the wait
// lets the front end process its events; on a worker it blocks. When `stop`
// becomes true the program is ended.
std::string RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              bool visible = false, const std::string& workingFolder = {},
                              const std::string& outputFile = {}, const std::atomic<bool>* stop = nullptr);

// Opens a document with the program the desktop associates with it (xdg-open),
// or with `program` when one is named (extra arguments first, then the document).
// A missing document shows standard message 7 and returns -1. Returns 0 when the
// opener was started, -1 otherwise.
int OpenDocument(const std::string& document, const std::string& program = {},
                 const std::vector<std::string>& extraArguments = {});

// Opens files (separated by ";") in the user's editor: $VISUAL, else $EDITOR,
// else the associated program.
void OpenInEditor(const std::string& files, int line = 0, int column = 0, bool pauseFirst = false);

// Writes a POSIX sh script (UTF-8, LF, every argument single-quoted) running the
// given commands, each a program and its arguments. An empty path chooses one in
// the temporary folder. Returns the path written, "" on failure.
std::string WriteBatchScript(const std::string& scriptPath, const std::vector<std::vector<std::string>>& commands);

// The Windows form of a batch script as text: "@echo off" and the lines, CR LF
// after each, in the console code page (CP 850).
std::string WindowsBatchScriptText(const std::vector<std::string>& lines);

}  // namespace scovadoc
