#pragma once

// Position files (.fen and .epd): one line holding a position in FEN, the
// first four fields read, the move counters or EPD operations after them ignored.

#include "board/Position.h"

#include <iosfwd>

namespace tarn {

// Reads the first line's position into position, with an empty key history
// and no reversible plies. Returns false, leaving position unchanged, when the
// line holds no valid position.
bool LoadFenFile(std::istream& in, Position& position);

// Writes the position's FEN with the counters " 0 1" and a line end. Returns
// whether the stream is still good.
bool WritePositionFile(std::ostream& out, const Position& position);

} // namespace tarn
