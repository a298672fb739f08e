// Probe for the single-instance tests: starts like the program does, logs what
// the guard decided, and, when it goes on running, serves raise requests.
#include <poll.h>

#include "InstanceChannel.h"
#include "ProbeSupport.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"
#include "SingleInstance.h"
#include "StartupEnvironment.h"

int main() {
  using namespace scovadoc;
  std::string error;
  if (const std::string file = FindSettingsFile({}); !file.empty()) Settings().Load(file, error);
  InitStartupEnvironment(Settings());
  probe::ScriptedInterface ui;
  InstallUserInterface(&ui);

  if (IsAnotherInstanceRunning(true)) {
    probe::Log("ended " + std::to_string(::getpid()));
    return 0;
  }
  InstanceListener listener;
  if (!listener.Listen(FileNamePart(ExecutablePath()))) {
    probe::Log("no listener " + std::to_string(::getpid()));
    return 1;
  }
  probe::Log("running " + std::to_string(::getpid()));
  for (;;) {
    pollfd p{listener.Fd(), POLLIN, 0};
    if (::poll(&p, 1, -1) > 0 && listener.AcceptRequest() == InstanceRequest::Raise)
      probe::Log("raised " + std::to_string(::getpid()));
  }
}
