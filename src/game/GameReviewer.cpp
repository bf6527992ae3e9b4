/*
 * Plans which positions of a game need a search, then runs the searches as a chain: searchNext
 * starts one, its done callback enters searched, and that stores the verdict and calls searchNext
 * again. When the plan is used up, verdicts are copied to repeated positions and handed over.
 * running_ guards the chain, so a callback that comes after a cancel has no effect.
 */
#include "game/GameReviewer.h"

#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "platform/Clock.h"

#include <unordered_map>

namespace tarn {

// Entry i is the position after i moves. If both sides move a knight out and back, position 4 has
// the key of position 0, so sameAs[4] is 0 and only 0 to 3 are searched.
ReviewPlan PlanReview(const Position& start, const std::vector<Move>& moves) {
  ReviewPlan plan;
  plan.sameAs.assign(moves.size() + 1, 0);
  plan.ended.assign(moves.size() + 1, PositionVerdict{});
  std::unordered_map<Key, int> firstWithKey;
  Position position = start;
  for (std::size_t i = 0; i <= moves.size(); ++i) {
    if (i > 0) MakeMove(position, moves[i - 1]);
    const int at = int(i);
    plan.sameAs[i] = at;
    if (CountLegalMoves(position) == 0) {
      plan.ended[i] = VerdictWithoutMoves(position);
      continue;
    }
    const auto [first, isNew] = firstWithKey.try_emplace(position.key, at);
    plan.sameAs[i] = first->second;
    if (isNew) plan.toSearch.push_back(at);
  }
  return plan;
}

GameReviewer::GameReviewer(ReviewEngine& engine, Events events, std::function<std::int64_t()> nowMs)
    : engine_(engine), events_(std::move(events)), now_(std::move(nowMs)) {
  if (!now_) now_ = [] { return std::int64_t(TickCount()); };
}

GameReviewer::~GameReviewer() { cancel(); }

void GameReviewer::start(const Position& start, std::vector<Move> moves, const ReviewLimits& limits) {
  cancel();
  engine_.newGame();
  start_ = start;
  moves_ = std::move(moves);
  limits_ = limits;
  plan_ = PlanReview(start_, moves_);
  verdicts_ = plan_.ended;
  next_ = 0;
  startedMs_ = now_();
  running_ = true;
  report();
  searchNext();
}

void GameReviewer::cancel() {
  if (!running_) return;
  // Cleared before the engine is told, so that a callback made during its cancel is already
  // ignored.
  running_ = false;
  engine_.cancel();
}

void GameReviewer::searchNext() {
  if (!running_) return;
  if (next_ == plan_.toSearch.size()) {
    running_ = false;
    // Copying in place works because sameAs names a first occurrence, which maps to itself.
    for (std::size_t i = 0; i < verdicts_.size(); ++i) verdicts_[i] = verdicts_[std::size_t(plan_.sameAs[i])];
    if (events_.finished) events_.finished(verdicts_);
    return;
  }
  const int at = plan_.toSearch[next_];
  const std::vector<Move> before(moves_.begin(), moves_.begin() + at);
  ReviewEngine::Callbacks callbacks;
  callbacks.done = [this](const PositionVerdict& verdict) { searched(verdict); };
  callbacks.failed = [this](const std::string& text) {
    if (!running_) return;
    running_ = false;
    if (events_.failed) events_.failed(text);
  };
  engine_.evaluate(start_, before, limits_, std::move(callbacks));
}

void GameReviewer::searched(const PositionVerdict& verdict) {
  if (!running_ || next_ >= plan_.toSearch.size()) return;
  verdicts_[std::size_t(plan_.toSearch[next_])] = verdict;
  ++next_;
  report();
  searchNext();
}

void GameReviewer::report() {
  if (!events_.progress) return;
  ReviewProgress progress;
  progress.done = int(next_);
  progress.total = int(plan_.toSearch.size());
  progress.elapsedMs = now_() - startedMs_;
  // 3 of 10 searches done in 6000 ms give 6000 * 7 / 3 = 14000 ms remaining.
  if (progress.done > 0) progress.remainingMs = progress.elapsedMs * (progress.total - progress.done) / progress.done;
  events_.progress(progress);
}

} // namespace tarn
