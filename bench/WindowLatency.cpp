// How long the window goes without serving its events during a search: a timer
// asks to run every 5 ms and records how late each turn comes, separately while
// the candidates are collected and while the documents are searched.
//
//   window_latency DIR [TEXT]      (run with QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

#include "MainWindow.h"
#include "ProgramSettings.h"
#include "QtUserInterface.h"
#include "StartupEnvironment.h"
#include "ThreadPool.h"
#include "WorkDirectory.h"

int main(int argc, char** argv) {
  using namespace scovadoc;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [TEXT]\n", argv[0]);
    return 2;
  }
  InitStartupEnvironment(Settings());
  InitWorkDirectory();
  InitConcurrency(false, false);
  QApplication app(argc, argv);
  QtUserInterface ui;
  InstallUserInterface(&ui);
  MainWindowOptions options;
  options.SettingsFolder = TempFolder();
  options.ShowAboutAtFirstRun = false;
  TForm1 window(options);
  window.show();
  window.ComboDirOoo->setEditText(argv[1]);
  window.ComboStrDaCerc->setEditText(argc > 2 ? argv[2] : "zzqqxx nessuna corrispondenza");

  qint64 worstWalk = 0, worstSearch = 0, turns = 0;
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    const qint64 late = now - last - 5;
    last = now;
    ++turns;
    // The candidates are being collected until the first document is dispatched.
    const bool walking = window.statusBar()->currentMessage().startsWith("Creazione");
    (walking ? worstWalk : worstSearch) = std::max(walking ? worstWalk : worstSearch, late);
  });
  QTimer::singleShot(0, [&] {
    last = clock.elapsed();
    tick.start();
    window.btnIniziaRicerca->click();
    tick.stop();
    std::printf("%s\n", window.statusBar()->currentMessage().toUtf8().constData());
    std::printf("event turns: %lld\nlongest wait while collecting: %lld ms\nlongest wait while searching: %lld ms\n",
                static_cast<long long>(turns), static_cast<long long>(worstWalk),
                static_cast<long long>(worstSearch));
    app.quit();
  });
  return app.exec();
}
