// Takes the README's pictures of the window: before and after a search over the
// test documents. Run under an X server (scripts: docs/make-screenshots.sh).
//
//   window_screenshots OUTPUT_FOLDER DOCUMENTS_FOLDER
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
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
  if (argc < 3) return 2;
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
  window.resize(1197, 777);
  window.show();
  const QString out = argv[1];
  auto shoot = [&](const QString& name) {
    QApplication::processEvents();
    // What the X server shows, frame and all.
    const QRect frame = window.frameGeometry();
    QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull()) shot = window.grab();
    shot.save(out + "/" + name);
  };
  QTimer::singleShot(500, [&] {
    window.ComboDirOoo->setEditText(argv[2]);
    window.ComboStrDaCerc->setEditText("zafferano");
    shoot("window-before-search.png");
    window.btnIniziaRicerca->click();
    window.TabellaEsiti->selectRow(0);
    shoot("window-after-search.png");
    app.quit();
  });
  return app.exec();
}
