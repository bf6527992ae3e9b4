/*
 * Reads, advances and writes the two counters of a FEN. They travel by value: read from a text,
 * passed through CountersAfter for a move, and appended to a position's FEN. Unreadable input
 * yields defaults, not an error.
 */
#include "game/FenCounters.h"

#include "board/Fen.h"

#include <charconv>

namespace tarn {

namespace {

constexpr int HALF_MOVES_FIELD = 4; // fields counted from 0
constexpr int MOVE_NUMBER_FIELD = 5;
// Far beyond any real game; keeps the arithmetic away from overflow.
constexpr int COUNTER_LIMIT = 1'000'000;

// The field'th blank-separated word of text, or an empty view.
std::string_view field(std::string_view text, int wanted) {
  int index = 0;
  std::size_t at = text.find_first_not_of(" \t\r\n");
  while (at != std::string_view::npos) {
    // The last word may have no blank after it; find_first_of then gives npos, cut here to the
    // text's end.
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
    if (index++ == wanted) return text.substr(at, end - at);
    at = text.find_first_not_of(" \t\r\n", end);
  }
  return {};
}

bool readNumber(std::string_view text, int least, int& value) {
  int read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size() || read < least || read > COUNTER_LIMIT) return false;
  // Written only on success, so a refused word leaves the caller's default.
  value = read;
  return true;
}

} // namespace

FenCounters ReadFenCounters(std::string_view fen) {
  FenCounters counters;
  readNumber(field(fen, HALF_MOVES_FIELD), 0, counters.halfMoves);
  readNumber(field(fen, MOVE_NUMBER_FIELD), 1, counters.moveNumber);
  return counters;
}

FenCounters CountersAfter(FenCounters counters, const Move& move, int mover) {
  // A quiet Black move takes 3 and 12 to 4 and 13; a capture by Black gives 0 and 13.
  counters.halfMoves = move.moved == PAWN || move.isCapture() ? 0 : std::min(counters.halfMoves + 1, COUNTER_LIMIT);
  if (mover == BLACK) counters.moveNumber = std::min(counters.moveNumber + 1, COUNTER_LIMIT);
  return counters;
}

std::string FenWithCounters(const Position& position, FenCounters counters) {
  return WriteFen(position, false) + ' ' + std::to_string(counters.halfMoves) + ' ' +
         std::to_string(counters.moveNumber);
}

} // namespace tarn
