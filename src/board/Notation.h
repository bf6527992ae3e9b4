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
// A second piece of the same type that reaches the square counts even when it is pinned.
std::string MoveToSan(const Position& position, const Move& move);
// The legal move of `side` that the SAN text names, or NO_MOVE when it names no
// single legal move. Loose forms are read too: long algebraic ("Ng1-f3", "Qa1e5",
// "e2e4"), missing or extra capture marks ("ed6"), "e8Q", "0-0" and "o-o-o", "Pe4";
// marks and annotations after the move are ignored. A pawn reaching the last
// rank without a promotion letter promotes to a queen.
Move ParseSan(const Position& position, int side, std::string_view text);
// The legal move of `side` written as "e2e4", "e2-e4", "e7xd8=Q", "e7e8q", "O-O"
// or "O-O-O", or NO_MOVE. Without a promotion letter a pawn becomes a queen.
Move ParseCoordinateMove(const Position& position, std::string_view text, int side);
// Writes the board drawing, one line per rank, rank 8 first.
void PrintBoard(const Position& position, std::ostream& out);

} // namespace tarn
