#include "ui/MoveEntry.h"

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
  // The game's own reason once it is over, whoever is to move; otherwise no
  // move while Tarn has it, as the board takes no piece then.
  if (game.gameOver()) return {NO_MOVE, game.gameOverText()};
  if (game.engineToMove()) return {NO_MOVE, "It is Tarn's move"};
  // Coordinates first, then SAN, as tarn-cli moves reads its moves.
  const Position& position = game.position();
  Move move = ParseCoordinateMove(position, typed, position.sideToMove);
  if (move.isNull()) move = ParseSan(position, position.sideToMove, typed);
  if (move.isNull()) return {NO_MOVE, "Not a legal move here: " + std::string(typed)};
  return {move, {}};
}

} // namespace tarn
