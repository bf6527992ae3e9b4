// A search stopped in the middle of a depth (by its node limit here, as by
// its clock or a stop) reports a score it can stand on: its last completed
// depth's, or that of a root move searched to the end with the full window
// at the unfinished depth; never a window's bound or a half-searched score,
// and its move and best line are the ones of that score.

#include "EngineFixtures.h"
#include "engine/Searcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarn {
namespace {

using test::positionFrom;

// The deepest fixed-depth search the stops are placed against.
constexpr int STOPPED_REFERENCE_PLIES = 6;
// Node limits per case, spread evenly (on a log scale) from the end of depth 2 to that of the deepest reference.
constexpr int STOPS_PER_CASE = 12;

// Keeps the aspiration windows each depth was searched with.
class WindowRecorder final : public SearchDisplay {
public:
  void showProgress(const SearchStats&) override {}
  void showNodes(std::uint64_t) override {}
  void showWindow(int depth, int alpha, int beta) override { windows[depth].push_back({alpha, beta}); }
  std::map<int, std::vector<std::pair<int, int>>> windows;
};

// One search's result as the caller sees it.
struct StoppedOutcome {
  Move best;
  SearchStats stats;
  std::vector<Move> principalVariation;
};

StoppedOutcome searchStoppedAt(const Position& start, int plies, std::uint64_t nodeLimit, int multiPv,
                               SearchDisplay* display = nullptr) {
  auto searcher = std::make_unique<Searcher>();
  searcher->can_resign = 0;
  searcher->node_limit.store(nodeLimit);
  StoppedOutcome outcome;
  SearchRequest request = DepthRequest(start, plies, &outcome.stats);
  request.multi_pv = multiPv;
  request.display = display;
  outcome.best = searcher->think(request);
  const Move* line = searcher->principalVariation();
  outcome.principalVariation.assign(line, line + searcher->principalVariationLength());
  return outcome;
}

bool sameLine(const std::vector<Move>& a, const std::vector<Move>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameMove);
}

struct StoppedCase {
  const char* name;
  const char* fen;
  int multiPv;
};

class StoppedSearch : public ::testing::TestWithParam<StoppedCase> {};

TEST_P(StoppedSearch, ReportsAnExactScoreOfACompletedDepthOrOfARootMoveSearchedToTheEnd) {
  const StoppedCase& c = GetParam();
  const Position start = positionFrom(c.fen);
  // The same search run to each depth: a stopped search is a prefix of it.
  std::map<int, StoppedOutcome> completed;
  for (int plies = 1; plies <= STOPPED_REFERENCE_PLIES; ++plies)
    completed[plies] = searchStoppedAt(start, plies, 0, c.multiPv);
  const double first = double(completed[2].stats.num_nodes);
  const double last = double(completed[STOPPED_REFERENCE_PLIES].stats.num_nodes);

  int earlierDepthsReported = 0;
  for (int stop = 0; stop < STOPS_PER_CASE; ++stop) {
    const auto limit = std::uint64_t(first * std::pow(last / first, double(stop) / (STOPS_PER_CASE - 1)));
    WindowRecorder windows;
    const StoppedOutcome stopped = searchStoppedAt(start, MAX_PLY, limit, c.multiPv, &windows);
    const SearchStats& stats = stopped.stats;
    SCOPED_TRACE(std::string(c.name) + ": stopped after " + std::to_string(limit) + " nodes, reported depth " +
                 std::to_string(stats.depth) + " value " + std::to_string(stats.value));
    ASSERT_FALSE(windows.windows.empty());
    const int runningDepth = windows.windows.rbegin()->first;
    ASSERT_LE(runningDepth, STOPPED_REFERENCE_PLIES + 1) << "the limits stay within the references";

    EXPECT_EQ(stats.bound, SCORE_EXACT);
    EXPECT_EQ(stats.score, stats.value);
    EXPECT_EQ(stats.multipv, 1);
    ASSERT_FALSE(stopped.principalVariation.empty());
    EXPECT_TRUE(SameMove(stopped.best, stopped.principalVariation.front()));
    EXPECT_TRUE(SameMove(stopped.best, stats.best_line[0]));

    const auto reference = completed.find(stats.depth);
    const bool asCompleted = reference != completed.end() && stats.value == reference->second.stats.value &&
                             sameLine(stopped.principalVariation, reference->second.principalVariation);
    // A move that failed high at the running depth is played, with the completed depth's score.
    const bool failedHighMove = reference != completed.end() && stats.value == reference->second.stats.value &&
                                stopped.principalVariation.size() == 1 &&
                                !SameMove(stopped.best, reference->second.principalVariation.front());
    if (stats.depth < runningDepth) {
      // The running depth had nothing exact yet: the last completed one stands, line and all.
      EXPECT_TRUE(asCompleted || failedHighMove) << "not the result of depth " << stats.depth;
      ++earlierDepthsReported;
      continue;
    }
    ASSERT_EQ(stats.depth, runningDepth);
    // A root move of the running depth searched to the end: its score lies inside a window, not on its edge.
    const auto& depthWindows = windows.windows[runningDepth];
    const bool inside = std::any_of(depthWindows.begin(), depthWindows.end(), [&](const std::pair<int, int>& window) {
      return window.first < stats.value && stats.value < window.second;
    });
    EXPECT_TRUE(asCompleted || inside) << "a bound or a half-searched score";
  }
  // The stops fell in the middle of depths that had nothing exact yet, the case that matters.
  EXPECT_GT(earlierDepthsReported, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StoppedSearch,
    ::testing::Values(
        StoppedCase{"OpenGame", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 1},
        StoppedCase{"QueensGambit", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8", 1},
        StoppedCase{"Tactical", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1},
        StoppedCase{"OpenGameThreeLines", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 3},
        StoppedCase{"TacticalThreeLines", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
