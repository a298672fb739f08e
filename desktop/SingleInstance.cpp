/*
 * Decides at start whether another copy of this executable already runs for the same user and,
 * when asked, lets the user either end those copies or raise the running one. Entries from
 * ListProcessesByName pass through IsOtherCopy, which all three public functions share, so this
 * process and other users' processes never count and never receive a signal.
 */
#include "SingleInstance.h"

#include <signal.h>
#include <unistd.h>

#include "InstanceChannel.h"
#include "ProcessList.h"
#include "ProgramPaths.h"
#include "StartupEnvironment.h"
#include "UserInterface.h"

namespace scovadoc {
namespace {

// Other users' copies run on their own desktops: they neither count nor can be
// ended from here.
bool IsOtherCopy(const TInfoProcessoClass& entry, const std::string& name) {
  // All three tests must hold: the same executable file name, this user's id, and a process id
  // other than our own.
  return entry.ExecutableName == name && entry.UserId == ::getuid() && entry.ProcessId != ::getpid();
}

}  // namespace

std::string InstanceQuestionText(const std::string& executableName) {
  return "L'applicativo \"" + executableName +
         "\" è già in esecuzione !!!\r\n\r\n"
         "Vuoi terminare l'altra istanza in esecuzione?";
}

bool IsAnotherInstanceRunning(bool ask) {
  if (DevelopmentBuild()) return false;
  const std::string path = ExecutablePath();
  const std::string name = FileNamePart(path);
  if (name.empty()) return false;
  bool found = false;
  for (const TInfoProcessoClass& entry : ListProcessesByName(path))
    if (IsOtherCopy(entry, name)) {
      found = true;
      break;
    }
  if (!found) return false;
  if (!ask) return true;
  const int answer = MessageBoxKeepAlive(InstanceQuestionText(name), kInstanceQuestionCaption, kQuestionYesNoDefaultNo);
  if (answer == kAnswerYes) {
    TerminateOtherInstances(path);
    return false;
  }
  // Any answer other than Yes or No also returns true, but without asking the other copy to raise
  // its window.
  if (answer == kAnswerNo) BringInstancesToFront(path);
  return true;
}

void TerminateOtherInstances(const std::string& executablePath) {
  const std::string name = FileNamePart(executablePath);
  if (name.empty()) return;
  for (const TInfoProcessoClass& entry : ListProcessesByName(executablePath))
    if (IsOtherCopy(entry, name)) ::kill(entry.ProcessId, SIGTERM);
}

bool BringInstancesToFront(const std::string& executablePath) { return RequestRaise(FileNamePart(executablePath)); }

}  // namespace scovadoc
