// How responsive the window stays while the engine plays itself: the engine
// searches on its worker, each move slides on the board and the best line
// plays on the small board. Measured on the window's thread:
//  - the longest stall: how late a 10 ms timer comes at worst, and
//  - the latest animation step against its due time (steps are 50 ms apart),
// first with the window idle (the baseline of the same run), then while the
// engine plays, each over a fixed span. Runs on Qt's offscreen platform.
//
//   WindowResponsivenessBench [SECONDS]   (default 20)

#include "WindowBenchSupport.h"
#include "board/Tables.h"
#include "ui/MainFrame.h"
#include "ui/WindowDisplay.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace tarn;

struct Figures {
  qint64 worstStall = 0; // ms a 10 ms timer came late at worst
  qint64 worstStep = 0;  // ms the latest animation step came late
  int moves = 0;         // moves played meanwhile
};

Figures measure(MainFrame& frame, int seconds) {
  Figures figures;
  WindowDisplay& display = frame.display();
  display.moveAnimator().resetStepLateness();
  display.lineAnimator().resetStepLateness();
  const int movesBefore = frame.controller().gameLog().count();
  figures.worstStall = bench::runMeasuringStalls(seconds);
  figures.worstStep = std::max(display.moveAnimator().worstStepLateness(), display.lineAnimator().worstStepLateness());
  figures.moves = frame.controller().gameLog().count() - movesBefore;
  return figures;
}

} // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

  bench::BenchProgram program;
  ProgramState* state = program.state.get();
  for (PlayerSettings& player : state->settings.players) {
    player.whoPlays = PlayerSettings::ENGINE;
    player.searchMode = PlayerSettings::FIXED_TIME;
    player.timeLimit = 200; // two seconds a move
    player.playsOpeningBook = 0;
  }
  state->settings.bestLineAnimation = 1;
  {
    MainFrame frame(*state);
    frame.resize(1000, 800);
    frame.show();
    const Figures idle = measure(frame, std::max(1, seconds / 4));
    frame.run(Command::TarnToMove);
    const Figures playing = measure(frame, seconds);
    std::printf("idle window (%d s):      longest stall %lld ms\n", std::max(1, seconds / 4), idle.worstStall);
    std::printf("engine playing (%d s):   longest stall %lld ms, latest animation step %lld ms late, %d moves\n",
                seconds, playing.worstStall, playing.worstStep, playing.moves);
    std::printf("stall ratio playing/idle: %.2f\n",
                double(std::max<qint64>(playing.worstStall, 1)) / double(std::max<qint64>(idle.worstStall, 1)));
  }
  return 0;
}
