// One full repaint of the board view at 1000 x 800: both boards, the
// coordinates and the panel, rendered into an image as a paint event would.
// The baseline, measured in the same run, renders a plain widget of the same
// size that only fills its background: compare the figures as ratios.

#include "board/Fen.h"
#include "board/Tables.h"
#include "settings/IniSettings.h"
#include "ui/BoardView.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* MIDDLE_GAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 1";

void repaint(benchmark::State& state, const char* fen) {
  tarn::IniSettings settings;
  tarn::BoardView view(settings);
  tarn::Position position;
  tarn::SetFromFen(position, fen);
  view.showPosition(position);
  view.setCaptions("Anna", "Tarn (5s/move)");
  view.setLastMove("Nf3", 9);
  view.setSearchInfo(8, 1234567, "+0.31", 4);
  view.setMessageLine("Queen's Gambit Declined");
  view.resize(1000, 800);
  QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
  view.render(&target); // the piece figures for this size are built once, outside the timing
  for (auto _ : state) {
    view.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}

void BM_RepaintBareWidget(benchmark::State& state) {
  QWidget widget;
  widget.setAutoFillBackground(true);
  widget.resize(1000, 800);
  QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    widget.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}

void BM_RepaintStart(benchmark::State& state) { repaint(state, START); }
void BM_RepaintMiddleGame(benchmark::State& state) { repaint(state, MIDDLE_GAME); }

BENCHMARK(BM_RepaintBareWidget)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RepaintStart)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RepaintMiddleGame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  tarn::BuildSquareTables();
  tarn::BuildAttackTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tarn::FreeTables();
  return 0;
}
