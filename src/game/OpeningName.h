#pragma once

// The ECO code and opening name of the game so far.

#include "game/EcoTable.h"
#include "game/PositionHistory.h"

namespace tarn {

// Classifies the positions of the game since the last reset, in order.
inline EcoClassification ClassifyGame(const EcoTable& table, const PositionHistory& history) {
  std::vector<Key> keys;
  keys.reserve(std::size_t(history.Count()));
  for (int i = 0; i < history.Count(); ++i) keys.push_back(history.Entry(i).key);
  return Classify(table, keys);
}

} // namespace tarn
