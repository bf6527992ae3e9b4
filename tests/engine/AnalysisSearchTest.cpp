// The analysis side of a search: several lines, mate searches, restricted
// root moves, the reported bound, selective depth and table fill, the current
// root move, and the limited strengths.

#include "EngineFixtures.h"
#include "board/EngineMoveText.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "engine/Searcher.h"
#include "engine/StrengthLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tarn {
namespace {

using test::positionFrom;

// Bounds that only catch a search that never ends; a loaded machine stays far below them.
constexpr int HANG_BOUND_MS = 20000;

constexpr const char* START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* OPEN_GAME = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
constexpr const char* QUEENS_GAMBIT = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
// exd5 wins the queen: one move is far better than all others.
constexpr const char* PAWN_TAKES_QUEEN = "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1";
// Three king moves, and Black's pawns keep the material sufficient.
constexpr const char* THREE_KING_MOVES = "7k/6pp/8/8/8/8/8/K7 w - - 0 1";

class RecordingDisplay final : public SearchDisplay {
public:
  struct CurrentMove {
    Move move;
    int number, depth;
  };
  void showProgress(const SearchStats& stats) override {
    std::lock_guard guard(mutex);
    reports.push_back(stats);
  }
  void showNodes(std::uint64_t) override {}
  void showWindow(int, int alpha, int beta) override {
    std::lock_guard guard(mutex);
    windows.push_back({alpha, beta});
  }
  void showCurrentMove(const Move& move, int number, int depth) override {
    {
      std::lock_guard guard(mutex);
      currentMoves.push_back({move, number, depth});
    }
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<SearchStats> reports;
  std::vector<std::pair<int, int>> windows;
  std::vector<CurrentMove> currentMoves;
};

std::string moveText(const Move& move) { return move.isNull() ? std::string() : MoveToEngineText(move); }

bool isLegal(const Position& position, const Move& move) {
  Position copy = position;
  return !move.isNull() && !ParseEngineMove(copy, MoveToEngineText(move)).isNull();
}

// Every report of one depth, in the order they came.
std::vector<SearchStats> reportsAtDepth(const std::vector<SearchStats>& reports, int depth) {
  std::vector<SearchStats> found;
  for (const SearchStats& stats : reports)
    if (stats.depth == depth) found.push_back(stats);
  return found;
}

// --- Several lines -----------------------------------------------------------

struct LinesCase {
  const char* name;
  const char* fen;
  int multiPv;
  int plies;
  int expectedLines;
  std::vector<const char*> allowed; // root moves the search is restricted to; empty: all
};

class MultiPvSearch : public ::testing::TestWithParam<LinesCase> {};

TEST_P(MultiPvSearch, ReportsEachDepthsLinesBestFirstWithDistinctMoves) {
  const LinesCase& c = GetParam();
  const Position start = positionFrom(c.fen);
  Searcher searcher;
  searcher.can_resign = 0;
  RecordingDisplay display;
  SearchStats stats;
  SearchRequest request = DepthRequest(start, c.plies, &stats);
  request.display = &display;
  request.multi_pv = c.multiPv;
  for (const char* text : c.allowed) {
    Position copy = start;
    request.search_moves[request.search_move_count++] = ParseEngineMove(copy, text);
  }
  const Move best = searcher.think(request);

  for (int depth = 1; depth <= c.plies; ++depth) {
    const std::vector<SearchStats> lines = reportsAtDepth(display.reports, depth);
    ASSERT_EQ(int(lines.size()), c.expectedLines) << "depth " << depth;
    std::set<std::string> firstMoves;
    for (int k = 0; k < c.expectedLines; ++k) {
      EXPECT_EQ(lines[k].multipv, k + 1);
      EXPECT_TRUE(isLegal(start, lines[k].best_line[0])) << "depth " << depth << " line " << k + 1;
      firstMoves.insert(moveText(lines[k].best_line[0]));
      if (k > 0) {
        EXPECT_LE(lines[k].value, lines[k - 1].value) << "depth " << depth << " line " << k + 1;
      }
    }
    EXPECT_EQ(int(firstMoves.size()), c.expectedLines) << "depth " << depth;
  }
  // The move played and the record are the best line's.
  const std::vector<SearchStats> last = reportsAtDepth(display.reports, c.plies);
  EXPECT_TRUE(SameMove(best, last[0].best_line[0]));
  EXPECT_TRUE(SameMove(stats.best_line[0], best));
  EXPECT_EQ(stats.value, last[0].value);
  EXPECT_EQ(stats.multipv, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, MultiPvSearch,
                         ::testing::Values(LinesCase{"ThreeLinesInAnOpenGame", OPEN_GAME, 3, 5, 3, {}},
                                           LinesCase{"ThreeLinesAfterAWinningCapture", PAWN_TAKES_QUEEN, 3, 4, 3, {}},
                                           LinesCase{"MoreLinesThanMoves", THREE_KING_MOVES, 5, 3, 3, {}},
                                           LinesCase{
                                               "MoreLinesThanAllowedMoves", OPEN_GAME, 4, 3, 2, {"a2a3", "h2h3"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultiPvSearch, BestLineIsTheSingleLineSearchsMove) {
  const Position start = positionFrom(PAWN_TAKES_QUEEN);
  Searcher single, several;
  SearchStats singleStats, severalStats;
  const Move alone = single.think(DepthRequest(start, 5, &singleStats));
  SearchRequest request = DepthRequest(start, 5, &severalStats);
  request.multi_pv = 3;
  const Move first = several.think(request);
  EXPECT_EQ(moveText(alone), "e4d5");
  EXPECT_TRUE(SameMove(first, alone));
  EXPECT_EQ(severalStats.value, singleStats.value);
}

// --- Mate searches ------------------------------------------------------------

struct MateCase {
  const char* name;
  const char* fen;
  int mateMoves;
  const char* move;
  int value;
};

class MateSearch : public ::testing::TestWithParam<MateCase> {};

TEST_P(MateSearch, FindsTheMateAndStops) {
  const MateCase& c = GetParam();
  Searcher searcher;
  SearchStats stats;
  SearchRequest request = DepthRequest(positionFrom(c.fen), MAX_PLY, &stats);
  request.mate_moves = c.mateMoves;
  const Move best = searcher.think(request);
  EXPECT_EQ(moveText(best), c.move);
  EXPECT_EQ(stats.value, c.value);
  EXPECT_EQ(stats.bound, SCORE_EXACT);
  // Found within the plies such a mate can take, with the search's margin.
  EXPECT_LE(stats.depth, 2 * c.mateMoves - 1 + searcher.tuning.nullDepth + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MateSearch,
    ::testing::Values(
        // Ra6 bxa6 b7#: the mating move is quiet, so the quiescence search does not see it.
        MateCase{"QuietMateInTwo", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, "a1a6", MATE - 3},
        MateCase{"MateInTwoWithChecks", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2, "d5f6",
                 MATE - 3},
        MateCase{"MateInThree", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, "f6a6", MATE - 5},
        MateCase{"ShorterMateThanAsked", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "a1a8", MATE - 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MateSearchLimit, EndsAfterThePliesAMateCouldTakeWhenThereIsNone) {
  Searcher searcher;
  SearchStats stats;
  SearchRequest request = DepthRequest(positionFrom(OPEN_GAME), MAX_PLY, &stats);
  request.mate_moves = 2;
  const Move best = searcher.think(request);
  EXPECT_FALSE(best.isNull());
  EXPECT_LT(stats.value, MATE_BOUND);
  EXPECT_EQ(stats.depth, 2 * 2 - 1 + searcher.tuning.nullDepth + 1);
}

// --- Restricted root moves ------------------------------------------------------

struct RestrictionCase {
  const char* name;
  const char* fen;
  std::vector<const char*> allowed; // in engine notation; "illegal" adds e2e5 by a pawn
  std::vector<const char*> answers; // the moves the answer may be; empty: any legal move
};

class RestrictedSearch : public ::testing::TestWithParam<RestrictionCase> {};

TEST_P(RestrictedSearch, PlaysOnlyAnAllowedMove) {
  const RestrictionCase& c = GetParam();
  const Position start = positionFrom(c.fen);
  Searcher searcher;
  SearchStats stats;
  SearchRequest request = DepthRequest(start, 4, &stats);
  for (const char* text : c.allowed) {
    Position copy = start;
    request.search_moves[request.search_move_count++] =
        std::string(text) == "illegal" ? MakeMoveRecord(E2, E5, NO_PIECE_TYPE, PAWN, 0, MOVE_NORMAL)
                                       : ParseEngineMove(copy, text);
  }
  const Move best = searcher.think(request);
  ASSERT_TRUE(isLegal(start, best));
  if (!c.answers.empty()) {
    const std::string text = moveText(best);
    EXPECT_TRUE(std::find(c.answers.begin(), c.answers.end(), text) != c.answers.end()) << text;
    EXPECT_TRUE(SameMove(stats.best_line[0], best));
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, RestrictedSearch,
                         ::testing::Values(
                             // Unrestricted, exd5 wins the queen.
                             RestrictionCase{"KingMovesOnly", PAWN_TAKES_QUEEN, {"e1d2", "e1f2"}, {"e1d2", "e1f2"}},
                             RestrictionCase{"OneMove", OPEN_GAME, {"a2a3"}, {"a2a3"}},
                             RestrictionCase{"IllegalOnesIgnored", OPEN_GAME, {"illegal", "h2h3"}, {"h2h3"}},
                             RestrictionCase{"NoneLegalSearchesAll", PAWN_TAKES_QUEEN, {"illegal"}, {"e4d5"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RestrictedSearchDepth, OneAllowedMoveIsStillSearchedToThePlyLimit) {
  // A position with one legal move stops after the third iteration; a move the request chose does not.
  const Position start = positionFrom(OPEN_GAME);
  Searcher searcher;
  SearchStats stats;
  SearchRequest request = DepthRequest(start, 6, &stats);
  Position copy = start;
  request.search_moves[request.search_move_count++] = ParseEngineMove(copy, "a2a3");
  searcher.think(request);
  EXPECT_EQ(stats.depth, 6);
}

// --- Report fields ----------------------------------------------------------------

TEST(SearchReports, AspirationFailsAreReportedAsBounds) {
  // Iteration 1 is centred on the material balance; the search then finds a different score.
  struct Case {
    const char* fen;
    int firstBound;
  };
  for (const Case& c : {Case{PAWN_TAKES_QUEEN, SCORE_LOWER_BOUND},                      // exd5 wins the queen
                        Case{"4k3/8/8/8/8/8/2n5/Q3K3 w - - 0 1", SCORE_UPPER_BOUND}}) { // a fork wins the queen
    Searcher searcher;
    RecordingDisplay display;
    SearchStats stats;
    SearchRequest request = DepthRequest(positionFrom(c.fen), 1, &stats);
    request.display = &display;
    searcher.think(request);
    ASSERT_GE(display.reports.size(), 2u) << c.fen;
    ASSERT_EQ(display.windows.size(), 2u) << c.fen;
    const SearchStats& first = display.reports.front();
    EXPECT_EQ(first.bound, c.firstBound) << c.fen;
    if (c.firstBound == SCORE_LOWER_BOUND)
      EXPECT_GE(first.value, display.windows[0].second);
    else
      EXPECT_LE(first.value, display.windows[0].first);
    EXPECT_EQ(display.reports.back().bound, SCORE_EXACT) << c.fen;
    EXPECT_EQ(stats.bound, SCORE_EXACT) << c.fen;
  }
}

TEST(SearchReports, SelectiveDepthReachesTheDepth) {
  for (const char* fen : {OPEN_GAME, QUEENS_GAMBIT, PAWN_TAKES_QUEEN}) {
    Searcher searcher;
    RecordingDisplay display;
    SearchRequest request = DepthRequest(positionFrom(fen), 6);
    request.display = &display;
    searcher.think(request);
    ASSERT_FALSE(display.reports.empty());
    for (const SearchStats& stats : display.reports)
      EXPECT_GE(stats.sel_depth, stats.depth) << fen << " depth " << stats.depth;
    EXPECT_GT(display.reports.back().sel_depth, 6) << fen; // the quiescence search goes beyond the depth
  }
}

TEST(SearchReports, TableFillGrowsWithTheSearchAndStaysAcrossSearches) {
  Searcher searcher;
  RecordingDisplay first, second;
  SearchRequest request = DepthRequest(positionFrom(QUEENS_GAMBIT), 6);
  request.display = &first;
  searcher.think(request);
  ASSERT_FALSE(first.reports.empty());
  EXPECT_EQ(first.reports.front().hash_full, 0); // a new table
  for (std::size_t i = 1; i < first.reports.size(); ++i)
    EXPECT_GE(first.reports[i].hash_full, first.reports[i - 1].hash_full);
  const int filled = first.reports.back().hash_full;
  EXPECT_GT(filled, 0);
  EXPECT_LE(filled, 1000);

  request.start = positionFrom(OPEN_GAME);
  request.display = &second;
  searcher.think(request);
  ASSERT_FALSE(second.reports.empty());
  EXPECT_GE(second.reports.front().hash_full, filled);
  EXPECT_GT(second.reports.back().hash_full, filled);
}

TEST(SearchReports, LongSearchShowsTheRootMoveItWorksOn) {
  const Position start = positionFrom(QUEENS_GAMBIT);
  Searcher searcher;
  RecordingDisplay display;
  SearchStats stats;
  SearchRequest request = DepthRequest(start, MAX_PLY, &stats);
  request.display = &display;
  ASSERT_TRUE(searcher.startSearch(request));
  {
    std::unique_lock lock(display.mutex);
    // The first current move comes once the search has run a second.
    EXPECT_TRUE(display.changed.wait_for(lock, std::chrono::milliseconds(HANG_BOUND_MS),
                                         [&] { return !display.currentMoves.empty(); }));
  }
  searcher.requestStop(0);
  ASSERT_TRUE(searcher.waitForSearch(HANG_BOUND_MS));
  std::lock_guard guard(display.mutex);
  ASSERT_FALSE(display.currentMoves.empty());
  Move legal[MAX_MOVES];
  Position copy = start;
  const int legalCount = GenerateLegalMoves(copy, legal);
  for (const auto& current : display.currentMoves) {
    EXPECT_TRUE(isLegal(start, current.move));
    EXPECT_GE(current.number, 1);
    EXPECT_LE(current.number, legalCount);
    EXPECT_GE(current.depth, 1);
  }
}

// --- Limited strength -------------------------------------------------------------

TEST(LimitedStrength, PlaysLegalMovesWithFewerNodesAtLowerLevels) {
  const int levels[] = {MIN_STRENGTH_ELO, 1400, 1800};
  for (const char* fen : {OPEN_GAME, QUEENS_GAMBIT, PAWN_TAKES_QUEEN}) {
    const Position start = positionFrom(fen);
    std::uint64_t previousNodes = 0;
    for (int elo : levels) {
      Searcher searcher;
      searcher.seedStrengthChoice(1);
      SearchStats stats;
      SearchRequest request = DepthRequest(start, MAX_PLY, &stats);
      request.strength_elo = elo;
      const Move best = searcher.think(request);
      EXPECT_TRUE(isLegal(start, best)) << fen << " at " << elo;
      // The budget ends the search long before the ply limit.
      EXPECT_LT(stats.depth, 12) << fen << " at " << elo;
      EXPECT_GT(searcher.nodeCount(), previousNodes) << fen << " at " << elo;
      previousNodes = searcher.nodeCount();
    }
  }
}

TEST(LimitedStrength, NeverGivesUpAWonQueen) {
  // Every candidate but exd5 is far outside the weakest level's margin.
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    Searcher searcher;
    searcher.seedStrengthChoice(seed);
    SearchRequest request = DepthRequest(positionFrom(PAWN_TAKES_QUEEN), MAX_PLY);
    request.strength_elo = MIN_STRENGTH_ELO;
    EXPECT_EQ(moveText(searcher.think(request)), "e4d5") << "seed " << seed;
  }
}

// The moves a strength-limited searcher seeded with `seed` plays in a row of positions.
std::vector<std::string> strengthMoves(std::uint64_t seed, int elo) {
  Searcher searcher;
  searcher.seedStrengthChoice(seed);
  std::vector<std::string> moves;
  for (const char* fen : {OPEN_GAME, QUEENS_GAMBIT, START_POSITION, OPEN_GAME}) {
    SearchRequest request = DepthRequest(positionFrom(fen), MAX_PLY);
    request.strength_elo = elo;
    moves.push_back(moveText(searcher.think(request)));
  }
  return moves;
}

TEST(LimitedStrength, SameSeedPlaysTheSameMovesAndOtherSeedsVary) {
  for (int elo : {MIN_STRENGTH_ELO, 1500}) {
    const std::vector<std::string> first = strengthMoves(7, elo);
    EXPECT_EQ(strengthMoves(7, elo), first) << elo;
    std::set<std::vector<std::string>> games;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) games.insert(strengthMoves(seed, elo));
    EXPECT_GT(games.size(), 1u) << elo; // the choice among close moves is random
  }
}

// --- Pacing: a person's time over a move at a limited strength ---------------------

TEST(PacedThinkingTime, ADrawnShareOfTheTarget) {
  StrengthRandom random(3);
  std::set<std::uint32_t> seen;
  for (int draw = 0; draw < 200; ++draw) {
    const std::uint32_t time = PacedThinkingTime(1000, random);
    ASSERT_GE(time, 1000u * PACED_SHARE_MIN / 100);
    ASSERT_LE(time, 1000u * PACED_SHARE_MAX / 100);
    seen.insert(time);
  }
  EXPECT_GT(seen.size(), 20u) << "the pause varies from move to move";
  EXPECT_EQ(PacedThinkingTime(0, random), 0u);
}

// A paced search at a limited strength with a time target moves no sooner
// than the smallest share of it, and reports the time it took.
TEST(PacedThinkingTime, ALimitedTimedSearchTakesItsPause) {
  constexpr std::uint32_t TARGET = 60; // centiseconds
  for (const int timingMode : {FIXED_TIME, MANAGED}) {
    Searcher searcher;
    searcher.seedStrengthChoice(1);
    SearchStats stats;
    SearchRequest request = DepthRequest(positionFrom(OPEN_GAME), MAX_PLY, &stats);
    request.strength_elo = 1500;
    request.timing_mode = timingMode;
    request.time_target = TARGET;
    request.paced = true;
    const Move best = searcher.think(request);
    EXPECT_TRUE(isLegal(positionFrom(OPEN_GAME), best)) << timingMode;
    EXPECT_GE(searcher.elapsedTime(), TARGET * PACED_SHARE_MIN / 100) << timingMode;
    EXPECT_GE(stats.elapsed, TARGET * PACED_SHARE_MIN / 100) << timingMode << ": the reported time has the pause";
  }
}

// The pause ends at once when the search is stopped (a take back, a new game).
TEST(PacedThinkingTime, AStopEndsThePause) {
  Searcher searcher;
  SearchStats stats;
  SearchRequest request = DepthRequest(positionFrom(OPEN_GAME), MAX_PLY, &stats);
  request.strength_elo = MIN_STRENGTH_ELO;
  request.timing_mode = FIXED_TIME;
  request.time_target = 100 * 3600; // an hour
  request.paced = true;
  ASSERT_TRUE(searcher.startSearch(request));
  // By then the weakest level's budget is long spent: the search is pausing.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  searcher.requestStop(0);
  EXPECT_TRUE(searcher.waitForSearch(HANG_BOUND_MS));
}

} // namespace
} // namespace tarn
