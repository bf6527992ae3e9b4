// A position set up by hand: what keeps it from being a position, said in
// words; which castling rights and en-passant squares the board allows; and
// its FEN both ways.

#include "game/PositionSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

// Reads a FEN that the test expects to be readable and hands back the setup for the other
// functions to judge. Readable doesn't mean playable: boards without kings or with pawns on a1
// must still get through here, since finding such faults is left to SetupProblem. The EXPECT
// doesn't stop the test, so after a failed read the setup is still returned, and later mismatches
// may only follow from that first failure.
PositionSetup setupFrom(const std::string& fen) {
  PositionSetup setup;
  std::string error;
  EXPECT_TRUE(ReadSetupFen(fen, setup, error)) << fen << ": " << error;
  return setup;
}

// Messages are compared whole, so a change of wording fails here. Where a board has several faults
// the case also fixes which is named first: the 25 white pieces include 16 pawns, yet the piece
// count is reported. In the promotion case three queens mean two promoted pieces, while seven
// pawns leave only one missing.
TEST(PositionSetup, EachProblemIsNamed) {
  struct Case {
    const char* fen;
    const char* problem; // empty: a position to play from
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", ""},
      {"4k3/8/8/8/8/8/8/7R w - - 0 1", "White has no king."},
      {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", "White has 2 kings; a side has exactly one."},
      {"8/8/8/8/8/8/8/4K3 b - - 0 1", "Black has no king."},
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "A pawn stands on a1: pawns never stand on the first or last rank."},
      {"4k2p/8/8/8/8/8/8/4K3 w - - 0 1", "A pawn stands on h8: pawns never stand on the first or last rank."},
      {"4k3/8/8/8/PPPPPPPP/NNBBRRQQ/PPPPPPPP/4K3 w - - 0 1", "White has 25 pieces; a side has at most 16."},
      {"4k3/8/8/8/P7/PPPPPPPP/8/4K3 w - - 0 1", "White has 9 pawns; a side has at most 8."},
      {"4k3/8/8/8/8/QQQ5/PPPPPPP1/4K3 w - - 0 1",
       "White has 2 promoted pieces but only 1 missing pawns to explain them."},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "White O-O needs the king and the rook on their squares."},
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", ""},
      {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "White O-O needs the king and the rook on their squares."},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", ""},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - c6 0 1", "En passant on c6 does not fit the board."},
      {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", "En passant on d6 does not fit the board."},
      {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", ""},
      {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "Black is in check, but White is to move."},
  };
  for (const Case& c : cases) EXPECT_EQ(SetupProblem(setupFrom(c.fen)), c.problem) << c.fen;
  // Two bare kings make a sound position, so the move number of 0 set below is all that can bring
  // up the message.
  PositionSetup counters = setupFrom("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  counters.counters.moveNumber = 0;
  EXPECT_EQ(SetupProblem(counters), "The move counters are out of range.");
}

TEST(PositionSetup, CastlingIsPossibleOnlyWithKingAndRookAtHome) {
  const PositionSetup start = StartSetup();
  for (int right = 0; right < CASTLING_RIGHTS; ++right) EXPECT_TRUE(CastlingFits(start, CastlingRight(right)));
  // The white king's rook has gone, the black king has moved.
  const PositionSetup moved = setupFrom("r2k3r/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_FALSE(CastlingFits(moved, WHITE_KINGSIDE));
  // The FEN's castling field is "-", yet the answer is yes: CastlingFits goes by where king and
  // rook stand, not by the rights the setup claims.
  EXPECT_TRUE(CastlingFits(moved, WHITE_QUEENSIDE));
  // Both black rooks are at home, so the king on d8 alone rules out either side.
  EXPECT_FALSE(CastlingFits(moved, BLACK_KINGSIDE));
  EXPECT_FALSE(CastlingFits(moved, BLACK_QUEENSIDE));
  EXPECT_FALSE(CastlingFits(EmptySetup(), WHITE_KINGSIDE));
}

// Each FEN leaves its en-passant field at "-", so the squares must be worked out from the pawns
// and the side to move.
TEST(PositionSetup, EnPassantChoicesAreTheSquaresACaptureCanGoTo) {
  struct Case {
    const char* fen;
    std::vector<std::string> squares;
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", {"d6"}}, {"4k3/8/8/2pPp3/8/8/8/4K3 w - - 0 1", {"c6", "e6"}},
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - - 0 1", {}},   // the square passed over is taken
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", {}},    // no white pawn beside it
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - - 0 1", {"d3"}}, // Black to move
      {"4k3/8/8/3pP3/8/8/8/4K3 b - - 0 1", {}},     // the pawn that could take is the side not to move's
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    // Files count from 0 and ranks from 1: file 3 and rank 6 give "d6".
    for (const int square : EnPassantChoices(setupFrom(c.fen)))
      found.push_back({char('a' + fileOf(square)), char('0' + rankOf(square))});
    // Vectors compare in order, so c6 has to come before e6.
    EXPECT_EQ(found, c.squares) << c.fen;
  }
}

TEST(PositionSetup, FenGoesBothWays) {
  // The empty board is included because reading and writing a FEN must work for setups that can't
  // be played.
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                          "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 12 40", "8/8/8/8/8/8/8/8 w - - 0 1"}) {
    EXPECT_EQ(SetupFen(setupFrom(fen)), fen);
  }
  Position position;
  position.SetStartPosition();
  // The counters are passed beside the position and come out as the last two fields, 3 and then 7.
  EXPECT_EQ(SetupFen(SetupOf(position, {3, 7})), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3 7");
  EXPECT_EQ(SetupFen(StartSetup()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

  // The last case has two fields and also a short placement; the missing fields must be what is
  // reported.
  struct Bad {
    const char* fen;
    const char* error;
  } bad[] = {
      {"rnbqkbnr/pppppppp/8/8 w KQkq -", "The placement must give eight ranks of eight squares."},
      {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "The placement holds 'x', which is no piece."},
      {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "The placement must give eight ranks of eight squares."},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "The side to move must be w or b."},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KX - 0 1",
       "The castling field holds 'X'; it takes K, Q, k and q."},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
       "The en-passant field must be a square such as e3, or -."},
      {"rnbqkbnr w", "A FEN has at least four fields: placement, side to move, castling and en passant."},
  };
  for (const Bad& b : bad) {
    PositionSetup setup = StartSetup();
    // StartSetup has White to move, so Black serves as a marker: a failed read that overwrote the
    // setup with a FEN's "w" would show.
    setup.sideToMove = BLACK;
    std::string error;
    EXPECT_FALSE(ReadSetupFen(b.fen, setup, error)) << b.fen;
    EXPECT_EQ(error, b.error) << b.fen;
    EXPECT_EQ(setup.sideToMove, BLACK) << "a bad FEN changes nothing";
  }
}

} // namespace
} // namespace tarn
