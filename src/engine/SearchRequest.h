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

// Root moves a request can restrict the search to (a position has at most 218).
constexpr int MAX_SEARCH_MOVES = 256;
// No strength limit: the engine plays as well as it can.
constexpr int FULL_STRENGTH = 0;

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

  // Analysis: the best `multi_pv` root moves get full lines, each reported
  // with its number in SearchStats::multipv. 1 searches exactly as without it.
  int multi_pv = 1;
  // When > 0: the search ends once it has found a mate in at most this many
  // moves, or has searched more plies than such a mate could need.
  int mate_moves = 0;
  // When > 0: only these root moves are searched (the others are not played).
  int search_move_count = 0;
  Move search_moves[MAX_SEARCH_MOVES];
  // FULL_STRENGTH, or the Elo the engine is to play at (see StrengthLevels.h).
  int strength_elo = FULL_STRENGTH;
  // A person sits across the board: at a limited strength a timed search that
  // has spent its node budget early still takes a person's time to move
  // (PacedThinkingTime) rather than answer at once.
  bool paced = false;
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
