#pragma once

// The two move counters at the end of a FEN line: the half-moves since the
// last capture or pawn move, and the number of the move to be played.

#include "board/Move.h"
#include "board/Position.h"

#include <string>
#include <string_view>

namespace tarn {

struct FenCounters {
  int halfMoves = 0;
  int moveNumber = 1;

  bool operator==(const FenCounters&) const = default;
};

// The counters of a FEN text (its fifth and sixth fields); the start
// position's for a field that is missing or no sensible number.
FenCounters ReadFenCounters(std::string_view fen);

// The counters after `move`, played by `mover`.
FenCounters CountersAfter(FenCounters counters, const Move& move, int mover);

// The FEN of the position with these counters.
std::string FenWithCounters(const Position& position, FenCounters counters);

} // namespace tarn
