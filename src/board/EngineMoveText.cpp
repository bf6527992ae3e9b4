/*
 * Turns moves into protocol text and back. Parsing matches the squares and the promotion letter
 * against the generated legal moves, so the returned move carries its full record.
 */
#include "board/EngineMoveText.h"

#include "board/MoveGeneration.h"
#include "board/SquareText.h"

#include <cctype>

namespace tarn {

std::string MoveToEngineText(const Move& move) {
  if (move.from == NO_SQUARE) return "0000";
  std::string text{FileChar(move.from), RankChar(move.from), FileChar(move.to), RankChar(move.to)};
  if (move.kind == MOVE_PROMOTION) text += char(std::tolower(static_cast<unsigned char>(PieceLetter(move.promotion))));
  return text;
}

Move ParseEngineMove(Position& position, std::string_view text) {
  if (text.size() < 4 || text.size() > 5) return NO_MOVE;
  const int from = SquareFromText(text), to = SquareFromText(text.substr(2));
  if (from == NO_SQUARE || to == NO_SQUARE) return NO_MOVE;
  int promotion = NO_PIECE_TYPE;
  if (text.size() == 5) {
    promotion = PieceTypeFromLetter(char(std::toupper(static_cast<unsigned char>(text[4]))));
    // Pawn and king letters name no promotion; the test relies on knight to queen being
    // consecutive piece types.
    if (promotion < KNIGHT || promotion > QUEEN) return NO_MOVE;
  }
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(position, legal);
  for (int i = 0; i < count; ++i) {
    const Move& m = legal[i];
    if (m.from != from || m.to != to) continue;
    // The letter must be there exactly when the move promotes: "e7e8" for a promoting pawn and
    // "e2e4q" both give NO_MOVE.
    if (m.kind == MOVE_PROMOTION ? m.promotion == promotion : promotion == NO_PIECE_TYPE) return m;
  }
  return NO_MOVE;
}

} // namespace tarn
