#include "ui/MoveEntry.h"

#include "board/MoveGeneration.h"
#include "board/Notation.h"

namespace tarn {

namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view BLANKS = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(BLANKS);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

} // namespace

EnteredMove readEnteredMove(const GameController& game, std::string_view text) {
  const std::string_view typed = trimmed(text);
  if (typed.empty()) return {};
  // A game over with no move left says so, whoever is to move; a person may
  // add moves to any other game, but not while Tarn has the move of one being played.
  Position position = game.position();
  if (game.gameOver() && CountLegalMoves(position) == 0) return {NO_MOVE, game.gameOverText()};
  if (game.engineToMove()) return {NO_MOVE, "It is Tarn's move"};
  // Coordinates first, then SAN, as tarn-cli moves reads its moves.
  Move move = ParseCoordinateMove(position, typed, position.sideToMove);
  if (move.isNull()) move = ParseSan(position, position.sideToMove, typed);
  if (move.isNull()) return {NO_MOVE, "Not a legal move here: " + std::string(typed)};
  return {move, {}};
}

} // namespace tarn
