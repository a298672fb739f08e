// Probe for the pending-update tests, built twice (PROBE_VERSION 1 and 2): runs
// the installation first, then logs its version, its path and its arguments.
#include "PendingUpdate.h"
#include "ProbeSupport.h"
#include "ProgramPaths.h"

int main(int argc, char** argv) {
  using namespace scovadoc;
  probe::ScriptedInterface ui;
  InstallUserInterface(&ui);
  InstallPendingUpdate(argc, argv);
  probe::Log("version " + std::to_string(PROBE_VERSION));
  probe::Log("exe " + ExecutablePath());
  for (int i = 1; i < argc; ++i) probe::Log("arg " + probe::Escaped(argv[i]));
  probe::Log("end");
  return 0;
}
