#include "engine/Evaluation.h"

#include "EngineFixtures.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using test::positionFrom;

struct BalanceCase {
  const char* name;
  const char* fen;
  int white; // materialBalance from White's view
  int black; // and from Black's
};

class MaterialBalanceTest : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(MaterialBalanceTest, ScoresBothViews) {
  const BalanceCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  EXPECT_EQ(materialBalance(position, WHITE), c.white);
  EXPECT_EQ(materialBalance(position, BLACK), c.black);
}

// Values worked out by hand from the material rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialBalanceTest,
    ::testing::Values(BalanceCase{"StartPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0},
                      // d = 320 against a bare king: d + d/10; the bare king's view: d - d/10.
                      BalanceCase{"RookAgainstBareKing", "4k3/8/8/8/8/8/8/R3K3 w - -", 352, -288},
                      // Two knights cannot force mate: 416 / 5 both ways.
                      BalanceCase{"TwoKnightsAgainstBareKing", "4k3/8/8/8/8/8/8/1NN1K3 w - -", 83, -83},
                      // A lone minor: the stronger side is weak, 208 / 5.
                      BalanceCase{"KnightAgainstBareKing", "4k3/8/8/8/8/8/8/4K1n1 w - -", -41, 41},
                      // Pawnless and within 256: half the difference.
                      BalanceCase{"RookAgainstBishop", "4k3/8/8/8/8/8/4b3/R3K3 w - -", 52, -52},
                      BalanceCase{"QueenAgainstRook", "r3k3/8/8/8/8/8/8/3QK3 w - -", 128, -128},
                      // Pawnless, 360 ahead: trading bonus (80 - 576/25) * 360 / 576 = 35 and the queen imbalance 50.
                      BalanceCase{"QueenAgainstBishop", "4k3/8/8/8/8/8/4b3/3QK3 w - -", 445, -445},
                      // d = 320 with pawns: 320 + (80 - 528/25) * 320 / 576.
                      BalanceCase{"RookUpWithKnightsAndPawns", "4k3/pppp4/8/8/3n4/8/PPPP4/R3K1N1 w - -", 352, -352},
                      // A queen against rook and bishop: the side with the queen gets the imbalance.
                      BalanceCase{"QueenAgainstRookAndBishop", "r2bk3/pppp4/8/8/8/8/PPPP4/3QK3 w - -", 90, -90},
                      // Bishop and two pawns against five pawns, rooks equal: the extra minor counts 50.
                      BalanceCase{"MinorAgainstPawns", "r3k3/ppppp3/8/8/8/8/PP6/R3KB2 w - -", 74, -74},
                      // Rook and two pawns against two minors: the two minors count 50.
                      BalanceCase{"RookAgainstTwoMinors", "2b1k1n1/8/8/8/8/8/PP6/R3K3 w - -", -26, 26},
                      // Full armies less two pawns: no trading bonus above 4000 of pieces.
                      BalanceCase{"TwoPawnsUpFullArmies", "rnbqkbnr/pppppp2/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 128,
                                  -128}),
    [](const ::testing::TestParamInfo<BalanceCase>& info) { return info.param.name; });

// materialBalanceAfter agrees with the balance after really making the move,
// for every legal move of positions full of captures and promotions, and
// leaves the position as it was.
TEST(MaterialBalanceAfterTest, MatchesTheBalanceAfterTheMove) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - -",
      "8/8/8/2k5/3Pp3/8/8/4K3 b - d3",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
  };
  Move moves[MAX_MOVES];
  for (const char* fen : fens) {
    Position position = positionFrom(fen);
    const int count = GenerateLegalMoves(position, moves);
    ASSERT_GT(count, 0) << fen;
    for (int i = 0; i < count; ++i) {
      const Move& move = moves[i];
      const int side = position.sideToMove;
      const MaterialRecord before[2] = {position.material[BLACK], position.material[WHITE]};
      const int predicted = materialBalanceAfter(position, move);
      EXPECT_EQ(position.material[BLACK], before[BLACK]);
      EXPECT_EQ(position.material[WHITE], before[WHITE]);

      const UndoInfo undo = SaveUndo(position);
      MakeMove(position, move);
      EXPECT_EQ(predicted, materialBalance(position, side)) << fen << " move " << int(move.from) << "-" << int(move.to);
      UnmakeMove(position, move, undo);
    }
  }
}

} // namespace
} // namespace tarn
