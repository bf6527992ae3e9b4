#pragma once

// The moves on the board of the current game since the last reset, each
// with the key of the position it reached. The ECO classification walks it;
// the search reads its last entry.

#include "board/Move.h"
#include "board/Position.h"

#include <vector>

namespace tarn {

struct HistoryEntry {
  Move move;
  Key key; // of the position after the move
};

class PositionHistory {
public:
  // Appends the move and the key of `after`, the position it reached.
  void Add(const Position& after, const Move& move) { entries_.push_back({move, after.key}); }
  // Removes the last entry; nothing when the history is empty.
  void RemoveLast() {
    if (!entries_.empty()) entries_.pop_back();
  }
  int Count() const { return int(entries_.size()); }
  const HistoryEntry& Entry(int index) const { return entries_[std::size_t(index)]; }
  const HistoryEntry* Last() const { return entries_.empty() ? nullptr : &entries_.back(); }
  // Empties the history for a new game (keeps the memory).
  void Clear() { entries_.clear(); }

private:
  std::vector<HistoryEntry> entries_;
};

} // namespace tarn
