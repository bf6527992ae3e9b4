// How quickly the analysis follows the board, and what it costs the window.
// Measured on the window's thread, on Qt's offscreen platform:
//  - from a move played on the board to the first line of the new position
//    in the Analysis pane, over the moves of a game (median and worst);
//  - the longest stall of the window's thread (how late a 10 ms timer comes
//    at worst) while analysing with five lines, against the idle window of
//    the same run.
//
//   AnalysisLatencyBench [SECONDS]   (default 30: the five-line span; the idle span is a quarter)

#include "WindowBenchSupport.h"
#include "board/EngineMoveText.h"
#include "board/Tables.h"
#include "ui/AnalysisPane.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tarn;

constexpr qint64 GIVE_UP_MS = 5000;

// A game of 50 moves (100 plies would leave few legal lines late in a short
// game): the Ruy Lopez main line into a long middlegame.
const char* const GAME[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7",
                            "f1e1", "b7b5", "a4b3", "d7d6", "c2c3", "e8g8", "h2h3", "c6b8", "d2d4", "b8d7",
                            "b1d2", "c8b7", "b3c2", "f8e8", "d2f1", "e7f8", "f1g3", "g7g6", "a2a4", "c7c5",
                            "d4d5", "c5c4", "c1g5", "h7h6", "g5e3", "d7c5", "d1d2", "h6h5", "e1f1", "a8c8",
                            "f1e1", "d8c7", "g3e2", "f6h7", "e2g3", "h7f6", "e3g5", "f8g7", "g5h6", "g7h8"};

} // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

  bench::BenchProgram program;
  {
    MainFrame frame(*program.state);
    frame.resize(1180, 760);
    frame.show();
    const int idleSeconds = std::max(1, seconds / 4);
    const qint64 idleStall = bench::runMeasuringStalls(idleSeconds);

    frame.run(Command::Analyse);
    QTableWidget& table = frame.analysisPane().table();
    std::vector<qint64> latencies;
    for (const char* text : GAME) {
      // The engine has been analysing the position for a while, as when a person thinks.
      QElapsedTimer pause;
      pause.start();
      while (pause.elapsed() < 200) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
      Position position = frame.controller().position();
      const Move move = ParseEngineMove(position, text);
      if (move.isNull()) {
        std::fprintf(stderr, "%s is not legal here\n", text);
        return 1;
      }
      QElapsedTimer clock;
      clock.start();
      if (!frame.playTypedMove(QString::fromLatin1(text))) {
        std::fprintf(stderr, "%s was refused\n", text);
        return 1;
      }
      while (table.rowCount() == 0 && clock.elapsed() < GIVE_UP_MS)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
      latencies.push_back(clock.nsecsElapsed() / 1000);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("first line after a move (%zu moves, 3 lines): median %.1f ms, worst %.1f ms\n", latencies.size(),
                latencies[latencies.size() / 2] / 1000.0, latencies.back() / 1000.0);

    frame.run(Command::AnalysisLines5);
    const qint64 analysingStall = bench::runMeasuringStalls(seconds);
    std::printf("idle window (%d s):          longest stall %lld ms\n", idleSeconds, idleStall);
    std::printf("analysing, 5 lines (%d s):   longest stall %lld ms\n", seconds, analysingStall);
    std::printf("stall ratio analysing/idle: %.2f\n",
                double(std::max<qint64>(analysingStall, 1)) / double(std::max<qint64>(idleStall, 1)));
    frame.run(Command::Analyse);
  }
  return 0;
}
