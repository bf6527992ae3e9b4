/*
 * Pins the precomputed board tables to fixed values: bit scans, rotated layouts, line blockers,
 * piece targets and Zobrist numbers. Squares count from A8 = 0 along each rank to H1 = 63, so a
 * step down the board adds 8. The tests share no state of their own and can run in any order.
 */
#include "board/Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tarn {
namespace {

TEST(Tables, FirstSquareAndLowestBit) {
  EXPECT_EQ(FirstSquare(0), NO_SQUARE);
  EXPECT_EQ(FirstSquare(SquareMask[H1]), H1);
  EXPECT_EQ(FirstSquare(SquareMask[A8] | SquareMask[H1]), A8);
  EXPECT_EQ(FirstSquare(SquareMask[E4] | SquareMask[D2]), E4);
  EXPECT_EQ(LowestBit16[0], 0u);
  EXPECT_EQ(LowestBit16[0x8000], 15u);
  EXPECT_EQ(LowestBit16[0x0006], 1u);
}

TEST(Tables, RotatedLayoutsAndDiagonalMasks) {
  EXPECT_EQ(IndexR90(A8), 56);
  EXPECT_EQ(IndexR90(H8), 0);
  EXPECT_EQ(IndexA1H8(H7), 1);
  EXPECT_EQ(IndexA8H1(A1), 15);
  // A diagonal's squares are bits of one byte: the eight squares of a1-h8 fill it (255), seven
  // leave out one bit at either end (127 or 254), and the lone corner A8 has just bit 0.
  EXPECT_EQ(DiagonalIndex[A8][DIAG_A1H8].ownMask, 1);
  EXPECT_EQ(DiagonalIndex[H8][DIAG_A1H8].ownMask, 255);
  EXPECT_EQ(DiagonalIndex[A1][DIAG_A1H8].ownMask, 255);
  EXPECT_EQ(DiagonalIndex[H7][DIAG_A1H8].ownMask, 254);
  EXPECT_EQ(DiagonalIndex[A8][DIAG_A8H1].ownMask, 255);
  EXPECT_EQ(DiagonalIndex[H1][DIAG_A8H1].ownMask, 255);
  EXPECT_EQ(DiagonalIndex[B8][DIAG_A8H1].ownMask, 127);
  EXPECT_EQ(DiagonalIndex[A7][DIAG_A8H1].ownMask, 254);
  // Each rotated layout is a permutation of the squares.
  for (int layout : {LAYOUT_A1H8, LAYOUT_A8H1, LAYOUT_R90}) {
    Bitboard all = 0;
    for (int s = 0; s < 64; ++s) all |= SquareBits[s][layout];
    EXPECT_EQ(all, ~Bitboard(0));
  }
  // The own-diagonal mask holds exactly the squares of the square's diagonal.
  for (int s = 0; s < 64; ++s) {
    EXPECT_EQ(PopCount(DiagonalIndex[s][DIAG_A1H8].ownMask), PopCount(DiagA1H8Mask[s])) << s;
    EXPECT_EQ(PopCount(DiagonalIndex[s][DIAG_A8H1].ownMask), PopCount(DiagA8H1Mask[s])) << s;
  }
}

TEST(Tables, BlockersAndDirections) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(LineBlockers[0][i], 0);
  // On a full line the blockers are the nearest neighbours: from place 0 that is bit 1 (2), from
  // place 3 bits 2 and 4 (4 + 16 = 20).
  EXPECT_EQ(LineBlockers[0xFF][0], 2);
  EXPECT_EQ(LineBlockers[0xFF][3], 20);
  EXPECT_EQ(Direction[A8][H1], 9);
  EXPECT_EQ(Direction[H8][A1], 7);
  EXPECT_EQ(Direction[H1][H8], -8);
  EXPECT_EQ(Direction[A8][C7], 0);
  EXPECT_EQ(Direction[E4][E4], 0);
  EXPECT_EQ(LineSquaresR90[0xFF][7 - 4], FileMask[4]);
}

TEST(Tables, LeaperTablesAndLists) {
  EXPECT_EQ(PopCount(KnightAttacks[A8]), 2);
  EXPECT_EQ(PopCount(KnightAttacks[D4]), 8);
  EXPECT_EQ(PopCount(KingAttacks[H1]), 3);
  // These are the squares a white pawn would attack from, so they lie below the target. On the
  // a-file nothing wraps round to the h-file.
  EXPECT_EQ(PawnAttackers[E4][WHITE], SquareMask[D3] | SquareMask[F3]);
  EXPECT_EQ(PawnAttackers[E4][BLACK], SquareMask[D5] | SquareMask[F5]);
  EXPECT_EQ(PawnAttackers[A4][WHITE], SquareMask[B3]);
  // Knight targets follow the step order -15, +15, -17, +17, -6, +6, +10, -10.
  const std::vector<int> d4 = {E6, C2, C6, E2, F5, B3, F3, B5};
  std::vector<int> listed;
  for (const std::uint8_t* t = KnightTargets[D4]; *t != END_OF_LIST; ++t) listed.push_back(*t);
  EXPECT_EQ(listed, d4);
  EXPECT_EQ(DiagonalRays[A1][0][0], B2);
  EXPECT_EQ(OrthogonalRays[A1][1][0], END_OF_LIST);
  EXPECT_EQ(PopCount(LightSquares), 32);
  EXPECT_TRUE(LightSquares & SquareMask[A8]);
}

TEST(Tables, ZobristNumbersAreFixedDistinctAnd63Bit) {
  EXPECT_EQ(ZobristTable[0][0], 0x09FA022008550102ULL);
  EXPECT_EQ(ZobristTable[0][1], 0x731A13283289375BULL);
  EXPECT_EQ(ZobristTable[0][2], 0x779807BE7146F3B3ULL);
  EXPECT_EQ(ZobristTable[0][3], 0x11BE7D2B0A90B21BULL);
  std::vector<Key> all(&ZobristTable[0][0], &ZobristTable[0][0] + 64 * 16);
  for (Key key : all) EXPECT_EQ(key >> 63, 0u);
  // Sorting puts equal numbers side by side for adjacent_find. Two equal numbers would cancel out
  // under XOR and give different positions the same key.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  // Book files and ECO keys depend on these numbers: pin a few beyond the fixed four.
  EXPECT_EQ(ZobristTable[0][4] ^ ZobristTable[63][15] ^ ZobristTable[36][9], 0x1AFF57AA9D19819BULL);
}

} // namespace
} // namespace tarn
