// brindle-window: the desktop application. `brindle` with no command starts it when a display
// is available. --documents DIR keeps the programs and settings elsewhere; --smoke FILE.png runs
// the program in the editor, saves a grab of the window after a second and quits (a check that
// a real window paints).
#include <QApplication>
#include <QTimer>
#include <cstring>
#include <string>

#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/store/console_store.h"
#include "app/store/program_store.h"
#include "dalib/da_log.h"
#include "terminal/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brindle"));
  QApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
  std::string documents, smoke;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--documents") && i + 1 < argc) {
      documents = argv[++i];
    } else if (!strcmp(argv[i], "--smoke") && i + 1 < argc) {
      smoke = argv[++i];
    } else if (!strcmp(argv[i], "--log") && i + 1 < argc) {
      static FILE* log = fopen(argv[++i], "w");
      if (log) DaSetLogSink(log);
    } else {
      fprintf(stderr,
              "brindle-window: unknown option %s\nusage: brindle-window [--documents DIR] [--log FILE]\n",
              argv[i]);
      return 2;
    }
  }
  WarmUpFonts();  // fontconfig loads on its own thread while the window is built
  SetUpStorage(documents, BRINDLE_SOURCE_DIR);
  ConvertLegacyFiles();
  MainWindow window;
  window.show();
  if (!smoke.empty()) {
    QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 200, &window, [&window] { window.OnRun(); });
    QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 1500, &window, [&window, smoke] {
      bool ok = window.grab().save(QString::fromStdString(smoke), "PNG");
      window.close();
      QApplication::exit(ok ? 0 : 1);
    });
  }
  return app.exec();
}
