#include "game/BuiltInReviewEngine.h"

#include "board/MakeMove.h"

namespace tarn {

namespace {
// At the end of the program the worker ends at its next time check.
constexpr std::uint32_t WAIT_AT_END_MS = 5000;
constexpr int MS_PER_CENTISECOND = 10;
} // namespace

SearchRequest ReviewSearchRequest(const Position& position, const ReviewLimits& limits, SearchStats* stats) {
  SearchRequest request = DepthRequest(position, limits.depth > 0 ? limits.depth : MAX_PLY, stats);
  if (limits.moveTimeMs > 0) {
    request.timing_mode = FIXED_TIME;
    request.time_target = std::uint32_t(limits.moveTimeMs / MS_PER_CENTISECOND);
  }
  return request;
}

// What the running search writes to, kept until the next search has started.
struct BuiltInReviewEngine::Pending {
  SearchStats stats;
  Callbacks callbacks;
  std::uint64_t generation = 0;
};

BuiltInReviewEngine::BuiltInReviewEngine(TaskPoster& poster, EngineTuning tuning, int hashTableSize)
    : poster_(poster), self_(std::make_shared<BuiltInReviewEngine*>(this)) {
  searcher_.tuning = tuning;
  searcher_.hash_table_size = hashTableSize;
  searcher_.can_resign = 0;
}

BuiltInReviewEngine::~BuiltInReviewEngine() {
  self_.reset();
  searcher_.requestStop(0);
  searcher_.waitForSearch(WAIT_AT_END_MS);
}

void BuiltInReviewEngine::evaluate(const Position& start, const std::vector<Move>& moves, const ReviewLimits& limits,
                                   Callbacks callbacks) {
  // A cancelled search ends at its next time check; until it has, its worker
  // still reads its record and the completion handler.
  searcher_.requestStop(0);
  if (!searcher_.waitForSearch(WAIT_AT_END_MS)) {
    if (callbacks.failed) callbacks.failed("Tarn: the previous search did not stop");
    return;
  }
  Position position = start;
  for (const Move& move : moves) MakeMove(position, move);
  pending_ = std::make_unique<Pending>();
  pending_->callbacks = std::move(callbacks);
  pending_->generation = ++generation_;
  searcher_.on_complete = [this, owner = std::weak_ptr<BuiltInReviewEngine*>(self_),
                           pending = pending_.get()](const Move& best, int) {
    // On the worker, which the record outlives.
    PositionVerdict verdict{best, pending->stats.value, {}};
    const SearchStats& stats = pending->stats;
    for (int i = 0; i < BEST_LINE_MOVES && !stats.best_line[i].isNull(); ++i)
      verdict.line.push_back(stats.best_line[i]);
    const std::uint64_t nodes = searcher_.nodeCount();
    poster_.post([owner, verdict, generation = pending->generation, nodes] {
      auto alive = owner.lock();
      if (!alive) return;
      BuiltInReviewEngine& engine = **alive;
      if (!engine.pending_ || generation != engine.generation_) return;
      engine.nodes_ += nodes;
      const Callbacks done = engine.pending_->callbacks;
      if (done.done) done.done(verdict);
    });
  };
  if (!searcher_.startSearch(ReviewSearchRequest(position, limits, &pending_->stats))) {
    const Callbacks failed = std::move(pending_->callbacks);
    pending_.reset();
    if (failed.failed) failed.failed("Tarn: no thread could be started for the search");
  }
}

void BuiltInReviewEngine::newGame() {
  cancel();
  // The table goes once no worker reads it; the next search makes a new one.
  if (searcher_.waitForSearch(WAIT_AT_END_MS)) searcher_.clearTable();
}

void BuiltInReviewEngine::cancel() {
  searcher_.requestStop(0);
  ++generation_;
}

} // namespace tarn
