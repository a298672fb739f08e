// scovadoc: program start. The start-up environment first, then a pending
// update, the single-instance guard, and the main window.
#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "InstanceChannel.h"
#include "MainWindow.h"
#include "NetworkLibrary.h"
#include "PendingUpdate.h"
#include "ProgramPaths.h"
#include "ProgramSettings.h"
#include "QtUserInterface.h"
#include "SingleInstance.h"
#include "StartupEnvironment.h"
#include "ThreadPool.h"
#include "UserInterface.h"
#include "WindowHelpers.h"
#include "WorkDirectory.h"

namespace {

// One line on standard output, line ends written as "\r" and "\n".
void TestHookReport(std::string line) {
  // Replaces each CR or LF with a two-character escape, then steps past it; e.g. "a\r\nb" is
  // printed as a\r\nb on one line.
  for (size_t i = 0; (i = line.find_first_of("\r\n", i)) != std::string::npos; i += 2)
    line.replace(i, 1, line[i] == '\r' ? "\\r" : "\\n");
  std::printf("%s\n", line.c_str());
  // Flushed at once so a test reading a pipe sees each line as it is written.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace scovadoc;
  std::setlocale(LC_ALL, "");
  // The settings file is optional; a load error is kept and shown only once a user interface is
  // installed.
  const std::string settingsFile = FindSettingsFile({});
  std::string settingsError;
  if (!settingsFile.empty()) Settings().Load(settingsFile, settingsError);
  const std::string environmentError = InitStartupEnvironment(Settings());
  InitWorkDirectory();
  InitConcurrency(MakerMode(), DevelopmentBuild());
  InitNetworkLibrary();

  // A pending update is installed only when the environment started without error, and before the
  // application object exists.
  if (environmentError.empty()) InstallPendingUpdate(argc, argv);

  QApplication app(argc, argv);
  QApplication::setApplicationName("scovadoc");
  QApplication::setDesktopFileName("scovadoc");
  QApplication::setWindowIcon(QIcon(":/scovadoc.svg"));
  QtUserInterface ui;
  // Test hook: SCOVADOC_TEST_ANSWER=yes|no answers questions, which are reported on stdout with raise requests.
  const char* testAnswer = std::getenv("SCOVADOC_TEST_ANSWER");
  if (testAnswer) {
    // Any value other than "yes" answers no.
    const int answer = std::string(testAnswer) == "yes" ? kAnswerYes : kAnswerNo;
    ui.SetAnswerSource([answer](const std::string& text, const std::string& caption, int) {
      TestHookReport("question " + caption + " | " + text);
      return answer;
    });
  }
  InstallUserInterface(&ui);
  // A start-up environment error is shown and the program ends with 0 before any window is built.
  if (!environmentError.empty()) {
    ShowStandardMessage(0, environmentError);
    return 0;
  }
  if (!settingsError.empty()) ShowStandardMessage(0, settingsError);

  if (IsAnotherInstanceRunning(true)) return 0;

  MainWindowOptions options;
  for (int i = 1; i < argc; ++i) options.Arguments.emplace_back(argv[i]);
  TForm1 window(std::move(options));

  // A second start asks this copy to come to the front.
  InstanceListener listener;
  std::unique_ptr<QSocketNotifier> notifier;
  // The listener is named after the executable's file name; the notifier fires when a second start
  // connects.
  if (listener.Listen(FileNamePart(ExecutablePath()))) {
    notifier = std::make_unique<QSocketNotifier>(listener.Fd(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [&] {
      if (listener.AcceptRequest() != InstanceRequest::Raise) return;
      if (testAnswer) TestHookReport("raise");
      window.showNormal();
      window.raise();
      window.activateWindow();
    });
  }

  window.show();
  const int rc = app.exec();
  // Uninstalled before ui goes out of scope at the end of main.
  InstallUserInterface(nullptr);
  DoneStartupEnvironment(IsAnotherInstanceRunning(false));
  return rc;
}
