// Start-up environment: the facts about the user and the machine that many parts
// consult. InitStartupEnvironment fills them once, on the main thread, before any
// other thread exists; afterwards they are only read.
#pragma once

#include <string>

namespace scovadoc {

class ProgramSettings;

// USER, or USERNAME when USER is empty; and its upper-case form.
const std::string& LoginName();
const std::string& LoginNameUpper();

// The client site: the setting site.drive_r names a mount that holds the folder App.
bool SiteMode();
// The maker's own account (settings maker.account_site / maker.account).
bool MakerMode();
bool MakerOffSite();
// The executable runs from the development folder (setting maker.development_folder).
bool DevelopmentBuild();

// The user's temporary folder with a trailing "/": $TMPDIR, else /tmp. Before
// InitStartupEnvironment it is computed on the spot.
std::string TempFolder();

// Set once InitStartupEnvironment is complete; ProcessPendingEvents waits for it.
bool ProgramInitialised();

// The network lock file made at start, "" when none.
const std::string& NetworkLockFile();

// Fills the values above. Returns "" on success, or the message to show before
// the program ends when no usable temporary folder exists.
std::string InitStartupEnvironment(const ProgramSettings& settings);

// At the end of the program: removes the network lock file unless another copy
// of the program still runs on this machine.
void DoneStartupEnvironment(bool anotherInstanceRunning);

// The message shown when the temporary folder is unusable.
inline constexpr const char* kTempFolderMessage =
    "Impossibile valorizzare le variabili di ambiente TEMP e TMP.\r\n"
    "Valorizzae almeno una delle 2 e poi rilanciare il programma";

}  // namespace scovadoc
