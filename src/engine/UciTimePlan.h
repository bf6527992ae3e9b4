#pragma once

// How long one search of the engine protocol may run: the search's own time
// rule (a target it may stretch once when its score falls) and a hard
// deadline, kept to the millisecond by the session, that it never passes.

#include "engine/UciGoParameters.h"

#include <cstdint>

namespace tarn {

// The default of the "Move Overhead" option: milliseconds kept back from the
// clock for the GUI's and the pipes' delays.
constexpr long long DEFAULT_MOVE_OVERHEAD_MS = 60;
// Moves the remaining time is shared among when the GUI does not say.
constexpr long long DEFAULT_MOVES_TO_GO = 30;

struct TimePlan {
  int timing_mode = 0;         // a TimingMode of the search request
  std::uint32_t target_cs = 0; // the search's time target, centiseconds
  std::uint32_t extra_cs = 0;  // what a falling score may add once, centiseconds
  long long deadline_ms = 0;   // 0: none; else the search is stopped this long after it starts
};

// The plan for a search of the side to move (WHITE or BLACK) under the
// parameters. An infinite search, and one without a clock or a move time,
// has no time limit. `overheadMs` is kept back from the clock.
TimePlan PlanSearchTime(const GoParameters& parameters, int side, long long overheadMs);

} // namespace tarn
