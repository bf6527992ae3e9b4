#include "game/PositionFile.h"

#include "board/Fen.h"

#include <istream>
#include <ostream>

namespace tarn {

bool LoadFenFile(std::istream& in, Position& position) {
  // A last line without a line end leaves the stream at its end, which is no failure.
  if (ReadFen(in, position).fail()) return false;
  position.keyHistory.clear();
  position.reversibleCount = 0;
  return true;
}

bool WritePositionFile(std::ostream& out, const Position& position) {
  WritePosition(out, position) << '\n';
  return out.good();
}

} // namespace tarn
