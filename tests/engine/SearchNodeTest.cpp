// Single search nodes: extensions, the plausibility of table moves, mate
// scores through the table, the illegal-move answer and quiescence nodes.

#include "board/Attacks.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/SquareText.h"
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

struct ExtensionCase {
  const char* name;
  const char* fen;
  const char* move;     // made at `ply`
  const char* previous; // the move before it at ply - 1 ("" for a real move elsewhere, "null" for a null move)
  int ply, depth;
  bool inCheckBefore; // in_check_at_ply[ply]
  bool singleReply;
  int extension, kind;
};

class ExtensionForTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionForTest, GivesTheExtensionOfTheMoveJustMade) {
  const ExtensionCase& c = GetParam();
  auto searcher = std::make_unique<Searcher>();
  Position position = fromFen(c.fen);
  searcher->prepareSearch(position);
  SearcherProbe probe(*searcher);
  // The move before: an ordinary quiet move, the null move, or a capture of a knight on a square.
  const std::string previous = c.previous;
  if (previous == "null")
    probe.moveAt(c.ply - 1) = NO_MOVE;
  else if (previous.empty())
    probe.moveAt(c.ply - 1) = MakeMoveRecord(A1, A2, NO_PIECE_TYPE, ROOK, 0, MOVE_NORMAL);
  else
    probe.moveAt(c.ply - 1) = MakeMoveRecord(A8, SquareFromText(previous), NO_PIECE_TYPE, QUEEN, KNIGHT, MOVE_NORMAL);
  const Move move = ParseEngineMove(position, c.move);
  ASSERT_FALSE(move.isNull()) << c.move;
  probe.moveAt(c.ply) = move;
  probe.inCheckAt(c.ply) = c.inCheckBefore;
  MakeMove(position, move);
  const int givesCheck = !NotInCheck(position);
  EXPECT_EQ(searcher->extensionFor(position, c.ply, c.depth, givesCheck, c.singleReply), c.extension);
  EXPECT_EQ(probe.extKindAt(c.ply), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ExtensionForTest,
    ::testing::Values(
        ExtensionCase{"QuietMove", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2", "", 3, 36, false, false, 0, 0},
        ExtensionCase{"Check", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "", 3, 36, false, false, 9, EXT_CHECK},
        ExtensionCase{"SingleReply", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1e2", "", 3, 36, true, true, 12,
                      EXT_SINGLE_REPLY},
        ExtensionCase{"PawnToSeventhUnattacked", "4k3/8/8/1P6/8/8/8/4K3 w - - 0 1", "b5b6", "", 3, 12, false, false, 0,
                      0},
        ExtensionCase{"PawnToSeventh", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", "b6b7", "", 3, 12, false, false, 9,
                      EXT_PAWN_PUSH},
        ExtensionCase{"PawnToSeventhAttackedButDeep", "4k3/8/1Pb5/8/8/8/8/4K3 w - - 0 1", "b6b7", "", 3, 36, false,
                      false, 9, EXT_PAWN_PUSH},
        ExtensionCase{"PawnToSeventhAttackedNearTheHorizon", "4k3/8/1Pb5/8/8/8/8/4K3 w - - 0 1", "b6b7", "", 3, 24,
                      false, false, 0, 0},
        ExtensionCase{"PawnPushAfterNullMove", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", "b6b7", "null", 3, 12, false, false,
                      0, 0},
        ExtensionCase{"CheckAndPawnPush", "2k5/8/3P4/8/8/8/8/4K3 w - - 0 1", "d6d7", "", 3, 36, false, false, 18,
                      EXT_CHECK | EXT_PAWN_PUSH},
        ExtensionCase{"BlackPawnToItsSeventh", "4k3/8/8/8/8/6p1/8/K7 b - - 0 1", "g3g2", "", 3, 12, false, false, 9,
                      EXT_PAWN_PUSH},
        ExtensionCase{"Recapture", "4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", "d1d5", "d5", 3, 36, false, false, 9,
                      EXT_RECAPTURE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchNode, TheMoveThatLeftAKingToBeTakenIsIllegal) {
  // White to move can take the black king: the move that led here was illegal.
  Position position = fromFen("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  MakeMove(position, MoveFromSquares(position, E2, D3, NO_PIECE_TYPE)); // the pinned bishop moves
  auto searcher = std::make_unique<Searcher>();
  searcher->prepareSearch(position);
  int abort = 0;
  EXPECT_EQ(searcher->search(position, -100, 100, 1, 24, 0, &abort), ILLEGAL);
  EXPECT_EQ(searcher->quiesce(position, -100, 100, 1, 0), ILLEGAL);
}

TEST(SearchNode, PlausibleTableMoves) {
  struct Case {
    const char* fen;
    int from, to, kind;
    bool plausible;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", E1, G1, MOVE_CASTLE_KINGSIDE, true},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", E1, G1, MOVE_CASTLE_KINGSIDE, false},
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", E1, C1, MOVE_CASTLE_QUEENSIDE, false},
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", A1, A8, MOVE_NORMAL, true},
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", A8, A1, MOVE_NORMAL, false}, // nothing on the from-square
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", A1, E1, MOVE_NORMAL, false}, // onto an own piece
      {"4k3/8/8/8/8/8/8/R3K2R b K - 0 1", E8, E7, MOVE_NORMAL, true},
      {"4k3/8/8/8/8/8/8/R3K2R b K - 0 1", E1, E2, MOVE_NORMAL, false}, // the other side's piece
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", E5, D6, MOVE_EN_PASSANT, true},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", E5, D6, MOVE_EN_PASSANT, false},
  };
  Searcher searcher;
  for (const Case& c : cases) {
    const Position position = fromFen(c.fen);
    const Move move = MakeMoveRecord(c.from, c.to, NO_PIECE_TYPE, pieceType(position.board[c.from]), 0, c.kind);
    EXPECT_EQ(searcher.isPlausible(position, move), c.plausible) << c.fen << ' ' << c.from << '-' << c.to;
  }
  EXPECT_TRUE(searcher.isPlausible(Position(), NO_MOVE));
}

TEST(SearchNode, MateScoresGoThroughTheTableRelativeToTheNode) {
  // A mate in one for White found at ply 3 scores 9996 and is stored as 9999 (node-relative);
  // read back at ply 1 it scores 9998.
  const Position position = fromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  auto searcher = std::make_unique<Searcher>();
  searcher->prepareSearch(position);
  Position work = position;
  int abort = 0;
  EXPECT_EQ(searcher->search(work, -10000, 10000, 3, 12, 0, &abort), 9996);
  Position again = position;
  EXPECT_EQ(searcher->search(again, -10000, 10000, 1, 12, 0, &abort), 9998);
  EXPECT_EQ(searcher->principalVariationLength(), 0); // row 0 is untouched by the probe at ply 1
}

TEST(SearchNode, StalemateScoresTheDrawAndLeavesNoEntry) {
  const Position position = fromFen("k7/P7/K7/8/8/8/8/8 b - - 0 1");
  auto searcher = std::make_unique<Searcher>();
  searcher->prepareSearch(position);
  Position work = position;
  int abort = 0;
  EXPECT_EQ(searcher->search(work, -100, 100, 2, 12, 0, &abort), 0);
  EXPECT_EQ(searcher->table()->itemCount(), 0u);
}

struct QuiescenceCase {
  const char* name;
  const char* fen;
  int alpha, beta, qdepth;
  bool checkTwoPliesBefore;
  int expected; // kQuietStandPat: the stand-pat value, checked against the exact evaluation
};
constexpr int STAND_PAT = 100000;
constexpr int YOUNG = 100001; // any value below alpha

class QuiescenceTest : public ::testing::TestWithParam<QuiescenceCase> {};

TEST_P(QuiescenceTest, NodeValue) {
  const QuiescenceCase& c = GetParam();
  const Position position = fromFen(c.fen);
  auto searcher = std::make_unique<Searcher>();
  searcher->prepareSearch(position);
  SearcherProbe probe(*searcher);
  for (int p = 0; p < MAX_PLY; ++p) probe.inCheckAt(p) = 0;
  probe.inCheckAt(2) = c.checkTwoPliesBefore;
  Position work = position;
  const int value = searcher->quiesce(work, c.alpha, c.beta, 4, c.qdepth);
  if (c.expected == YOUNG) {
    EXPECT_LT(value, c.alpha);
    EXPECT_GT(value, -MATE_BOUND);
  } else if (c.expected == STAND_PAT) {
    Evaluator evaluator;
    evaluator.prepareEvaluation(position);
    const int exact = materialBalance(position, position.sideToMove) + evaluator.evaluate(position, -10000, 10000);
    EXPECT_EQ(value, std::max(exact, c.alpha));
  } else {
    EXPECT_EQ(value, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, QuiescenceTest,
    ::testing::Values(
        // No captures: the stand-pat value, but never less than alpha.
        QuiescenceCase{"QuietStandsPat", "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", -10000, 10000, 0, false, STAND_PAT},
        QuiescenceCase{"QuietClampedByAlpha", "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", 500, 600, 0, false, 500},
        // A stand pat at or above beta returns at once.
        QuiescenceCase{"StandPatCutoff", "4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", -50, 0, 0, false, STAND_PAT},
        // Mated in the quiescence at ply 4 with the check sequence young.
        QuiescenceCase{"MatedWhileYoung", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", -100, 100, 0, false, 4 - 10000},
        QuiescenceCase{"MatedAfterAnUnbrokenRunOfChecks", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", -100, 100, -2, true,
                       4 - 10000},
        // A young check drops alpha and returns the evasion's value below it; an
        // old check (after quiet quiescence moves) stands pat and fails hard to alpha.
        QuiescenceCase{"YoungCheckMayFailBelowAlpha", "R5k1/6pp/8/8/8/8/8/6K1 b - - 0 1", 0, 100, 0, false, YOUNG},
        QuiescenceCase{"OldCheckFailsHard", "R5k1/6pp/8/8/8/8/8/6K1 b - - 0 1", 0, 100, -2, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
