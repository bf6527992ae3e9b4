#pragma once

// Reading and writing positions as FEN text. Only the first four fields
// (placement, side to move, castling, en passant) are read; the move
// counters are written as the constants 0 and 1.

#include "board/Position.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace tarn {

// Sets the position from FEN text. Returns 1 on success; on failure returns 0
// and leaves the position as it was. Rejected: bad characters, a missing
// field, a missing rank or one of other than eight squares, not exactly one
// king per side, more than sixteen pieces of a side, pawns on the first or
// last rank, the side not to move in check, and an en-passant square off the
// rank that fits the side to move. Repeated castling letters count once.
// Castling rights whose king or rook is not on its home square, and an
// en-passant square with no pawn to take, are dropped.
int SetFromFen(Position& position, std::string_view text);
// Like SetFromFen, and on failure also writes a one-line reason.
int SetFromFen(Position& position, std::string_view text, std::string& error);
// Reads the four FEN fields from a stream, stopping at the blank after the
// fourth (the counters of a FEN line or the operations of an EPD line stay in
// the stream) or at the line end; at most 127 characters are kept. On failure
// sets the stream's failed state and leaves the position as it was.
std::istream& ReadFen(std::istream& in, Position& position);
// The FEN of the position; with counters it ends with " 0 1".
std::string WriteFen(const Position& position, bool withCounters);
// Writes WriteFen(position, true) to the stream without a line end.
std::ostream& WritePosition(std::ostream& out, const Position& position);

} // namespace tarn
