#pragma once

// Square and piece letters shared by the move notations and FEN.

#include "board/Types.h"

#include <string_view>

namespace tarn {

// Piece letters indexed by piece type; 0 and 7 give '?'.
constexpr std::string_view PIECE_LETTERS = "?PNBRQK?";

constexpr char FileChar(int square) { return char('a' + fileOf(square)); }
constexpr char RankChar(int square) { return char('8' - rowOf(square)); }
constexpr char PieceLetter(int type) { return PIECE_LETTERS[type & 7]; }

// The index of c in "?PNBRQK?", or NO_PIECE_TYPE when c is none of its letters.
constexpr int PieceTypeFromLetter(char c) {
  for (int type = PAWN; type <= KING; ++type)
    if (PIECE_LETTERS[type] == c) return type;
  return NO_PIECE_TYPE;
}

// The square named by the first two characters ("e4"), or NO_SQUARE.
constexpr int SquareFromText(std::string_view text) {
  if (text.size() < 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return NO_SQUARE;
  return (text[0] - 'a') + 8 * (8 - (text[1] - '0'));
}

} // namespace tarn
