// What a full-width node leaves out or adds: when it skips the null move, the
// depth of its internal iterative deepening, which moves the futility
// reduction sends to the quiescence search, and the horizon score at the end
// of the per-ply tables.

#include "board/Fen.h"
#include "board/MoveGeneration.h"
#include "engine/DrawRules.h"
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

const char* const QUIET_MIDDLEGAME = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

// ---------------------------------------------------------------------------
// The null move. A node of depth 0 sends its moves and its null move straight
// to the quiescence search, so a null move it tries shows as nodes the same
// node without the null move does not visit. The window lies far above any
// score here: passing never reaches beta and every move is still searched.

constexpr int NULL_NODE_PLY = 2;
constexpr int FAR_ABOVE_ALPHA = 9000;

struct NullMoveCase {
  const char* name;
  const char* fen;
  bool afterNullMove; // the move that led to the node was a null move
  int noNull;         // the node's no_null argument (the first move's line from the root)
  int nullDepth;      // the tuning's null-move reduction in plies
  bool tried;
};

std::uint64_t nodesOfShallowNode(const Position& position, bool afterNullMove, int nullDepth, int noNull) {
  auto searcher = std::make_unique<Searcher>();
  searcher->tuning.nullDepth = nullDepth;
  searcher->prepareSearch(position);
  SearcherProbe probe(*searcher);
  probe.moveAt(NULL_NODE_PLY - 1) =
      afterNullMove ? NO_MOVE : MakeMoveRecord(G8, F6, NO_PIECE_TYPE, KNIGHT, 0, MOVE_NORMAL);
  Position work = position;
  int abort = 0;
  searcher->search(work, FAR_ABOVE_ALPHA, FAR_ABOVE_ALPHA + 1, NULL_NODE_PLY, 0, noNull, &abort);
  return searcher->nodeCount();
}

class NullMoveTest : public ::testing::TestWithParam<NullMoveCase> {};

TEST_P(NullMoveTest, TriedOnlyWhenNoRuleForbidsIt) {
  const NullMoveCase& c = GetParam();
  const Position position = fromFen(c.fen);
  // The same node with the null move off both in the tuning and for the node.
  const std::uint64_t without = nodesOfShallowNode(position, c.afterNullMove, 0, 1);
  const std::uint64_t nodes = nodesOfShallowNode(position, c.afterNullMove, c.nullDepth, c.noNull);
  if (c.tried)
    EXPECT_GT(nodes, without);
  else
    EXPECT_EQ(nodes, without);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, NullMoveTest,
    ::testing::Values(
        NullMoveCase{"QuietPosition", QUIET_MIDDLEGAME, false, 0, 2, true},
        NullMoveCase{"LargerReduction", QUIET_MIDDLEGAME, false, 0, 3, true},
        NullMoveCase{"InCheck", "4k3/4r3/8/8/8/8/8/R2QK3 w - - 0 1", false, 0, 2, false},
        NullMoveCase{"RightAfterANullMove", QUIET_MIDDLEGAME, true, 0, 2, false},
        NullMoveCase{"FirstMoveLineFromTheRoot", QUIET_MIDDLEGAME, false, 1, 2, false},
        // Zugzwang is common once a side has no piece to move: either side.
        NullMoveCase{"SideToMoveHasPawnsAndKingOnly", "4k3/pppq4/8/8/8/8/PPP5/4K3 w - - 0 1", false, 0, 2, false},
        NullMoveCase{"OpponentHasPawnsAndKingOnly", "4k3/ppp5/8/8/8/8/PPPQ4/4K3 w - - 0 1", false, 0, 2, false},
        NullMoveCase{"NullDepthZeroInTheTuning", QUIET_MIDDLEGAME, false, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Internal iterative deepening. A node without a hash move first searches
// itself shallower and then starts with the move found: exactly what a
// searcher does that searched the node at the shallower depth first and then
// at the full depth, when the table hands the found move to the second search.

struct DeepeningCase {
  int depth;   // twelfths of a ply
  int shallow; // the depth of the first, shallower search
};

class InternalDeepeningTest : public ::testing::TestWithParam<DeepeningCase> {};

TEST_P(InternalDeepeningTest, SearchesTheNodeShallowerFirst) {
  const DeepeningCase& c = GetParam();
  const Position position = fromFen(QUIET_MIDDLEGAME);
  int abort = 0;

  auto alone = std::make_unique<Searcher>();
  alone->prepareSearch(position);
  Position work = position;
  const int score = alone->search(work, -MATE, MATE, 0, c.depth, 1, &abort);

  auto twice = std::make_unique<Searcher>();
  twice->prepareSearch(position);
  Position again = position;
  twice->search(again, -MATE, MATE, 0, c.shallow, 1, &abort);
  const int scoreAfterShallow = twice->search(again, -MATE, MATE, 0, c.depth, 1, &abort);

  EXPECT_EQ(alone->nodeCount(), twice->nodeCount());
  EXPECT_EQ(score, scoreAfterShallow);
}

// Two plies shallower below three plies, three plies shallower from there on.
INSTANTIATE_TEST_SUITE_P(Depths, InternalDeepeningTest,
                         ::testing::Values(DeepeningCase{24, 0}, DeepeningCase{30, 6}, DeepeningCase{35, 11},
                                           DeepeningCase{36, 0}, DeepeningCase{48, 12}),
                         [](const auto& info) { return "Depth" + std::to_string(info.param.depth); });

// ---------------------------------------------------------------------------
// The futility reduction. Far below alpha near the horizon, a quiet move or a
// losing capture loses 15 twelfths of a ply; at one ply that sends it to the
// quiescence search, while a move that escapes the reduction is searched at
// depth 0, a full-width node of its own. Beta is out of reach, so every move
// is searched.

// Counts the full-width nodes (the quiescence nodes left out) of one node searched alone.
std::uint64_t fullWidthNodes(const Position& position, int depth, int alpha) {
  auto searcher = std::make_unique<Searcher>();
  searcher->prepareSearch(position);
  Position work = position;
  int abort = 0;
  searcher->search(work, alpha, MATE, 0, depth, 1, &abort);
  const SearchCounters counters = searcher->counters();
  return counters.nodes - counters.q_nodes;
}

// The node is futile when its material balance plus this margin is below alpha.
constexpr int FUTILITY_MARGIN = 85;

struct FutilityCase {
  const char* name;
  const char* fen;
  int alphaAboveBalance;
  int fullWidthChildren; // moves searched at depth 0 rather than in the quiescence search
};

class FutilityTest : public ::testing::TestWithParam<FutilityCase> {};

TEST_P(FutilityTest, SendsOnlyQuietMovesAndLosingCapturesToTheQuiescenceSearch) {
  const FutilityCase& c = GetParam();
  const Position position = fromFen(c.fen);
  const int alpha = materialBalance(position, position.sideToMove) + c.alphaAboveBalance;
  EXPECT_EQ(fullWidthNodes(position, ONE_PLY, alpha), std::uint64_t(1 + c.fullWidthChildren));
}

INSTANTIATE_TEST_SUITE_P(Moves, FutilityTest,
                         ::testing::Values(
                             // Ka2, Kb1, Kb2, c3, c4.
                             FutilityCase{"QuietMoves", "7k/8/8/8/8/8/2P5/K7 w - - 0 1", FUTILITY_MARGIN + 1, 0},
                             FutilityCase{"QuietMovesWithinTheMargin", "7k/8/8/8/8/8/2P5/K7 w - - 0 1", FUTILITY_MARGIN,
                                          5},
                             // b8=Q, b8=R, b8=B and b8=N; the king moves are quiet.
                             FutilityCase{"Promotions", "8/1P6/7k/8/8/8/8/K7 w - - 0 1", FUTILITY_MARGIN + 1, 4},
                             // Rxa2 wins the knight; the other rook and king moves are quiet.
                             FutilityCase{"WinningCapture", "7k/8/8/8/8/8/n7/R6K w - - 0 1", FUTILITY_MARGIN + 1, 1},
                             // Rxa2 bxa2 loses the rook for a pawn.
                             FutilityCase{"LosingCapture", "7k/8/8/8/8/1p6/p7/R6K w - - 0 1", FUTILITY_MARGIN + 1, 0},
                             // Ra8+ is extended as a check.
                             FutilityCase{"Check", "7k/8/8/8/8/8/8/R6K w - - 0 1", FUTILITY_MARGIN + 1, 1},
                             // In check the node is never futile: Ka2 and Kb2 both get their node.
                             FutilityCase{"InCheck", "7k/8/8/8/8/8/8/K6r w - - 0 1", FUTILITY_MARGIN + 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Futility, ReducesOnlyUpToTwentySevenTwelfths) {
  // Five quiet moves. At depth 27 the reduced moves are searched at depth 0:
  // one node each (and one more for a move that beats alpha). At depth 28 the
  // node is not futile and the moves are searched at 16, with nodes of their own.
  const Position position = fromFen("7k/8/8/8/8/8/2P5/K7 w - - 0 1");
  const int alpha = materialBalance(position, WHITE) + FUTILITY_MARGIN + 1;
  constexpr std::uint64_t MOVES = 5;
  const std::uint64_t atLimit = fullWidthNodes(position, 27, alpha);
  EXPECT_GE(atLimit, 1 + MOVES);
  EXPECT_LE(atLimit, 1 + 2 * MOVES);
  EXPECT_GT(fullWidthNodes(position, 28, alpha), 1 + 2 * MOVES);
}

// ---------------------------------------------------------------------------
// The end of the per-ply tables: a node at the last ply returns the horizon
// score (a rule draw's score, else material and full evaluation) whatever its
// window and whatever captures it has.

struct HorizonCase {
  const char* name;
  const char* fen;
  int ply;
  bool horizon;
};

class HorizonTest : public ::testing::TestWithParam<HorizonCase> {};

TEST_P(HorizonTest, QuiescenceAtTheLastPlyReturnsTheHorizonScore) {
  const HorizonCase& c = GetParam();
  const Position position = fromFen(c.fen);
  SearchContext context;
  context.prepare(position);
  const int horizon = horizonScore(context, position, c.ply);

  auto searcher = std::make_unique<Searcher>();
  searcher->prepareSearch(position);
  Position work = position;
  // A window above the horizon score: a node that searches fails low or finds the capture.
  const int value = searcher->quiesce(work, horizon + 100, horizon + 200, c.ply, 0);
  if (c.horizon) {
    EXPECT_EQ(value, horizon);
    Position again = position;
    int abort = 0;
    EXPECT_EQ(searcher->search(again, horizon + 100, horizon + 200, c.ply, 24, 0, &abort), horizon);
  } else {
    EXPECT_NE(value, horizon);
  }
}

INSTANTIATE_TEST_SUITE_P(Plies, HorizonTest,
                         ::testing::Values(
                             // White to move takes the loose queen, unless the ply limit is reached.
                             HorizonCase{"LastPly", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", MAX_PLY - 1, true},
                             HorizonCase{"OnePlyBefore", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", MAX_PLY - 2, false},
                             // Fifty moves without a capture or a pawn move: the draw score.
                             HorizonCase{"RuleDrawAtTheLastPly", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 100 80", MAX_PLY - 1,
                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
