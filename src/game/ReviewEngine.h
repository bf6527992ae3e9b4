#pragma once

// The engine a game review asks for its verdict on each position, one at a
// time: Tarn's own searcher or an outside engine. The verdict comes on the
// owner's thread; a cancelled search's never comes.

#include "board/Move.h"
#include "board/Position.h"
#include "game/ReviewedLine.h"

#include <functional>
#include <string>
#include <vector>

namespace tarn {

// How long each position is searched: whichever limit comes first. A limit of 0 is none.
struct ReviewLimits {
  static constexpr int DEFAULT_MOVE_TIME_MS = 1000;
  static constexpr int DEFAULT_DEPTH = 16;
  static constexpr int MAX_DEPTH = 60;
  int moveTimeMs = DEFAULT_MOVE_TIME_MS;
  int depth = DEFAULT_DEPTH;
};

class ReviewEngine {
public:
  struct Callbacks {
    std::function<void(const PositionVerdict& verdict)> done;
    std::function<void(const std::string& text)> failed; // once; the engine does nothing more
  };

  virtual ~ReviewEngine() = default;
  // Searches the position after `moves` from `start` (the moves let the engine
  // see repetitions). The position must have a legal move.
  virtual void evaluate(const Position& start, const std::vector<Move>& moves, const ReviewLimits& limits,
                        Callbacks callbacks) = 0;
  // Drops the running search: its verdict never comes.
  virtual void cancel() = 0;
  // Before the first search of another game: what the engine learnt of the
  // last one is forgotten, so that a game's review never depends on the games
  // reviewed before it.
  virtual void newGame() = 0;
};

} // namespace tarn
