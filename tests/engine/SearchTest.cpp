// The search and its driver: mates, draws, windows, stopping and the statistics.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "engine/Searcher.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Bounds that only catch a search that never ends; a loaded machine stays far below them.
constexpr int HANG_BOUND_MS = 20000;

// A FEN that does not parse fails the test through EXPECT_TRUE without stopping it, because the
// fatal ASSERT macros cannot be used in a function that returns a value.
Position fromFen(const std::string& fen) {
  Position position;
  std::string error;
  EXPECT_TRUE(SetFromFen(position, fen, error)) << error;
  return position;
}

// Records what the driver shows, so that a test can compare each aspiration window with the score
// reported just before it. The mutex covers the writes in the two callbacks; the tests read the
// vectors without it, and so only after think() has returned.
class RecordingDisplay final : public SearchDisplay {
public:
  struct Window {
    int depth, alpha, beta;
    int valueBefore; // the value of the last report before this window
  };
  void showProgress(const SearchStats& stats) override {
    std::lock_guard guard(mutex);
    reports.push_back(stats);
    // Has to be kept here for showWindow to pick up. A window opened before any report gets the
    // initial 0 as its valueBefore.
    lastValue = stats.value;
  }
  void showNodes(std::uint64_t) override {}
  void showWindow(int depth, int alpha, int beta) override {
    std::lock_guard guard(mutex);
    windows.push_back({depth, alpha, beta, lastValue});
  }
  std::mutex mutex;
  std::vector<SearchStats> reports;
  std::vector<Window> windows;
  int lastValue = 0;
};

struct SearchResultCase {
  const char* name;
  const char* fen;
  int plies;
  const char* bestMove; // "" when there is none, "any" for any legal move
  // From the side to move's point of view. A mate scores 10000 less the number of plies to it:
  // 9999 for mate on the next ply, 9997 after three plies, 9995 after five, -9998 when the side to
  // move is mated two plies on, and -10000 when it is mated already.
  int value;
  int result;
};

class FixedDepthSearch : public ::testing::TestWithParam<SearchResultCase> {};

TEST_P(FixedDepthSearch, FindsTheMoveAndScore) {
  const SearchResultCase& c = GetParam();
  Searcher searcher;
  // With resigning allowed the MatedInOne case would end as RESULT_RESIGNS instead of
  // RESULT_NORMAL; ResignsOnlyWhenMatedAheadAndAllowed runs the same position at the same depth
  // both ways.
  searcher.can_resign = 0;
  SearchStats stats;
  const Move best = searcher.think(DepthRequest(fromFen(c.fen), c.plies, &stats));
  if (std::string(c.bestMove) != "any")
    EXPECT_EQ(best.isNull() ? std::string() : MoveToEngineText(best), c.bestMove);
  else
    EXPECT_FALSE(best.isNull());
  EXPECT_EQ(stats.value, c.value);
  EXPECT_EQ(stats.result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FixedDepthSearch,
    ::testing::Values(
        SearchResultCase{"MateInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4, "a1a8", 9999, RESULT_NORMAL},
        SearchResultCase{"MateInTwo", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 5, "d5f6",
                         9997, RESULT_NORMAL},
        SearchResultCase{"MateInThree", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 6, "f6a6", 9995, RESULT_NORMAL},
        SearchResultCase{"MatedInOne", "r2qkb1r/pp2nppp/3p1N2/2p1N1B1/2BnP3/3P4/PPP2PPP/R2bK2R b KQkq - 1 1", 4, "g7f6",
                         -9998, RESULT_NORMAL},
        SearchResultCase{"Checkmated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 4, "", -10000, RESULT_MATED},
        SearchResultCase{"Stalemate", "k7/8/1QK5/8/8/8/8/8 b - - 0 1", 4, "", 0, RESULT_STALEMATE},
        SearchResultCase{"BareKings", "8/8/4k3/8/8/3K4/8/8 w - - 0 1", 6, "any", 0, RESULT_DRAWN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Search, ThreefoldRepetitionAtTheRootIsADraw) {
  // White is a queen up; the knights shuffle until a position comes back a third time.
  Position position = fromFen("1n2k3/8/8/8/8/8/8/1N2K2Q w - - 0 1");
  // Each round brings both knights home, so the starting position stands again after every fourth
  // half-move. The moves must be played on the position itself: the request is given nothing else
  // that could tell of earlier occurrences, and a FEN carries no history of them.
  for (int round = 0; round < 3; ++round)
    for (const char* text : {"b1c3", "b8c6", "c3b1", "c6b8"}) MakeMove(position, ParseEngineMove(position, text));
  Searcher searcher;
  SearchStats stats;
  searcher.think(DepthRequest(position, 4, &stats));
  EXPECT_EQ(stats.result, RESULT_DRAWN);
  // Root material 4992 gives a contempt of -4; White's balance with the trading
  // bonus is 625, and a side that far ahead loses (625 - 128) / 8 more.
  EXPECT_EQ(stats.value, -66);
}

TEST(Search, RepetitionInsideTheTreeCountsAsADraw) {
  // Black, a queen down, draws by bringing a position back a third time with Nb8.
  Position position = fromFen("1n2k3/8/8/8/8/8/8/1N2K2Q w - - 0 1");
  // The root position occurs for the second time only; the one after Nb8 for the third.
  for (const char* text : {"b1c3", "b8c6", "c3b1", "c6b8", "b1a3", "b8a6", "a3b1", "a6b8", "b1c3", "b8c6", "c3b1"})
    MakeMove(position, ParseEngineMove(position, text));
  Searcher searcher;
  searcher.can_resign = 0;
  SearchStats stats;
  const Move best = searcher.think(DepthRequest(position, 3, &stats));
  EXPECT_EQ(MoveToEngineText(best), "c6b8");
  EXPECT_EQ(stats.value, 58); // the side behind likes the draw: 4 + (625 - 128) / 8
}

// The king is in check from c1, a2 and b1 are covered, and taking the unprotected rook on b2 is
// the one legal move. The ply limit of 40 and the very large time target are there so that neither
// can be what ends the search at depth 3.
TEST(Search, SingleLegalMoveStopsAfterTheThirdIteration) {
  Searcher searcher;
  SearchStats stats;
  SearchRequest request = DepthRequest(fromFen("k7/8/8/8/8/8/1r6/K1r5 w - - 0 1"), 40, &stats);
  request.timing_mode = MANAGED;
  request.time_target = 100000;
  const Move best = searcher.think(request);
  EXPECT_EQ(MoveToEngineText(best), "a1b2");
  EXPECT_EQ(stats.depth, 3);
}

TEST(Search, PlyLimitSetsTheNumberOfIterations) {
  for (int limit : {1, 2, 5}) {
    Searcher searcher;
    SearchStats stats;
    searcher.think(DepthRequest(Position(), limit, &stats));
    EXPECT_EQ(stats.depth, limit);
  }
}

// Each position is searched to depth 1 with a quiet-looking balance that one tactical shot
// overturns, so the first window must fail on a known side and exactly one wider window must
// follow.
TEST(Search, FailHighAndFailLowWidenTheWindowAsDescribed) {
  // Iteration 1 is centred on the material balance; the search then finds a different score.
  struct Case {
    const char* fen;
    bool failHigh;
  };
  for (const Case& c : {Case{"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", true},    // exd5 wins the queen
                        Case{"4k3/8/4p3/3Q4/8/8/8/4K3 b - - 0 1", true},    // the same for Black
                        Case{"4k3/8/8/8/8/8/2n5/Q3K3 w - - 0 1", false}}) { // a fork wins the queen
    Searcher searcher;
    RecordingDisplay display;
    SearchStats stats;
    SearchRequest request = DepthRequest(fromFen(c.fen), 1, &stats);
    request.display = &display;
    searcher.think(request);
    ASSERT_EQ(display.windows.size(), 2u) << c.fen;
    const auto first = display.windows[0], second = display.windows[1];
    EXPECT_EQ(first.beta - first.alpha, 80);
    if (c.failHigh) {
      // Relies on the driver reporting the failed score before it opens the next window; otherwise
      // valueBefore would not hold the score that broke the first one.
      EXPECT_GE(second.valueBefore, first.beta);
      // The failed score becomes the new alpha, capped so that at least 40 points remain below
      // 10000: a score of 700 gives the window 700 to 10000, while 9990 would give 9960 to 10000.
      EXPECT_EQ(second.alpha, std::min(second.valueBefore, 9960));
      EXPECT_EQ(second.beta, 10000);
      EXPECT_GT(stats.value, first.beta);
    } else {
      EXPECT_LE(second.valueBefore, first.alpha);
      // After a fail low the old alpha becomes the new beta and the lower end opens fully, since
      // the true score is already known not to lie above the old alpha.
      EXPECT_EQ(second.alpha, -10000);
      EXPECT_EQ(second.beta, first.alpha);
      EXPECT_LT(stats.value, first.alpha);
    }
  }
}

TEST(Search, StopRequestEndsAnUntimedSearchPromptly) {
  Searcher searcher;
  SearchStats stats;
  std::atomic<int> completions{0};
  Move played = NO_MOVE;
  // The callback writes the plain variable played before it counts itself in completions. The test
  // reads both only after waiting for the search, so completion must be signalled after the
  // callback has run. The make_move value is the argument given to requestStop.
  searcher.on_complete = [&](const Move& best, int make_move) {
    played = best;
    EXPECT_EQ(make_move, 1);
    ++completions;
  };
  ASSERT_TRUE(searcher.startSearch(DepthRequest(Position(), 40, &stats)));
  SleepMilliseconds(300);
  // A wait of 0 only polls: false shows that the search is still running, so the stop below has
  // something to end.
  EXPECT_FALSE(searcher.waitForSearch(0));
  searcher.requestStop(1);
  EXPECT_TRUE(searcher.waitForSearch(HANG_BOUND_MS));
  EXPECT_EQ(completions.load(), 1);
  EXPECT_FALSE(played.isNull());
}

// The stop may arrive before the search has properly begun, and starting must not wipe it out.
// Going round five times on one searcher gives that race several chances and also checks that a
// stopped search leaves the searcher ready to start again. The 0 passed to requestStop must come
// back from makeMove().
TEST(Search, StopRightAfterTheStartIsNotLost) {
  Searcher searcher;
  SearchStats stats;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(searcher.startSearch(DepthRequest(Position(), 40, &stats)));
    searcher.requestStop(0);
    EXPECT_TRUE(searcher.waitForSearch(HANG_BOUND_MS));
    EXPECT_EQ(searcher.makeMove(), 0);
  }
}

TEST(Search, StoppedAfterAFailLowStillAnswersWithALegalMove) {
  // The first iteration fails low (the fork costs the queen) and the node limit
  // stops the search before the wider window is searched.
  const Position position = fromFen("4k3/8/8/8/8/8/2n5/Q3K3 w - - 0 1");
  Searcher searcher;
  searcher.node_limit.store(1);
  SearchStats stats;
  const Move best = searcher.think(DepthRequest(position, 40, &stats));
  Position copy = position;
  ASSERT_FALSE(best.isNull());
  // The move goes through its text form and is parsed against the root position; a null result
  // would mean that it cannot be played there.
  EXPECT_FALSE(ParseEngineMove(copy, MoveToEngineText(best)).isNull());
  EXPECT_EQ(stats.depth, 1);
}

TEST(Search, TimedSearchEndsNearItsTarget) {
  for (int mode : {MANAGED, FIXED_TIME}) {
    Searcher searcher;
    SearchStats stats;
    const std::uint32_t start = TickCount();
    SearchRequest request = DepthRequest(Position(), 40, &stats);
    request.timing_mode = mode;
    request.time_target = 50;
    const Move best = searcher.think(request);
    EXPECT_FALSE(best.isNull());
    EXPECT_LT(TickCount() - start, std::uint32_t(HANG_BOUND_MS)); // ended by its clock, not by running out of plies
    // The lower bound on the depth catches the opposite mistake, a clock that ends the search
    // during or right after its first iteration.
    EXPECT_GE(stats.depth, 2);
  }
}

TEST(Search, ResignsOnlyWhenMatedAheadAndAllowed) {
  const Position mated = fromFen("r2qkb1r/pp2nppp/3p1N2/2p1N1B1/2BnP3/3P4/PPP2PPP/R2bK2R b KQkq - 1 1");
  for (int allowed : {1, 0}) {
    Searcher searcher;
    searcher.can_resign = allowed;
    SearchStats stats;
    searcher.think(DepthRequest(mated, 4, &stats));
    EXPECT_EQ(stats.result, allowed ? RESULT_RESIGNS : RESULT_NORMAL);
  }
}

TEST(Search, BestLineIsPlayableAndEndsWithNoMove) {
  Searcher searcher;
  SearchStats stats;
  searcher.think(DepthRequest(fromFen("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1"), 6, &stats));
  // The mated side's moves fail low, so its last defence is not part of the line.
  EXPECT_EQ(std::string(stats.best_line_text).substr(0, 14), "Ra6+ f6 Bxf6+ ");
  Position position = fromFen("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1");
  int n = 0;
  // The line has no separate length: a null move ends it, and a reader must stop there. Each move
  // is parsed against the current position before it is made, so a move that does not fit fails
  // the test instead of corrupting the replay.
  while (!stats.best_line[n].isNull()) {
    ASSERT_FALSE(ParseEngineMove(position, MoveToEngineText(stats.best_line[n])).isNull());
    MakeMove(position, stats.best_line[n++]);
  }
  EXPECT_GE(n, 3);
}

TEST(Search, TableSizesFollowTheSetting) {
  struct Case {
    int setting;
    std::uint32_t entries, buckets;
  };
  // Every entry count here is 18 times a step: 997 for setting 0, 1997 for 998, 4003 for 4000 and
  // 18103 for both 18103 and 20000, so larger settings gain nothing. The buckets are the entries
  // divided by 32, rounded down: 72054 / 32 gives 2251.
  for (const Case& c : {Case{4000, 72054, 2251}, Case{0, 17946, 560}, Case{20000, 325854, 10182},
                        Case{18103, 325854, 10182}, Case{998, 35946, 1123}}) {
    const TableDimensions dimensions = TableDimensionsForSetting(c.setting);
    EXPECT_EQ(dimensions.entries, c.entries) << c.setting;
    EXPECT_EQ(dimensions.buckets, c.buckets) << c.setting;
  }
  Searcher searcher;
  // No setting is given, and the table comes out with the sizes of setting 4000. The null
  // statistics pointer shows that a caller may do without them.
  searcher.think(DepthRequest(Position(), 1, nullptr));
  ASSERT_NE(searcher.table(), nullptr);
  EXPECT_EQ(searcher.table()->itemCapacity(), 72054u);
  EXPECT_EQ(searcher.table()->size(), 2251u);
  searcher.clearTable();
  EXPECT_EQ(searcher.table(), nullptr);
}

TEST(Search, StatisticsBlockPrintsTheHitPercentage) {
  SearchCounters counters;
  // Hundredths of a second: 1000000 nodes in 200 of them make 500000 nodes per second. The regular
  // nodes are 1000000 - 400000 = 600000, and 500 hits in 2000 probes make 25 percent.
  counters.elapsed = 200;
  counters.num_nodes = counters.nodes = 1000000;
  counters.q_nodes = 400000;
  counters.tt_probes = 2000;
  counters.tt_hits = 500;
  counters.tt_inserted = 30;
  counters.tt_replaced = 4;
  counters.tt_failed = 1;
  std::ostringstream out;
  PrintStatisticsBlock(out, counters);
  EXPECT_EQ(out.str(), "500000 nodes/second.\n"
                       "600000 regular nodes, 400000 quiescence nodes.\n"
                       "2000 searches of hash table, 500 successful (25 percent).\n"
                       "30 hash entries inserted, 4 entries replaced, 1 inserts failed.\n");
  // Both divisors are now zero: without elapsed time the speed line is left out, and without
  // probes the percentage is printed as 0.
  counters.elapsed = 0;
  counters.tt_probes = counters.tt_hits = 0;
  std::ostringstream quiet;
  PrintStatisticsBlock(quiet, counters);
  EXPECT_EQ(quiet.str().find("nodes/second"), std::string::npos);
  EXPECT_NE(quiet.str().find("(0 percent)"), std::string::npos);
}

TEST(Search, ConsoleModeOnePrintsPlyLinesAndStatistics) {
  Searcher searcher;
  std::ostringstream out;
  searcher.console = &out;
  SearchRequest request = DepthRequest(fromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), 2);
  request.output_mode = OUTPUT_STATISTICS;
  searcher.think(request);
  const std::string text = out.str();
  // The score column shows the mate score 9999 divided by 64, which is 156.23. Only fragments of
  // the output are compared, because the node and table counts are not fixed by this test.
  EXPECT_NE(text.find("ply 1.  Ra8#\t0 seconds.\tscore: 156.23\t"), std::string::npos) << text;
  EXPECT_NE(text.find(" regular nodes, "), std::string::npos);
  EXPECT_NE(text.find(" searches of hash table, "), std::string::npos);
}

TEST(Search, WarnsWhenNoTimerCanBeHad) {
  ThreadTimerService noTimers(0);
  RecordingMessageSink sink;
  SetMessageSink(&sink);
  Searcher searcher;
  searcher.timers = &noTimers;
  SearchStats stats;
  const Move best = searcher.think(DepthRequest(Position(), 2, &stats));
  // The sink is a local object installed globally, so it is taken out before the first ASSERT,
  // which could leave the function early and leave a dangling pointer behind.
  SetMessageSink(nullptr);
  EXPECT_FALSE(best.isNull());
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "Too many clocks or timers!");
  EXPECT_EQ(sink.messages[0].caption, "");
  EXPECT_EQ(sink.messages[0].icon, MessageIcon::Warning);
}

} // namespace
} // namespace tarn
