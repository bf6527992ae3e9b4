// Speed of the evaluation over a fixed set of positions, with move
// generation and make/unmake on the same positions as baselines measured in
// the same run (compare the items-per-second figures as ratios).

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Tables.h"
#include "engine/Evaluation.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tarn;

// The perft suite's positions and the positions of a few seeded random games
// from the start: openings, middle games and endings.
const std::vector<Position>& positions() {
  static const std::vector<Position> set = [] {
    std::vector<Position> result;
    std::ifstream suite(std::string(TARN_DATA_DIR) + "/perft/perftsuite.epd");
    std::string line;
    while (std::getline(suite, line)) {
      Position position;
      if (SetFromFen(position, line.substr(0, line.find(';')))) result.push_back(position);
    }
    std::mt19937 random(2024);
    Move moves[MAX_MOVES];
    for (int game = 0; game < 8; ++game) {
      Position position;
      for (int ply = 0; ply < 120; ++ply) {
        const int count = GenerateLegalMoves(position, moves);
        if (count == 0) break;
        MakeMove(position, moves[std::uniform_int_distribution<int>(0, count - 1)(random)]);
        Position copy = position;
        copy.keyHistory.clear();
        result.push_back(copy);
      }
    }
    return result;
  }();
  return set;
}

void reportPositions(benchmark::State& state, std::size_t perIteration) {
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(perIteration));
  state.counters["positions"] = double(positions().size());
}

// Full-window evaluation with warm pawn and king caches (as in a search).
void BM_Evaluate(benchmark::State& state) {
  Evaluator evaluator;
  evaluator.prepareEvaluation(positions().front());
  for (auto _ : state)
    for (const Position& position : positions())
      benchmark::DoNotOptimize(evaluator.evaluate(position, -FULL_WINDOW, FULL_WINDOW));
  reportPositions(state, positions().size());
}
BENCHMARK(BM_Evaluate);

// The same without caches: every pawn structure and king shelter recomputed.
void BM_EvaluateUncached(benchmark::State& state) {
  Evaluator evaluator;
  for (auto _ : state)
    for (const Position& position : positions())
      benchmark::DoNotOptimize(evaluator.evaluate(position, -FULL_WINDOW, FULL_WINDOW));
  reportPositions(state, positions().size());
}
BENCHMARK(BM_EvaluateUncached);

// A narrow window far from the score: the early exits of a quiescence stand pat.
void BM_EvaluateLazy(benchmark::State& state) {
  Evaluator evaluator;
  evaluator.prepareEvaluation(positions().front());
  for (auto _ : state)
    for (const Position& position : positions()) benchmark::DoNotOptimize(evaluator.evaluate(position, 2000, 2001));
  reportPositions(state, positions().size());
}
BENCHMARK(BM_EvaluateLazy);

void BM_MaterialBalance(benchmark::State& state) {
  for (auto _ : state)
    for (const Position& position : positions())
      benchmark::DoNotOptimize(materialBalance(position, position.sideToMove));
  reportPositions(state, positions().size());
}
BENCHMARK(BM_MaterialBalance);

// Baseline: generating every move of each position.
void BM_GenerateMoves(benchmark::State& state) {
  std::vector<Position> work = positions();
  Move moves[MAX_MOVES];
  for (auto _ : state)
    for (Position& position : work) {
      MoveGenerator generator(position, 1);
      benchmark::DoNotOptimize(GenerateMoves(generator, moves, false));
    }
  reportPositions(state, work.size());
}
BENCHMARK(BM_GenerateMoves);

// Baseline: making and unmaking every pseudo-legal move (items are moves).
void BM_MakeUnmake(benchmark::State& state) {
  std::vector<Position> work = positions();
  std::vector<std::vector<Move>> lists;
  std::size_t total = 0;
  Move moves[MAX_MOVES];
  for (Position& position : work) {
    position.ReserveKeyHistory(4);
    MoveGenerator generator(position, 1);
    const int count = GenerateMoves(generator, moves, false);
    lists.emplace_back(moves, moves + count);
    total += std::size_t(count);
  }
  for (auto _ : state)
    for (std::size_t i = 0; i < work.size(); ++i) {
      Position& position = work[i];
      const UndoInfo undo = SaveUndo(position);
      for (const Move& move : lists[i]) {
        MakeMove(position, move);
        UnmakeMove(position, move, undo);
      }
    }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(total));
}
BENCHMARK(BM_MakeUnmake);

} // namespace

int main(int argc, char** argv) {
  BuildSquareTables();
  BuildAttackTables();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeTables();
  return 0;
}
