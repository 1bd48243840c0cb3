// brindle-window: the desktop application. `brindle` with no command starts it when a display
// is available. --documents DIR keeps the programs and settings elsewhere; --run FILE puts a
// program in the editor and runs it. With BRINDLE_SMOKE=FILE
// in the environment it runs the program in the editor, saves a grab of the window, checks that
// the output shows text and graphics, and quits (a check that a real window paints).
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <cstring>
#include <string>

#include "app/gui/bench_probe.h"
#include "app/gui/code_panel.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/gui/quit_signals.h"
#include "app/gui/test_hooks.h"
#include "app/gui/text_filter.h"
#include "app/store/console_store.h"
#include "app/store/program_store.h"
#include "dalib/da_log.h"
#include "terminal/fonts.h"

namespace {

// Sample 2 prints white text at the top and draws a disc in the middle of a black screen.
bool ShowsTextAndGraphics(const QImage& frame) {
  if (frame.isNull()) return false;
  QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
  bool disc = middle.lightness() > 40;
  int white = 0;
  for (int y = 0; y < std::min(frame.height(), 40); ++y) {
    for (int x = 0; x < std::min(frame.width(), 200); ++x)
      white += frame.pixelColor(x, y).lightness() > 200;
  }
  return disc && white > 20;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brindle"));
  QApplication::setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
  std::string documents, run, smoke = HookSmoke().toStdString();
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--documents") && i + 1 < argc) {
      documents = argv[++i];
    } else if (!strcmp(argv[i], "--run") && i + 1 < argc) {
      run = argv[++i];
    } else if (!strcmp(argv[i], "--log") && i + 1 < argc) {
      static FILE* log = fopen(argv[++i], "w");
      if (log) DaSetLogSink(log);
    } else {
      fprintf(stderr,
              "brindle-window: unknown option %s\nusage: brindle-window [--documents DIR] [--run FILE.bas] "
              "[--log FILE]\n",
              argv[i]);
      return 2;
    }
  }
  WarmUpFonts();  // fontconfig loads on its own thread while the window is built
  SetUpStorage(documents, BRINDLE_SOURCE_DIR);
  ConvertLegacyFiles();
  MainWindow window;
  if (!run.empty()) {
    // The program of the file in the editor, run once the terminal is set up.
    QFile file(QString::fromStdString(run));
    if (!file.open(QIODevice::ReadOnly)) {
      fprintf(stderr, "brindle-window: cannot read %s\n", run.c_str());
      return 1;
    }
    window.Code().Editor().setPlainText(FilterEditorText(QString::fromUtf8(file.readAll())));
    window.Code().ParseText();
    if (HookBench().isEmpty())
      QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 50, &window, [&window] { window.OnRun(); });
  }
  window.show();
  QuitOnSignals(window);
  StartBenchProbe(window);
  // BRINDLE_GRAB=FILE: a picture of the screen a second after the start, then quit (for looking
  // at layouts).
  QString grab = HookGrab();
  if (!grab.isEmpty()) {
    QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 700, &window, [&window, grab] {
      // The whole screen, so that alerts and dialogs are in the picture too.
      bool saved = window.screen()->grabWindow(0).save(grab, "PNG");
      window.close();
      QApplication::exit(saved ? 0 : 1);
    });
  }
  if (!smoke.empty()) {
    QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 200, &window, [&window] { window.OnRun(); });
    QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 1500, &window, [&window, smoke] {
      bool saved = window.grab().save(QString::fromStdString(smoke), "PNG");
      bool painted = ShowsTextAndGraphics(window.Output().View().Frame());
      if (!painted) fprintf(stderr, "brindle-window: the output shows no text or no graphics\n");
      window.close();
      QApplication::exit(saved && painted ? 0 : 1);
    });
  }
  return app.exec();
}
