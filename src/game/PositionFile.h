#pragma once

// Position files (.fen and .epd): one line holding a position in FEN, the
// first four fields read, the move counters or EPD operations after them ignored.

#include "board/Position.h"
#include "game/FenCounters.h"

#include <iosfwd>

namespace tarn {

// Reads the first line's position into position, with an empty key history
// and no reversible plies; counters, when given, gets the line's move
// counters (the start position's when it has none). Returns false, leaving
// position unchanged, when the line holds no valid position.
bool LoadFenFile(std::istream& in, Position& position, FenCounters* counters = nullptr);

// Writes the position's FEN with the counters " 0 1" and a line end. Returns
// whether the stream is still good.
bool WritePositionFile(std::ostream& out, const Position& position);
// The same with the game's own move counters.
bool WritePositionFile(std::ostream& out, const Position& position, FenCounters counters);

} // namespace tarn
