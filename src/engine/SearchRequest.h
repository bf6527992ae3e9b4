#pragma once

// What one search is asked to do: where it starts, how long it may run, what
// it reports and to whom. Built by the caller, copied by the searcher.

#include "board/MoveOrdering.h"
#include "board/Position.h"
#include "engine/SearchStats.h"

#include <cstdint>

namespace tarn {

enum TimingMode : int {
  UNTIMED = 0,    // ends at the ply limit or on a stop request
  MANAGED = 1,    // time limit, timer stop requests, easy move, extra time on a fail low
  FIXED_TIME = 2, // time limit only
};

// What the search writes to its console besides the reports to its display.
enum OutputMode : int {
  OUTPUT_NONE = 0,
  OUTPUT_STATISTICS = 1, // a line per iteration, then the statistics block
  OUTPUT_WHISPER = 2,    // "tellics whisper" lines for a chess server, on long searches
  OUTPUT_DEBUG = 3,      // "(debug)" lines on long searches; a search over its time stops for good
};

struct SearchRequest {
  Position start;
  int timing_mode = UNTIMED;
  std::uint32_t time_target = 0;       // centiseconds
  std::uint32_t extra_time_amount = 0; // centiseconds a falling score may add once
  int ply_limit = MAX_PLY;
  int background = 0; // thinking on the opponent's time: no reports, lower priority
  int output_mode = OUTPUT_NONE;
  Move last_game_move = NO_MOVE; // the easy-move rule looks for a recapture of it
  SearchStats* stats = nullptr;  // null: the searcher's own record
  SearchDisplay* display = nullptr;
};

// A search of `plies` from `start` with no time limit and no reports.
inline SearchRequest DepthRequest(const Position& start, int plies, SearchStats* stats = nullptr) {
  SearchRequest request;
  request.start = start;
  request.ply_limit = plies;
  request.stats = stats;
  return request;
}

} // namespace tarn
