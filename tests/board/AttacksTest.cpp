/*
 * Checks attack sets, pins and lines between squares on small positions with known answers, and
 * checks two attack functions against each other over random games. Squares are numbered row by
 * row from the eighth rank down, so a step of -8 goes one rank up the board.
 */
#include "TestPositions.h"

#include "board/Attacks.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn {
namespace {

using test::FromFen;

TEST(Attacks, StartPosition) {
  Position p;
  EXPECT_EQ(IsAttacked(p, E6, BLACK), 1);
  EXPECT_EQ(IsAttacked(p, E5, BLACK), 0);
  EXPECT_EQ(IsAttacked(p, F3, WHITE), 1);
  EXPECT_EQ(NotInCheck(p), 1);
  EXPECT_EQ(p.checkState, NOT_IN_CHECK);
  EXPECT_EQ(IsAttacked(p, NO_SQUARE, WHITE), 0);
  EXPECT_EQ(IsAttacked(p, NO_SQUARE, BLACK), 0);
  // Row 5 is the third rank and row 2 the sixth: the pawns on their home squares together attack
  // that whole rank, a3 being covered from b2.
  EXPECT_EQ(PawnAttackSet(p, WHITE), RowMask[5]);
  EXPECT_EQ(PawnAttackSet(p, BLACK), RowMask[2]);
}

TEST(Attacks, SlidersStopAtTheFirstPiece) {
  Position open = FromFen("1k6/8/8/8/8/8/8/R6K w - - 0 1");
  EXPECT_EQ(IsAttacked(open, G1, WHITE), 1);
  Position blocked = FromFen("1k6/8/8/8/8/8/8/R2N3K w - - 0 1");
  EXPECT_EQ(IsAttacked(blocked, F1, WHITE), 0);
  EXPECT_EQ(IsAttacked(blocked, C1, WHITE), 1);
  // A queen behind a rook: only the rook attacks the square in front.
  Position battery = FromFen("k7/8/8/8/8/8/4R3/4Q2K w - - 0 1");
  EXPECT_EQ(Attackers(battery, E5, WHITE), SquareMask[E2]);
  // The rook reaches d2 along the rank and the queen along the diagonal, so neither hides the
  // other.
  EXPECT_EQ(Attackers(battery, D2, WHITE), SquareMask[E2] | SquareMask[E1]);
}

TEST(Attacks, AttackersMatchesIsAttackedEverywhere) {
  // The fixed seed repeats the same games in every run.
  std::mt19937 random(11);
  for (const std::string& fen : test::TrickyFens()) {
    Position start = FromFen(fen);
    test::PlayRandomGame(start, random, 60, [](Position& p) {
      // ASSERT_EQ leaves only this lambda, not the whole test.
      for (int s = 0; s < 64; ++s)
        for (int side : {BLACK, WHITE}) ASSERT_EQ(Attackers(p, s, side) != 0, IsAttacked(p, s, side) == 1);
    });
  }
}

// pinned is 1 when the move would leave the line between king and pinner. A rook on d4 pinned from
// d8 may go to d6 or take on d8 (0), but not go to e4 (1).
struct PinCase {
  const char* fen;
  int from, to;
  int pinned;
};

TEST(Attacks, PinnedMoves) {
  const PinCase cases[] = {
      {"3r3k/8/8/8/3N4/8/8/3K4 w - - 0 1", D4, F5, 1},
      {"3r3k/8/8/8/3R4/8/8/3K4 w - - 0 1", D4, D6, 0},
      {"3r3k/8/8/8/3R4/8/8/3K4 w - - 0 1", D4, E4, 1},
      {"3r3k/8/8/8/3R4/8/8/3K4 w - - 0 1", D4, D8, 0},
      {"7k/8/8/8/8/2b5/3N4/4K3 w - - 0 1", D2, F3, 1},
      {"7k/8/8/8/8/2b5/3B4/4K3 w - - 0 1", D2, C3, 0},
      {"7k/8/8/8/K2P3r/8/8/8 w - - 0 1", D4, D5, 1},
      // Another piece between: no pin.
      {"3r3k/8/8/8/3N4/3P4/8/3K4 w - - 0 1", D4, F5, 0},
  };
  for (const PinCase& c : cases) {
    const Position p = FromFen(c.fen);
    EXPECT_EQ(IsPinnedMove(p, c.from, c.to), c.pinned) << c.fen;
  }
  const PinInfo pin = FindPin(FromFen(cases[0].fen), D4);
  EXPECT_TRUE(pin.pinned);
  EXPECT_EQ(pin.pinnerSquare, D8);
  // The direction runs from the pinned piece towards the pinner, here from d4 up to d8.
  EXPECT_EQ(pin.direction, -8);
}

TEST(Attacks, SquaresBetweenAndPathClear) {
  // Both ends are left out, so the longest line gives six squares, listed from the first square
  // towards the second.
  int out[8];
  const int n = SquaresBetween(H8, A1, out);
  EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{G7, F6, E5, D4, C3, B2}));
  EXPECT_EQ(SquaresBetween(A8, C7, out), 0);
  EXPECT_EQ(SquaresBetween(E4, E5, out), 0);
  const Position p;
  // Pieces on the end squares do not block.
  EXPECT_EQ(PathClear(p, A2, A7), 1);
  EXPECT_EQ(PathClear(p, A1, A8), 0);
  EXPECT_EQ(PathClear(p, E2, E3), 1);
  // Squares on no common line give 0, the same answer as a blocked path.
  EXPECT_EQ(PathClear(p, A8, C7), 0);
}

} // namespace
} // namespace tarn
