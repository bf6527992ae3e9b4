#pragma once

// A position being set up by hand, as the board editor holds it: any pieces
// on any squares, the side to move, the castling rights asked for, an
// en-passant square and the move counters. It need not be a position yet:
// SetupProblem says what keeps it from being one, in words a person reads.

#include "board/Position.h"
#include "board/Types.h"
#include "game/FenCounters.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

enum CastlingRight : int { WHITE_KINGSIDE, WHITE_QUEENSIDE, BLACK_KINGSIDE, BLACK_QUEENSIDE, CASTLING_RIGHTS };

struct PositionSetup {
  std::array<PieceCode, 64> board{}; // EMPTY or a piece code, a8 = 0 ... h1 = 63
  int sideToMove = WHITE;
  std::array<bool, CASTLING_RIGHTS> castling{};
  int enPassant = NO_SQUARE; // the square a pawn just passed over, or NO_SQUARE
  FenCounters counters;
};

// The position and its counters as a setup.
PositionSetup SetupOf(const Position& position, FenCounters counters = {});
// The start position's setup, and an empty board with White to move.
PositionSetup StartSetup();
PositionSetup EmptySetup();

// Whether the right can be asked for: its king and rook stand on their home squares.
bool CastlingFits(const PositionSetup& setup, CastlingRight right);
// The squares an en-passant capture could be made to: behind a pawn of the
// side not to move that may just have advanced two squares (both squares it
// passed empty) beside a pawn of the side to move.
std::vector<int> EnPassantChoices(const PositionSetup& setup);

// Why the setup is no position to play from, or empty when it is one.
std::string SetupProblem(const PositionSetup& setup);

// The FEN of the setup, counters included; it is read back as it was.
std::string SetupFen(const PositionSetup& setup);
// The setup of a FEN text (the counters optional); false with the reason when
// the text is no FEN. A FEN whose position has a problem is read all the same.
bool ReadSetupFen(std::string_view fen, PositionSetup& setup, std::string& error);

} // namespace tarn
