/*
 * Checks when a position counts as a draw by rule and what score the search gives such a draw. The
 * tests build a position from a FEN, play moves on it so that its history fills, then ask for a
 * verdict at a chosen ply, the distance from the search root. That ply decides how repetitions
 * count: one earlier occurrence is enough inside the search path, while at or before the root it
 * takes two. The later tests turn verdicts into scores, which depend on the side and material that
 * the search context holds for the root.
 */
#include "engine/DrawRules.h"

#include "EngineFixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tarn {
namespace {

using test::positionFrom;

// The move counters are left out of the FENs here; tests that need a certain reversible count set
// the field themselves.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Moves as from-to square pairs (all legal, none a promotion).
using MoveList = std::vector<std::pair<int, int>>;

// Each pair is resolved against the position the earlier pairs produced, so the list must be in
// playing order with the sides alternating.
void play(Position& position, const MoveList& moves) {
  for (const auto& [from, to] : moves) MakeMove(position, MoveFromSquares(position, from, to, NO_PIECE_TYPE));
}

// Four plies bring back the same board, side to move and castling rights, so every call adds one
// more occurrence of the position it started from.
void knightsOutAndBack(Position& position) { play(position, {{G1, F3}, {G8, F6}, {F3, G1}, {F6, G8}}); }

TEST(RepetitionTest, OneEarlierOccurrenceCountsOnlyInsideTheSearch) {
  // Starting the count at -1 shows that the call writes it even when the answer is no draw.
  Position position = positionFrom(START);
  knightsOutAndBack(position);
  // The start position occurred once before, four plies back, as the set-up.
  int repetitions = -1;
  EXPECT_FALSE(isRuleDraw(position, 0, repetitions));
  EXPECT_EQ(repetitions, 1);
  EXPECT_FALSE(isRuleDraw(position, 4, repetitions)); // the occurrence is at the root itself
  EXPECT_EQ(repetitions, 1);
  EXPECT_TRUE(isRuleDraw(position, 5, repetitions)); // it lies inside the search path
}

TEST(RepetitionTest, SecondEarlierOccurrenceIsThreefold) {
  Position position = positionFrom(START);
  // Three rounds leave the start position 4, 8 and 12 plies back, yet the expected count is 2: the
  // second earlier occurrence already settles the draw. At ply 0 the game history alone decides
  // it.
  for (int i = 0; i < 3; ++i) knightsOutAndBack(position);
  int repetitions = -1;
  EXPECT_TRUE(isRuleDraw(position, 0, repetitions));
  EXPECT_EQ(repetitions, 2);
}

TEST(RepetitionTest, NullMovesRepeatTwoPliesBack) {
  Position position = positionFrom(START);
  play(position, {{G1, F3}, {G8, F6}});
  // One null move only passes the turn, so it takes two to restore the side to move. The position
  // then equals the one two plies back, which lies inside the path at ply 3 but is the root itself
  // at ply 2.
  MakeMove(position, NO_MOVE);
  MakeMove(position, NO_MOVE);
  int repetitions = -1;
  EXPECT_TRUE(isRuleDraw(position, 3, repetitions));
  EXPECT_FALSE(isRuleDraw(position, 2, repetitions));
  EXPECT_EQ(repetitions, 1);
}

TEST(RepetitionTest, ScanStopsAtTheLastIrreversibleMove) {
  Position position = positionFrom(START);
  knightsOutAndBack(position);
  knightsOutAndBack(position);
  // As if a pawn had moved three plies ago: the occurrence four plies back no longer counts.
  position.reversibleCount = 3;
  int repetitions = -1;
  EXPECT_FALSE(isRuleDraw(position, 10, repetitions));
  EXPECT_EQ(repetitions, 0);
  // Four plies ago: the position that move reached counts.
  position.reversibleCount = 4;
  // The other occurrence, eight plies back, stays beyond the count of 4, so one is found. It draws
  // because 4 is less than the ply of 10.
  EXPECT_TRUE(isRuleDraw(position, 10, repetitions));
  EXPECT_EQ(repetitions, 1);
}

// The prefix is taken by value, so the shared constants stay unchanged. Two opening plies and two
// knight cycles give 2 + 8 = 10 moves.
MoveList repeated(MoveList prefix, const MoveList& cycle, int times) {
  for (int i = 0; i < times; ++i) prefix.insert(prefix.end(), cycle.begin(), cycle.end());
  return prefix;
}

const MoveList KNIGHTS_OUT_AND_BACK = {{G1, F3}, {G8, F6}, {F3, G1}, {F6, G8}};
const MoveList OPEN_KINGS_PAWNS = {{E2, E4}, {E7, E5}};

// The earliest positions that can recur: the set-up position, and the one the
// last irreversible move reached.
struct EdgeRepetitionCase {
  const char* name;
  const char* fen;
  MoveList moves;
  int ply;
  bool draw;
  // Expected count, checked for cases that are no draw as well.
  int repetitions;
};

class EdgeRepetitionTest : public ::testing::TestWithParam<EdgeRepetitionCase> {};

TEST_P(EdgeRepetitionTest, CountsTheFirstPositionThatCanRecur) {
  const EdgeRepetitionCase& c = GetParam();
  Position position = positionFrom(c.fen);
  play(position, c.moves);
  int repetitions = -1;
  EXPECT_EQ(isRepetitionDraw(position, c.ply, repetitions), c.draw);
  EXPECT_EQ(repetitions, c.repetitions);
  // No case comes near a hundred reversible plies or has too little material, so the full check
  // must agree with the repetition check alone.
  EXPECT_EQ(isRuleDraw(position, c.ply, repetitions), c.draw);
}

constexpr const char* ROOK_ENDING = "4k3/8/8/8/8/8/8/R3K3 w - -";
constexpr const char* ROOK_ENDING_BLACK = "4k3/8/8/8/8/8/8/R3K3 b - -";
// The FENs grant no castling rights, so moving the king and rook loses none and the position after
// four plies is truly the same. Each shuffle begins with the side to move in its FEN.
const MoveList ROOK_SHUFFLE = {{A1, A2}, {E8, D8}, {A2, A1}, {D8, E8}};
const MoveList KING_SHUFFLE = {{E8, D8}, {A1, A2}, {D8, E8}, {A2, A1}};

// After 1.e4 e5 and two knight cycles, the position after e5 lies 4 and 8 plies back, the farther
// one exactly at the limit of 8 reversible plies. A scan ending one step early would count 1
// instead of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeRepetitionTest,
    ::testing::Values(
        EdgeRepetitionCase{"StartPositionThirdTime", START, repeated({}, KNIGHTS_OUT_AND_BACK, 2), 0, true, 2},
        EdgeRepetitionCase{"StartPositionSecondTime", START, KNIGHTS_OUT_AND_BACK, 0, false, 1},
        EdgeRepetitionCase{"SetUpPositionThirdTime", ROOK_ENDING, repeated({}, ROOK_SHUFFLE, 2), 0, true, 2},
        EdgeRepetitionCase{"SetUpWithBlackToMoveThirdTime", ROOK_ENDING_BLACK, repeated({}, KING_SHUFFLE, 2), 0, true,
                           2},
        // After 1.e4 e5 the knights go out and back.
        EdgeRepetitionCase{"AfterPawnMoveThirdTime", START, repeated(OPEN_KINGS_PAWNS, KNIGHTS_OUT_AND_BACK, 2), 0,
                           true, 2},
        EdgeRepetitionCase{"AfterPawnMoveSecondTimeAtTheRoot", START,
                           repeated(OPEN_KINGS_PAWNS, KNIGHTS_OUT_AND_BACK, 1), 4, false, 1},
        EdgeRepetitionCase{"AfterPawnMoveSecondTimeInsideTheSearch", START,
                           repeated(OPEN_KINGS_PAWNS, KNIGHTS_OUT_AND_BACK, 1), 5, true, 1}),
    [](const ::testing::TestParamInfo<EdgeRepetitionCase>& info) { return info.param.name; });

// The rook and pawn rule out a draw by material and no move has been played, so only the step from
// 99 to 100 changes the answer.
TEST(FiftyMoveTest, HundredReversiblePliesDraw) {
  Position position = positionFrom("4k3/8/8/8/8/8/4P3/R3K3 w - -");
  int repetitions = 0;
  position.reversibleCount = 99;
  EXPECT_FALSE(isRuleDraw(position, 0, repetitions));
  position.reversibleCount = 100;
  EXPECT_TRUE(isRuleDraw(position, 0, repetitions));
}

struct InsufficientCase {
  const char* name;
  const char* fen;
  bool insufficient;
};

class InsufficientMaterialTest : public ::testing::TestWithParam<InsufficientCase> {};

TEST_P(InsufficientMaterialTest, Decides) {
  const InsufficientCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  EXPECT_EQ(isInsufficientMaterial(position), c.insufficient);
  int repetitions = 0;
  if (c.insufficient) {
    EXPECT_TRUE(isRuleDraw(position, 0, repetitions));
  }
}

// A lone minor piece cannot mate, nor can single bishops on squares of one colour. With c8 light
// and c1 dark, or with a knight against a minor piece, a mate position still exists, so those
// cases are not drawn even though it cannot be forced.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsufficientMaterialTest,
    ::testing::Values(InsufficientCase{"BareKings", "4k3/8/8/8/8/8/8/4K3 w - -", true},
                      InsufficientCase{"KnightOnly", "4k3/8/8/8/8/8/8/4K1n1 w - -", true},
                      InsufficientCase{"BishopOnly", "4k3/8/8/8/8/8/8/2B1K3 w - -", true},
                      // c1 and f8 are both dark.
                      InsufficientCase{"BishopsSameColour", "4kb2/8/8/8/8/8/8/2B1K3 w - -", true},
                      InsufficientCase{"BishopsOppositeColour", "2b1k3/8/8/8/8/8/8/2B1K3 w - -", false},
                      InsufficientCase{"KnightAgainstBishop", "4kb2/8/8/8/8/8/8/1N2K3 w - -", false},
                      InsufficientCase{"KnightAgainstKnight", "4k1n1/8/8/8/8/8/8/1N2K3 w - -", false},
                      InsufficientCase{"TwoBishops", "4k3/8/8/8/8/8/8/2B1KB2 w - -", false},
                      InsufficientCase{"Pawn", "4k3/8/8/8/8/8/4P3/4K3 w - -", false}),
    [](const ::testing::TestParamInfo<InsufficientCase>& info) { return info.param.name; });

struct DrawScoreCase {
  const char* name;
  const char* fen;
  int rootMaterial;
  int rootSide;
  // Seen from the side to move: with White to move, the same draw is worth -25 if White is the
  // root side and 25 if Black is.
  int expected;
};

class DrawScoreTest : public ::testing::TestWithParam<DrawScoreCase> {};

TEST_P(DrawScoreTest, AppliesContempt) {
  const DrawScoreCase& c = GetParam();
  // The root fields are set by hand instead of through prepare, so a case can pair any root
  // material with any board.
  SearchContext context;
  context.root_material = c.rootMaterial;
  context.root_side = c.rootSide;
  EXPECT_EQ(drawScore(context, positionFrom(c.fen)), c.expected);
}

// Black's a8 rook is missing, and with it the queenside castling right.
constexpr const char* MINUS_ROOK_WHITE = "1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQk -";
constexpr const char* MINUS_ROOK_BLACK = "1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQk -";

// Contempt shrinks with the root material, not the material on the board: 25 at 9152, 12 at 5400,
// nothing at 4800. For RookAhead, -25 - (320 - 128) / 8 = -25 - 24 = -49, and the signs turn round
// for Black. In RookWithoutPawns the same formula would give -25 - 28 = -53, but without pawns the
// balance term is dropped.
INSTANTIATE_TEST_SUITE_P(Cases, DrawScoreTest,
                         ::testing::Values(
                             // Full armies: the side that started the search avoids the draw.
                             DrawScoreCase{"FullArmiesRootSide", START, 9152, WHITE, -25},
                             DrawScoreCase{"FullArmiesOtherSide", START, 9152, BLACK, 25},
                             DrawScoreCase{"MaterialBetween", START, 5400, WHITE, -12},
                             DrawScoreCase{"LittleMaterial", START, 4800, WHITE, 0},
                             // A rook ahead (balance 320): c - (320 - 128) / 8; a rook behind likes the draw.
                             DrawScoreCase{"RookAhead", MINUS_ROOK_WHITE, 8832, WHITE, -49},
                             DrawScoreCase{"RookBehind", MINUS_ROOK_BLACK, 8832, WHITE, 49},
                             // Rook against bare king without pawns: nothing to win with the balance of 352.
                             DrawScoreCase{"RookWithoutPawns", "4k3/8/8/8/8/8/8/R3K3 w - -", 9152, WHITE, -25}),
                         [](const ::testing::TestParamInfo<DrawScoreCase>& info) { return info.param.name; });

TEST(HorizonScoreTest, DrawsScoreTheContemptOthersTheEvaluation) {
  SearchContext context;
  Position position = positionFrom(START);
  // Must come before the scores below, since the root side and material that set the contempt are
  // taken from this position.
  context.prepare(position);
  EXPECT_EQ(context.root_material, 9152);
  EXPECT_EQ(context.root_side, WHITE);

  knightsOutAndBack(position);
  EXPECT_EQ(horizonScore(context, position, 5), -25); // repeated inside the search path
  // Only the ply differs from the call before: at 0 the single repetition is no draw, so material
  // plus evaluation is returned. The expected value uses the same evaluator, so the test does not
  // depend on its weights.
  EXPECT_EQ(horizonScore(context, position, 0),
            materialBalance(position, WHITE) + context.evaluator.evaluate(position, -10000, 10000));

  // The fifty-move rule now makes a draw at ply 0, where the repetition alone did not.
  position.reversibleCount = 100;
  EXPECT_EQ(horizonScore(context, position, 0), -25);

  // Bishops on squares of one colour draw by material. The context still holds White and 9152 from
  // the start position, so contempt is at its full 25.
  const Position bishops = positionFrom("4kb2/8/8/8/8/8/8/2B1K3 b - -");
  EXPECT_EQ(horizonScore(context, bishops, 0), 25); // Black is not the root side
}

} // namespace
} // namespace tarn
