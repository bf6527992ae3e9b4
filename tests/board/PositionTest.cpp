/*
 * Checks the state a position keeps beside its board, such as keys, material, bitboards and move
 * history, at the start, after copying and after a rebuild.
 */
#include "TestPositions.h"

#include "board/Position.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(Position, StartPosition) {
  const Position p;
  EXPECT_EQ(p.key & 1, 0u);
  EXPECT_EQ(p.key, p.ComputeKey());
  EXPECT_EQ(p.pawnKey, p.ComputePawnKey());
  for (int side : {BLACK, WHITE}) {
    EXPECT_EQ(p.material[side].value, 4576);
    EXPECT_EQ(p.material[side].counts, 0x112228);
    EXPECT_EQ(p.material[side].phase, 12);
  }
  EXPECT_EQ(p.kingSquare[BLACK], E8);
  EXPECT_EQ(p.kingSquare[WHITE], E1);
  for (int file = 0; file < 8; ++file) {
    EXPECT_EQ(p.pawnsOnFile[file][BLACK], 1);
    EXPECT_EQ(p.pawnsOnFile[file][WHITE], 1);
  }
  EXPECT_EQ(p.castleState[WHITE], CASTLE_BOTH);
  EXPECT_EQ(p.doubleStepSquare[BLACK], NO_SQUARE);
  EXPECT_EQ(p.checkState, CHECK_UNKNOWN);
  EXPECT_TRUE(p.keyHistory.empty());
  // Rows count down from rank 8, so White's men stand on rows 6 and 7.
  EXPECT_EQ(p.occupied[WHITE], RowMask[6] | RowMask[7]);
  EXPECT_EQ(p.rooksQueens[BLACK], SquareMask[A8] | SquareMask[D8] | SquareMask[H8]);
}

TEST(Position, CopiesAreDeepAndIndependent) {
  Position source;
  MakeMove(source, MoveFromSquares(source, E2, E4, NO_PIECE_TYPE));
  Position copy = source;
  EXPECT_EQ(copy.key, source.key);
  EXPECT_EQ(copy.keyHistory, source.keyHistory);
  EXPECT_EQ(copy.occupiedA1H8[WHITE], source.occupiedA1H8[WHITE]);
  MakeMove(copy, MoveFromSquares(copy, E7, E5, NO_PIECE_TYPE));
  // The second move was made on the copy, so the source keeps its single history entry.
  EXPECT_EQ(source.keyHistory.size(), 1u);
  EXPECT_EQ(source.board[E5], 0);
  EXPECT_NE(copy.key, source.key);

  const Key before = copy.key;
  // The reference makes this a self-assignment, which must keep the key and both history entries.
  Position& alias = copy;
  copy = alias;
  EXPECT_EQ(copy.key, before);
  EXPECT_EQ(copy.keyHistory.size(), 2u);
}

// With no king on the board the old king square stays, while the king bitboard empties and the
// king's 2000 leaves the material value.
TEST(Position, RecomputeKeepsMissingKingSquare) {
  Position p;
  p.board[E8] = 0;
  p.Recompute();
  EXPECT_EQ(p.kingSquare[BLACK], E8);
  EXPECT_EQ(p.kings[BLACK], 0u);
  EXPECT_EQ(p.material[BLACK].value, 4576 - 2000);
}

} // namespace
} // namespace tarn
