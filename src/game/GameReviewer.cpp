#include "game/GameReviewer.h"

#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "platform/Clock.h"

#include <unordered_map>

namespace tarn {

GameReviewer::GameReviewer(ReviewEngine& engine, Events events, std::function<std::int64_t()> nowMs)
    : engine_(engine), events_(std::move(events)), now_(std::move(nowMs)) {
  if (!now_) now_ = [] { return std::int64_t(TickCount()); };
}

GameReviewer::~GameReviewer() { cancel(); }

void GameReviewer::start(const Position& start, std::vector<Move> moves, const ReviewLimits& limits) {
  cancel();
  start_ = start;
  moves_ = std::move(moves);
  limits_ = limits;
  verdicts_.assign(moves_.size() + 1, PositionVerdict{});
  sameAs_.assign(moves_.size() + 1, 0);
  toSearch_.clear();
  next_ = 0;
  std::unordered_map<Key, int> firstWithKey;
  Position position = start_;
  for (std::size_t i = 0; i <= moves_.size(); ++i) {
    if (i > 0) MakeMove(position, moves_[i - 1]);
    const int at = int(i);
    if (CountLegalMoves(position) == 0) {
      verdicts_[i] = VerdictWithoutMoves(position);
      sameAs_[i] = at;
      continue;
    }
    const auto [first, isNew] = firstWithKey.try_emplace(position.key, at);
    sameAs_[i] = first->second;
    if (isNew) toSearch_.push_back(at);
  }
  startedMs_ = now_();
  running_ = true;
  report();
  searchNext();
}

void GameReviewer::cancel() {
  if (!running_) return;
  running_ = false;
  engine_.cancel();
}

void GameReviewer::searchNext() {
  if (!running_) return;
  if (next_ == toSearch_.size()) {
    running_ = false;
    for (std::size_t i = 0; i < verdicts_.size(); ++i) verdicts_[i] = verdicts_[std::size_t(sameAs_[i])];
    if (events_.finished) events_.finished(verdicts_);
    return;
  }
  const int at = toSearch_[next_];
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
  if (!running_ || next_ >= toSearch_.size()) return;
  verdicts_[std::size_t(toSearch_[next_])] = verdict;
  ++next_;
  report();
  searchNext();
}

void GameReviewer::report() {
  if (!events_.progress) return;
  ReviewProgress progress;
  progress.done = int(next_);
  progress.total = int(toSearch_.size());
  progress.elapsedMs = now_() - startedMs_;
  if (progress.done > 0) progress.remainingMs = progress.elapsedMs * (progress.total - progress.done) / progress.done;
  events_.progress(progress);
}

} // namespace tarn
