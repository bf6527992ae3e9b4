#include "ui/HintSearch.h"

#include "engine/Searcher.h"
#include "platform/TaskQueue.h"

namespace tarn {

HintSearch::HintSearch(TaskPoster& poster, const EngineTuning& tuning)
    : poster_(poster), searcher_(std::make_unique<Searcher>()), self_(std::make_shared<HintSearch*>(this)) {
  searcher_->tuning = tuning;
  searcher_->can_resign = 0; // a hint is a move, never a resignation
  searcher_->forced_table = TableDimensionsForMegabytes(HINT_TABLE_MEGABYTES);
  // On the worker: only the poster is touched there.
  searcher_->on_complete = [this, weak = std::weak_ptr<HintSearch*>(self_)](const Move& best, int) {
    const unsigned id = runningId_.load();
    poster_.post([weak, id, best] {
      if (auto alive = weak.lock()) (*alive)->finished(id, best);
    });
  };
}

HintSearch::~HintSearch() {
  self_.reset();
  // The worker only posts, so waiting for it here cannot stall it.
  searcher_->requestStop(0);
  searcher_.reset();
}

bool HintSearch::start(const Position& position, Done done) {
  cancel();
  // The replaced search's worker must have ended before the next one starts.
  if (!searcher_->waitForSearch(HINT_STOP_WAIT_MS)) return false;
  SearchRequest request;
  request.start = position;
  request.start.ReserveKeyHistory(MAX_PLY);
  request.timing_mode = limits_.centiseconds > 0 ? FIXED_TIME : UNTIMED;
  request.time_target = limits_.centiseconds;
  request.ply_limit = limits_.plies;
  request.stats = &stats_;
  done_ = std::move(done);
  runningId_.store(++current_);
  running_ = searcher_->startSearch(request);
  return running_;
}

void HintSearch::cancel() {
  if (!running_) return;
  running_ = false;
  ++current_; // whatever the stopped search posts is dropped
  searcher_->requestStop(0);
}

void HintSearch::finished(unsigned id, const Move& best) {
  if (id != current_ || !running_) return;
  running_ = false;
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(best);
}

} // namespace tarn
