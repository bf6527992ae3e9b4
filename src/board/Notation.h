#pragma once

// Moves as text: SAN for game files and the log, a coordinate notation for
// status lines, and a plain-text drawing of the board.

#include "board/Move.h"
#include "board/Position.h"
#include "board/SquareText.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace tarn {

// "e2-e4", "e5xd6", "e7xd8=Q"; "(null)" for a move whose from-square is NO_SQUARE.
std::string MoveToCoordinateText(const Move& move);
// The SAN of a legal move of the side to move, with "+" or "#" ("Nbd2", "O-O+", "exd8=Q#").
std::string MoveToSan(const Position& position, const Move& move);
// The move of `side` that the SAN text names (loose forms accepted), or NO_MOVE.
Move ParseSan(const Position& position, int side, std::string_view text);
// "e2e4", "e2-e4", "e7xe8=Q", "O-O", "O-O-O" as a move of `side`, or NO_MOVE.
Move ParseCoordinateMove(const Position& position, std::string_view text, int side);
// Writes the board drawing, one line per rank, rank 8 first.
void PrintBoard(const Position& position, std::ostream& out);

} // namespace tarn
