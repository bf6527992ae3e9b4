#pragma once

// Reaches the searcher's private state, so that one node or one rule of the
// driver can be set up and watched alone. Shared by the engine tests; the
// searcher names it as a friend.

#include "engine/Searcher.h"

#include <cstdint>

namespace tarn {

struct SearcherProbe {
  explicit SearcherProbe(Searcher& s) : s(s) {}

  // Per-ply state a node reads.
  Move& moveAt(int ply) { return s.move_at_ply[ply]; }
  int& inCheckAt(int ply) { return s.in_check_at_ply[ply]; }
  int extKindAt(int ply) { return s.ext_kind_at_ply[ply]; }

  // The driver's state between iterations.
  int& iteration() { return s.iteration; }
  int& iterationScore(int iteration) { return s.iteration_score[iteration]; }
  int& easyMove() { return s.easy_move; }
  Move& expectedMove() { return s.expected_move; }
  Move& bestMove() { return s.pv_table[0][0]; }
  void useStats(SearchStats* stats) { s.stats = stats; }

  // The clock: the running search seems to have started `centiseconds` ago.
  void startedAgo(std::uint32_t centiseconds) { s.start_time.store(s.now() - centiseconds); }
  std::uint32_t extraTime() const { return s.extra_time.load(); }
  // Set by a stop that ends the search for good (a stop request, the easy move), not by running out of time.
  bool stoppedForGood() const { return s.stopped.load() != 0; }

  void decideResignation() { s.decideResignation(); }

  Searcher& s;
};

} // namespace tarn
