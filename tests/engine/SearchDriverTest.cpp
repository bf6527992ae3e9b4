// The driver's rules around the iterations: a mate within the searched depth
// ends the deepening, the easy move stops a managed search early, a falling
// score late in a managed search earns the extra time, and when the engine
// gives up.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "engine/Evaluation.h"
#include "engine/Searcher.h"
#include "engine/SearcherProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarn {
namespace {

Position fromFen(const std::string& fen) {
  Position position;
  std::string error;
  EXPECT_TRUE(SetFromFen(position, fen, error)) << error;
  return position;
}

// ---------------------------------------------------------------------------
// A mate is trusted once the iterations have reached its depth: the search
// stops there although plies are left.

constexpr int MATE_SEARCH_PLIES = 6;
constexpr int ANY_VALUE = MATE + 1;

struct MateCase {
  const char* name;
  const char* fen;
  int depth; // the iteration the search ends with
  int value;
};

class MateEndsDeepeningTest : public ::testing::TestWithParam<MateCase> {};

TEST_P(MateEndsDeepeningTest, StopsOnceTheDepthCoversTheMate) {
  const MateCase& c = GetParam();
  auto searcher = std::make_unique<Searcher>();
  searcher->can_resign = 0;
  SearchStats stats;
  searcher->think(DepthRequest(fromFen(c.fen), MATE_SEARCH_PLIES, &stats));
  EXPECT_EQ(stats.depth, c.depth);
  if (c.value != ANY_VALUE) {
    EXPECT_EQ(stats.value, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MateEndsDeepeningTest,
    ::testing::Values(
        MateCase{"MateInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, MATE_NEXT_PLY},
        // Seen in the first iteration as a score above the window; the second one confirms the mate in two.
        MateCase{"MateInTwo", "r1b2rk1/pp3ppp/8/3q4/8/2B5/PP3PPP/3R2K1 b - - 0 1", 2, MATE - 3},
        MateCase{"MateInThree", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, MATE - 5},
        MateCase{"MatedInOne", "r2qkb1r/pp2nppp/3p1N2/2p1N1B1/2BnP3/3P4/PPP2PPP/R2bK2R b KQkq - 1 1", 2, 2 - MATE},
        MateCase{"NoMate", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", MATE_SEARCH_PLIES, ANY_VALUE}),
    [](const auto& info) { return std::string(info.param.name); });

// A search of several lines goes on deepening past a mate: the other lines
// still want their depth (an analysis of a mate-in-one position shows them).
TEST(MateEndsDeepening, NotForASearchOfSeveralLines) {
  auto searcher = std::make_unique<Searcher>();
  searcher->can_resign = 0;
  SearchStats stats;
  SearchRequest request = DepthRequest(fromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), MATE_SEARCH_PLIES, &stats);
  request.multi_pv = 3;
  searcher->think(request);
  EXPECT_EQ(stats.depth, MATE_SEARCH_PLIES);
  EXPECT_EQ(stats.value, MATE_NEXT_PLY);
}

// ---------------------------------------------------------------------------
// The easy move: a recapture of the game's last move that the root ordering
// puts clearly ahead of every other move.

// Black's knight has just taken on d5; exd5 takes it back.
const char* const RECAPTURE = "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1";

Move knightTookOn(int square) { return MakeMoveRecord(F6, square, NO_PIECE_TYPE, KNIGHT, BISHOP, MOVE_NORMAL); }

TEST(EasyMove, OnlyAClearRecaptureOfTheLastMove) {
  struct Case {
    const char* fen;
    Move lastMove;
    int easy;
  };
  const Case cases[] = {
      {RECAPTURE, knightTookOn(D5), 1},
      {RECAPTURE, knightTookOn(E6), 0}, // the last move went elsewhere
      {RECAPTURE, NO_MOVE, 0},          // no last move (a set-up position)
      // Two pawns take back equally well: no move stands out.
      {"4k3/8/8/3n4/2P1P3/8/8/4K3 w - - 0 1", knightTookOn(D5), 0},
  };
  for (const Case& c : cases) {
    auto searcher = std::make_unique<Searcher>();
    SearchRequest request = DepthRequest(fromFen(c.fen), 1);
    request.last_game_move = c.lastMove;
    searcher->think(request);
    EXPECT_EQ(SearcherProbe(*searcher).easyMove(), c.easy) << c.fen << " after a move to " << int(c.lastMove.to);
  }
}

// The time rule itself, asked between two iterations of a managed search.
struct EasyStopCase {
  const char* name;
  int timingMode;
  int iteration;
  std::uint32_t timeTarget, elapsed; // centiseconds
  bool bestIsExpected;               // the best move is still the recapture
  bool kingRecaptures;
  int easy;
  bool stops;
};

class EasyStopTest : public ::testing::TestWithParam<EasyStopCase> {};

TEST_P(EasyStopTest, StopsAfterAThirdOfTheTime) {
  const EasyStopCase& c = GetParam();
  Position position = fromFen(RECAPTURE);
  const Move recapture = ParseEngineMove(position, "e4d5");
  const Move other = ParseEngineMove(position, "e1d2");
  auto searcher = std::make_unique<Searcher>();
  searcher->prepareSearch(position);
  searcher->setTiming(c.timingMode, c.timeTarget, 0);
  SearcherProbe probe(*searcher);
  probe.iteration() = c.iteration;
  probe.easyMove() = c.easy;
  probe.expectedMove() = recapture;
  if (c.kingRecaptures) probe.expectedMove().moved = KING;
  probe.bestMove() = c.bestIsExpected ? probe.expectedMove() : other;
  probe.startedAgo(c.elapsed);
  searcher->checkTime();
  // Running out of time also answers 1, but only a stop for good sets the flag.
  EXPECT_EQ(probe.stoppedForGood(), c.stops);
}

// Elapsed times stay well away from the third and from the target, so that a
// slow machine cannot move a case across either.
INSTANTIATE_TEST_SUITE_P(
    Cases, EasyStopTest,
    ::testing::Values(EasyStopCase{"AfterAThird", MANAGED, 5, 30000, 11000, true, false, 1, true},
                      EasyStopCase{"BeforeAThird", MANAGED, 5, 30000, 9000, true, false, 1, false},
                      EasyStopCase{"BeforeTheSixthIteration", MANAGED, 4, 30000, 11000, true, false, 1, false},
                      EasyStopCase{"TargetOfOneSecond", MANAGED, 5, 100, 34, true, false, 1, true},
                      EasyStopCase{"TargetUnderOneSecond", MANAGED, 5, 99, 34, true, false, 1, false},
                      EasyStopCase{"BestMoveChanged", MANAGED, 5, 30000, 11000, false, false, 1, false},
                      EasyStopCase{"KingRecaptures", MANAGED, 5, 30000, 11000, true, true, 1, false},
                      EasyStopCase{"NoEasyMove", MANAGED, 5, 30000, 11000, true, false, 0, false},
                      EasyStopCase{"FixedTime", FIXED_TIME, 5, 30000, 11000, true, false, 1, false},
                      EasyStopCase{"Untimed", UNTIMED, 5, 30000, 11000, true, false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Extra time: a fail low after the fourth iteration, past half the time of a
// managed search, more than 48 below the previous iteration's score, adds the
// extra time once. The display's first window moves the search's clock back,
// and the window of the failing iteration can lower the score it fails from.

constexpr std::uint32_t EXTRA_TIME = 777;
constexpr std::uint32_t TIME_TARGET = 100000;

struct ExtraTimeCase {
  const char* name;
  const char* fen;
  int failLowDepth; // the iteration whose first window fails low (the search ends with it)
  int timingMode;
  std::uint32_t elapsed;   // when the search starts, centiseconds
  int previousScoreRaise;  // added to the previous iteration's score
  std::uint32_t extraTime; // granted
};

class ClockShiftingDisplay final : public SearchDisplay {
public:
  ClockShiftingDisplay(Searcher& searcher, const ExtraTimeCase& c) : probe(searcher), c(c) {}
  void showProgress(const SearchStats&) override {}
  void showNodes(std::uint64_t) override {}
  void showWindow(int depth, int alpha, int) override {
    if (depth == 1 && !shifted) {
      probe.startedAgo(c.elapsed);
      shifted = true;
    }
    if (depth == c.failLowDepth && !raised) {
      probe.iterationScore(depth - 2) += c.previousScoreRaise;
      raised = true;
    }
    if (depth == c.failLowDepth && alpha == -INFINITE_SCORE) failedLow = true;
  }
  SearcherProbe probe;
  const ExtraTimeCase& c;
  bool shifted = false, raised = false, failedLow = false;
};

class ExtraTimeTest : public ::testing::TestWithParam<ExtraTimeCase> {};

TEST_P(ExtraTimeTest, GrantedOnceForALateFailLow) {
  const ExtraTimeCase& c = GetParam();
  auto searcher = std::make_unique<Searcher>();
  ClockShiftingDisplay display(*searcher, c);
  SearchRequest request = DepthRequest(fromFen(c.fen), c.failLowDepth);
  request.timing_mode = c.timingMode;
  request.time_target = TIME_TARGET;
  request.extra_time_amount = EXTRA_TIME;
  request.display = &display;
  searcher->think(request);
  ASSERT_TRUE(display.failedLow);
  EXPECT_EQ(display.probe.extraTime(), c.extraTime);
}

// Rook endgame: the fifth iteration fails low, 40 below the fourth's score.
const char* const FAILS_LOW_AT_FIVE = "1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1";
// Ra6+ comes into view in the fourth iteration.
const char* const FAILS_LOW_AT_FOUR = "r5rk/5p1p/5R2/4B3/8/8/7P/7K b - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtraTimeTest,
    ::testing::Values(ExtraTimeCase{"LateFallPastHalfTime", FAILS_LOW_AT_FIVE, 5, MANAGED, 60000, 100, EXTRA_TIME},
                      ExtraTimeCase{"FallOfOnlyFortyPoints", FAILS_LOW_AT_FIVE, 5, MANAGED, 60000, 0, 0},
                      ExtraTimeCase{"BeforeHalfTime", FAILS_LOW_AT_FIVE, 5, MANAGED, 40000, 100, 0},
                      ExtraTimeCase{"FixedTime", FAILS_LOW_AT_FIVE, 5, FIXED_TIME, 60000, 100, 0},
                      ExtraTimeCase{"FourthIteration", FAILS_LOW_AT_FOUR, 4, MANAGED, 60000, 100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Resignation, decided on the finished search's score: mated within eight
// plies, or far behind with a position whose own evaluation offers under a
// pawn. Being mated on the board (-MATE) is a result of its own, not a resignation.

// Two queens against a bare king, with Black to move: little to hope for.
const char* const POOR_POSITION = "k7/8/8/8/8/8/1QQ5/K7 b - - 0 1";
// A pawn about to queen.
const char* const PROMISING_POSITION = "8/1P6/7k/8/8/8/8/K7 w - - 0 1";
// The evaluation that still keeps a side far behind in the game: a pawn.
constexpr int HOPE = 64;

struct ResignCase {
  const char* name;
  bool promising;
  int score, depth, result, canResign;
  int expected;
};

class ResignationTest : public ::testing::TestWithParam<ResignCase> {};

TEST_P(ResignationTest, DecidedOnTheFinalScore) {
  const ResignCase& c = GetParam();
  const Position position = fromFen(c.promising ? PROMISING_POSITION : POOR_POSITION);
  Evaluator evaluator;
  evaluator.prepareEvaluation(position);
  ASSERT_EQ(evaluator.evaluate(position, -MATE, MATE) >= HOPE, c.promising);

  auto searcher = std::make_unique<Searcher>();
  searcher->can_resign = c.canResign;
  searcher->prepareSearch(position);
  SearchStats stats;
  stats.score = c.score;
  stats.depth = c.depth;
  stats.result = c.result;
  SearcherProbe probe(*searcher);
  probe.useStats(&stats);
  probe.decideResignation();
  EXPECT_EQ(stats.result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, ResignationTest,
    ::testing::Values(ResignCase{"MatedNextPly", false, 1 - MATE, 2, RESULT_NORMAL, 1, RESULT_RESIGNS},
                      ResignCase{"MatedInEightPlies", true, 8 - MATE, 2, RESULT_NORMAL, 1, RESULT_RESIGNS},
                      ResignCase{"MatedInNinePlies", false, 9 - MATE, 2, RESULT_NORMAL, 1, RESULT_NORMAL},
                      ResignCase{"MatedOnTheBoard", false, -MATE, 2, RESULT_NORMAL, 1, RESULT_NORMAL},
                      ResignCase{"MateScoreBeyondTheBound", false, -MATE_BOUND - 1, 2, RESULT_NORMAL, 1, RESULT_NORMAL},
                      ResignCase{"HopelessJustInsideTheBound", false, -MATE_BOUND + 1, 2, RESULT_NORMAL, 1,
                                 RESULT_RESIGNS},
                      ResignCase{"FarBehind", false, -350, 2, RESULT_NORMAL, 1, RESULT_RESIGNS},
                      ResignCase{"NotQuiteFarEnoughBehind", false, -349, 2, RESULT_NORMAL, 1, RESULT_NORMAL},
                      ResignCase{"FarBehindWithPromise", true, -350, 2, RESULT_NORMAL, 1, RESULT_NORMAL},
                      ResignCase{"FirstIterationOnly", false, 1 - MATE, 1, RESULT_NORMAL, 1, RESULT_NORMAL},
                      ResignCase{"NotAllowed", false, 1 - MATE, 2, RESULT_NORMAL, 0, RESULT_NORMAL},
                      ResignCase{"GameAlreadyDrawn", false, 1 - MATE, 2, RESULT_DRAWN, 1, RESULT_DRAWN}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
