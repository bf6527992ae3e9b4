/*
 * Checks the net value of a series of captures on one square and the choice of the next piece to
 * capture with. A FEN becomes a Position, a move text is parsed against it, and StaticExchange
 * must return a fixed balance for the side that moves.
 */
#include "TestPositions.h"

#include "board/Attacks.h"
#include "board/EngineMoveText.h"
#include "board/StaticExchange.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

struct ExchangeCase {
  const char* name;
  const char* fen;
  const char* move;
  int expected;
};

TEST(StaticExchange, Cases) {
  // The results imply a pawn of 64, a knight of 208, a rook of 320 and a queen of 576. With the
  // second rook behind, the sum is 64 - 320 + 64 = -192; the promotion gains 576 - 64 = 512.
  const ExchangeCase cases[] = {
      {"pawn takes undefended knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 208},
      {"knight takes pawn defended by pawn", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", -144},
      {"rook takes guarded pawn, second rook behind", "4k3/8/2p5/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -192},
      {"quiet move to a safe square", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", 0},
      {"quiet knight move onto a pawn's square", "4k3/8/3p4/8/8/3N4/8/4K3 w - - 0 1", "d3c5", -208},
      {"quiet promotion on an undefended square", "8/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7e8q", 512},
      {"en passant counts on the taken pawn's square", "4kb2/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 64},
      {"queen takes a pawn guarded by a rook", "3rk3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 64 - 576},
      {"defended pawn taken by a pawn", "4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},
      {"x-ray bishop behind the queen", "4k3/6b1/8/4p3/3P4/8/1B6/Q3K3 w - - 0 1", "d4e5", 64},
  };
  for (const ExchangeCase& c : cases) {
    Position p = test::FromFen(c.fen);
    const Move move = ParseEngineMove(p, c.move);
    ASSERT_NE(move, NO_MOVE) << c.name;
    EXPECT_EQ(StaticExchange(p, move), c.expected) << c.name;
  }
}

TEST(StaticExchange, LeastValuableAttackers) {
  const Position p = test::FromFen("4k3/8/8/3r4/2P5/4N3/8/3QK3 w - - 0 1");
  const Bitboard all = Attackers(p, D5, WHITE);
  EXPECT_EQ(LeastValuableAttackers(p, all, WHITE), SquareMask[C4]);
  EXPECT_EQ(LeastValuableAttackers(p, all & ~SquareMask[C4], WHITE), SquareMask[E3]);
  EXPECT_EQ(LeastValuableAttackers(p, all & ~SquareMask[C4] & ~SquareMask[E3], WHITE), SquareMask[D1]);
  // Only the set passed in is searched: the king on e1 does not reach d5, yet it is returned as
  // the sole candidate.
  EXPECT_EQ(LeastValuableAttackers(p, SquareMask[E1], WHITE), SquareMask[E1]);
}

} // namespace
} // namespace tarn
