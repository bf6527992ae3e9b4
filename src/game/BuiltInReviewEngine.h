#pragma once

// Tarn's own searcher as a review's engine: each position searched on a
// worker, its verdict posted to the owner's thread. A search of a
// cancelled request is stopped, and its verdict is dropped on arrival.

#include "engine/EngineTuning.h"
#include "engine/Searcher.h"
#include "game/ReviewEngine.h"
#include "platform/TaskQueue.h"

#include <cstdint>
#include <memory>

namespace tarn {

class BuiltInReviewEngine final : public ReviewEngine {
public:
  // `hashTableSize` is a settings table size (see Searcher::hash_table_size).
  BuiltInReviewEngine(TaskPoster& poster, EngineTuning tuning, int hashTableSize);
  // Stops the search and waits for its worker.
  ~BuiltInReviewEngine() override;
  BuiltInReviewEngine(const BuiltInReviewEngine&) = delete;
  BuiltInReviewEngine& operator=(const BuiltInReviewEngine&) = delete;

  void evaluate(const Position& start, const std::vector<Move>& moves, const ReviewLimits& limits,
                Callbacks callbacks) override;
  void cancel() override;
  void newGame() override;

  // Nodes searched by the searches so far.
  std::uint64_t nodes() const { return nodes_; }

private:
  struct Pending;

  TaskPoster& poster_;
  Searcher searcher_;
  std::shared_ptr<BuiltInReviewEngine*> self_; // verdicts posted after the engine has gone do nothing
  std::unique_ptr<Pending> pending_;           // of the search started last
  std::uint64_t generation_ = 0;
  std::uint64_t nodes_ = 0;
};

// The request for a review's search of `position` within `limits`.
SearchRequest ReviewSearchRequest(const Position& position, const ReviewLimits& limits, SearchStats* stats);

} // namespace tarn
