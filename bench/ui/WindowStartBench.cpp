// How long the window takes from start-up to its first painted board, against
// a baseline measured in the same run: a bare Qt main window with a label,
// shown and painted once (the floor that Qt itself sets on this machine).
// Each iteration starts the program state (board tables, settings, log, the
// book when present), builds the main frame, shows it and runs the event loop
// until the board has been painted; then everything is torn down again.
// Runs on Qt's offscreen platform.

#include "app/StartUp.h"
#include "board/Tables.h"
#include "platform/ProfileStore.h"
#include "ui/BoardView.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tarn;

// Notes the first paint event of the widget it watches.
class PaintWatch final : public QObject {
public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

void runUntilPainted(QWidget& widget, PaintWatch& watch) {
  widget.installEventFilter(&watch);
  widget.window()->show();
  while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
  // The paint event has been delivered; let it finish.
  QApplication::processEvents();
}

void BM_BareWindowFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    QMainWindow window;
    auto* label = new QLabel("Tarn 3.0");
    window.setCentralWidget(label);
    window.resize(1000, 800);
    PaintWatch watch;
    runUntilPainted(*label, watch);
  }
}

void BM_TarnStartToFirstPaintedBoard(benchmark::State& state) {
  QTemporaryDir folder;
  MemoryProfileStore profile;
  for (auto _ : state) {
    StartUpOptions options;
    options.folder = folder.path().toStdString();
    options.profile = &profile;
    options.showMessage = [](const std::string&) {};
    auto program = startUp(options);
    program->settings.saveSettingsOnExit = 0;
    {
      MainFrame frame(*program);
      frame.resize(1000, 800);
      PaintWatch watch;
      runUntilPainted(frame.view(), watch);
      state.PauseTiming();
    }
    shutDown(std::move(program));
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BareWindowFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TarnStartToFirstPaintedBoard)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
