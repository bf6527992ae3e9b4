#pragma once

// The engine's run over a game's main line for a review: every position
// from the start to the end gets the engine's verdict, one search at a
// time, a position that comes again searched once. A position without
// moves needs no search. Progress and the end are reported on the owner's
// thread, which never waits.

#include "board/Move.h"
#include "board/Position.h"
#include "game/ReviewEngine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarn {

struct ReviewProgress {
  int done = 0;  // positions searched
  int total = 0; // positions to search
  std::int64_t elapsedMs = 0;
  std::int64_t remainingMs = -1; // an estimate from the searches so far; -1 before the first
};

// The searches a review of `moves` from `start` makes: one per position
// with moves, a position that comes again searched once.
struct ReviewPlan {
  std::vector<int> sameAs;            // for each position, the first one like it
  std::vector<int> toSearch;          // positions to search, in order
  std::vector<PositionVerdict> ended; // the verdicts of positions without moves (others empty)
};
ReviewPlan PlanReview(const Position& start, const std::vector<Move>& moves);

class GameReviewer {
public:
  struct Events {
    std::function<void(const ReviewProgress& progress)> progress; // after each search, and once at the start
    // Every position's verdict: the start, then after each move.
    std::function<void(const std::vector<PositionVerdict>& verdicts)> finished;
    std::function<void(const std::string& text)> failed; // the engine's fault; the review has stopped
  };

  // `nowMs` is a steady clock in milliseconds (empty: TickCount()).
  GameReviewer(ReviewEngine& engine, Events events, std::function<std::int64_t()> nowMs = {});
  ~GameReviewer();
  GameReviewer(const GameReviewer&) = delete;
  GameReviewer& operator=(const GameReviewer&) = delete;

  // Reviews the positions of `moves` from `start` in place of a review that ran.
  void start(const Position& start, std::vector<Move> moves, const ReviewLimits& limits);
  // Stops the review: nothing more is reported.
  void cancel();
  bool running() const { return running_; }

private:
  void searchNext();
  void searched(const PositionVerdict& verdict);
  void report();

  ReviewEngine& engine_;
  Events events_;
  std::function<std::int64_t()> now_;
  Position start_;
  std::vector<Move> moves_;
  ReviewLimits limits_;
  std::vector<PositionVerdict> verdicts_;
  ReviewPlan plan_;
  std::size_t next_ = 0; // into plan_.toSearch
  std::int64_t startedMs_ = 0;
  bool running_ = false;
};

} // namespace tarn
