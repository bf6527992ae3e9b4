#include "game/PositionFile.h"

#include "board/Fen.h"

#include <istream>
#include <ostream>
#include <string>

namespace tarn {

bool LoadFenFile(std::istream& in, Position& position, FenCounters* counters) {
  // A last line without a line end leaves the stream at its end, which is no failure.
  if (ReadFen(in, position).fail()) return false;
  position.keyHistory.clear();
  position.reversibleCount = 0;
  if (counters) {
    // The rest of the line: the counters of a FEN line, or an EPD line's operations.
    std::string rest;
    std::getline(in, rest);
    *counters = ReadFenCounters("- - - - " + rest);
  }
  return true;
}

bool WritePositionFile(std::ostream& out, const Position& position) {
  WritePosition(out, position) << '\n';
  return out.good();
}

bool WritePositionFile(std::ostream& out, const Position& position, FenCounters counters) {
  out << FenWithCounters(position, counters) << '\n';
  return out.good();
}

} // namespace tarn
