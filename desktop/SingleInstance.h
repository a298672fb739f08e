// The single-instance guard: one copy of the program at a time for each user.
#pragma once

#include <string>

namespace scovadoc {

inline constexpr const char* kInstanceQuestionCaption = "Interrompere istanza";

// The question asked when another copy runs, for the executable file name.
std::string InstanceQuestionText(const std::string& executableName);

// True when another copy of this program (same executable file name, same
// user) runs and was left running. Never true in a development build. With
// `ask` the user chooses: Yes ends the other copies and returns false; No asks
// the running copy to raise its window and returns true (this copy should end).
// Main thread only.
bool IsAnotherInstanceRunning(bool ask);

// Sends SIGTERM to every process of this user whose executable file name is
// that of `executablePath`, except this process. Does not wait for them.
void TerminateOtherInstances(const std::string& executablePath);

// Asks the running copy of `executablePath` to raise its window through the
// instance channel. False when no copy acknowledged.
bool BringInstancesToFront(const std::string& executablePath);

}  // namespace scovadoc
