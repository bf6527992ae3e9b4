#include "game/GameController.h"

#include "board/MakeMove.h"
#include "board/Notation.h"
#include "engine/UciTimePlan.h"
#include "game/GameControllerDetail.h"
#include "game/GameControllerProgress.h"

// Tarn's own searches: the book, the searches for its moves and on the
// person's predicted reply, their completion, and stopping them.

namespace tarn {

using namespace controller_detail;

namespace {

// The searcher's timing mode for a player's searchMode: a fixed depth searches
// untimed to the player's depth, an exact time stops at the time, the fixed
// time per move runs the managed clock. Anything else (only a hand-edited
// settings file gives it) is treated as the fixed time per move.
int timingModeOf(int searchMode) {
  switch (searchMode) {
  case PlayerSettings::FIXED_DEPTH: return UNTIMED;
  case PlayerSettings::EXACT_TIME: return FIXED_TIME;
  default: return MANAGED;
  }
}

} // namespace

void GameController::Compute() {
  if (!state_.tarnMoves()) return; // a game looked at or over gets no moves of Tarn's
  const int side = position_.sideToMove;
  const PlayerSettings& player = playerOf(side);

  // An outside engine plays without Tarn's book and without Tarn thinking ahead for it.
  if (outsidePlays(side)) {
    if (searchInProgress_) stopSearch(WAIT_BEFORE_NEW_SEARCH);
    startOutsideSearch();
    return;
  }

  // 1. The opening book.
  if (player.playsOpeningBook && services_.probeBook) {
    const Move book = services_.probeBook(position_, player.openingStyle);
    if (book.from != NO_SQUARE) {
      // A background search may still run (the game came back into the book): it must not play.
      if (searchInProgress_) stopSearch(WAIT_BEFORE_NEW_SEARCH);
      stats_.result = RESULT_NORMAL;
      stats_.value = 0;
      stats_.best_line[0] = book;
      stats_.best_line[1] = NO_MOVE;
      stats_.best_line_text[0] = '\0';
      stats_.appendMoveText(MoveToSan(position_, book).c_str());
      stats_.elapsed = 0;
      stats_.moves_generated = 0;
      stats_.num_nodes = 0;
      lastMove_ = book;
      background_ = false;
      OnSearchComplete(true);
      return;
    }
  }

  // 2. The person played the predicted move: the background search becomes the real one.
  if (predicted_.from != NO_SQUARE && services_.settings.deepThinking && predicted_.from == lastMove_.from &&
      predicted_.to == lastMove_.to && predicted_.moved == lastMove_.moved) {
    predicted_ = NO_MOVE;
    if (searchInProgress_ && player.searchMode == PlayerSettings::CLOCK && countdown()) {
      // On the clock the search's time counts from now, as after the protocol's "ponderhit".
      const ClockPlan plan = planClockSearch(side);
      time_target_ = searcher_->elapsedTime() + plan.targetCs;
      searchTimingMode_ = plan.timingMode;
      searcher_->setTiming(plan.timingMode, time_target_, plan.extraCs);
      searchDeadline_ = now() + plan.deadlineMs;
      searcher_->setBackground(0);
      background_ = false;
      clocks_.follow();
      return;
    }
    if (searchInProgress_) {
      planPredictedSearchTime(player);
      searcher_->setBackground(0);
      background_ = false;
      clocks_.follow();
      return;
    }
    if (ponderStats_.best_line[0].from != NO_SQUARE) {
      stats_ = ponderStats_;
      ponderStats_.resetStats();
      searcher_->setBackground(0);
      background_ = false;
      OnSearchComplete(true);
      return;
    }
  }

  // 3. A background search on a position that did not occur.
  if (searchInProgress_) stopSearch(WAIT_BEFORE_NEW_SEARCH);
  // 4.
  StartForegroundSearch();
}

PredictedSearchTiming PlanPredictedSearchTime(std::int64_t elapsed, std::int64_t timeLimit, std::int64_t nodesPerSecond,
                                              std::uint64_t nodesSearched, int searchMode) {
  const bool fixedDepth = searchMode == PlayerSettings::FIXED_DEPTH;
  std::int64_t target;
  if (nodesPerSecond >= 1 && !fixedDepth) {
    const std::int64_t expected = std::int64_t(double(timeLimit) * 0.01 * double(nodesPerSecond));
    const std::int64_t left = expected - std::int64_t(nodesSearched);
    const float seconds = float(left) / float(nodesPerSecond);
    target = std::int64_t(seconds * 100.0f);
  } else {
    target = elapsed > timeLimit / 5 ? timeLimit - elapsed / 3 : timeLimit;
  }
  target += elapsed;
  if (target <= 0) target = MIN_PREDICTED_TIME;
  return {std::uint32_t(target), fixedDepth ? UNTIMED : MANAGED};
}

void GameController::planPredictedSearchTime(const PlayerSettings& player) {
  const std::int64_t elapsed = searcher_->elapsedTime();
  const PredictedSearchTiming timing = PlanPredictedSearchTime(
      elapsed, lastTimeLimit_, services_.settings.nodesPerSecond, searcher_->nodeCount(), player.searchMode);
  time_target_ = timing.timeTarget;
  searchTimingMode_ = timing.timingMode;
  searcher_->setTiming(timing.timingMode, time_target_, 0);
}

void GameController::startSearch(const Position& position, int timingMode, std::uint32_t timeTarget, int plyLimit,
                                 bool background, std::uint32_t extraTime) {
  renewTableIfPending();
  ++searchId_;
  ++searchesStarted_;
  searchTimingMode_ = timingMode;
  searcher_->can_resign = services_.settings.canResign;
  searcher_->hash_table_size = services_.settings.hashTableSize;
  startedSearches_.push_back({searchId_, generation_});
  SearchRequest request;
  request.start = position;
  request.timing_mode = timingMode;
  request.time_target = timeTarget;
  request.extra_time_amount = extraTime;
  request.ply_limit = plyLimit;
  request.background = background ? 1 : 0;
  request.last_game_move = lastMove_;
  request.strength_elo = services_.settings.strengthElo;
  request.paced = !background; // a person waits for this move
  request.stats = &searchStats_;
  request.display = progress_.get();
  progress_->setGeneration(generation_);
  if (!searcher_->startSearch(request)) {
    startedSearches_.pop_back();
    searchInProgress_ = false;
    ask("The search could not be started.", MessageButtons::Ok, MessageIcon::Error);
  }
}

void GameController::StartForegroundSearch() {
  searchInProgress_ = true;
  background_ = false;
  searchKind_ = SEARCH_OWN_MOVE;
  const PlayerSettings& player = playerOf(position_.sideToMove);
  searchDeadline_ = 0;
  if (player.searchMode == PlayerSettings::CLOCK && countdown()) {
    const ClockPlan plan = planClockSearch(position_.sideToMove);
    time_target_ = plan.targetCs;
    lastTimeLimit_ = int(plan.targetCs);
    ply_limit_ = MAX_PLY;
    if (plan.deadlineMs > 0) searchDeadline_ = now() + plan.deadlineMs;
    startSearch(position_, plan.timingMode, time_target_, ply_limit_, false, plan.extraCs);
  } else {
    time_target_ = std::uint32_t(player.timeLimit > 0 ? player.timeLimit : 0);
    lastTimeLimit_ = player.timeLimit;
    const int timing = timingModeOf(player.searchMode);
    ply_limit_ = timing != UNTIMED ? MAX_PLY : player.plyLimit;
    startSearch(position_, timing, time_target_, ply_limit_, false);
  }
  // Tarn's clock runs from the start of its thinking.
  clocks_.follow();
}

void GameController::StartBackgroundSearch() {
  if (!services_.settings.deepThinking) return;
  background_ = true;
  searchKind_ = SEARCH_PREDICTED_REPLY;
  searchInProgress_ = true;
  ponderPosition_ = position_;
  ponderStats_.resetStats();
  MakeMove(ponderPosition_, predicted_);
  const PlayerSettings& player = playerOf(ponderPosition_.sideToMove);
  const int plyLimit = player.searchMode == PlayerSettings::FIXED_DEPTH ? player.plyLimit : MAX_PLY;
  startSearch(ponderPosition_, UNTIMED, time_target_, plyLimit, true);
}

// On the owner's thread, when a worker has ended.
void GameController::searchEnded(int makeMove) {
  renewTableIfPending();
  if (startedSearches_.empty()) return;
  const StartedSearch ended = startedSearches_.front();
  startedSearches_.pop_front();
  if (ended.id != searchId_) return; // cancelled, or a later search owns the flags now
  searchInProgress_ = false;
  searchDeadline_ = 0;
  clocks_.follow();
  if (ended.generation != generation_) return; // the game changed under it
  if (background_) {
    // Nothing is played; the result waits for the person's move.
    ponderStats_ = searchStats_;
    return;
  }
  stats_ = searchStats_;
  OnSearchComplete(makeMove != 0);
}

void GameController::OnSearchComplete(bool makeMove) {
  searchInProgress_ = false;
  if (background_) return;
  if (!makeMove || !state_.tarnMoves()) return; // cancelled, or the game is no longer played
  // A move that comes after the engine's time ran out is too late: the flag decides.
  if (clocks_.outOfTime(position_.sideToMove)) {
    outsideSearch_ = false;
    flagFell(position_.sideToMove);
    return;
  }
  const Move best = stats_.best_line[0];
  const bool outside = outsideSearch_;
  outsideSearch_ = false;
  if (searchKind_ == SEARCH_OWN_MOVE && !outside)
    services_.settings.updateSpeed(stats_.elapsed, std::uint32_t(stats_.num_nodes), searchTimingMode_ != UNTIMED);

  services_.display.startMoveAnimation(position_, best, true);
  PlayMove(best, &stats_, true);

  predicted_ = NO_MOVE;
  // Tarn thinks ahead only on the lines of its own searches.
  if (!outside && stats_.best_line[0].from != NO_SQUARE && stats_.best_line[1].from != NO_SQUARE)
    predicted_ = stats_.best_line[1];

  const int next = position_.sideToMove;
  if (personPlays(next) && services_.settings.deepThinking && predicted_.from != NO_SQUARE &&
      !EndsTheGame(stats_.result, services_.settings.canResign != 0))
    StartBackgroundSearch();

  services_.display.setStatusText(std::string("Best line: ") + stats_.best_line_text);
  services_.display.showSearchLine(stats_);

  // A line animation that is playing takes the new line at the end of its pass.
  if (services_.settings.bestLineAnimation && stats_.best_line[0].from != NO_SQUARE &&
      stats_.best_line[1].from != NO_SQUARE) {
    std::vector<Move> line;
    for (int i = 1; i < BEST_LINE_MOVES && stats_.best_line[i].from != NO_SQUARE; ++i)
      line.push_back(stats_.best_line[i]);
    services_.display.startLineAnimation(position_, line);
  }

  ShowResult();

  if (engineToMove()) {
    // The next engine move follows once the move has been shown.
    const unsigned generation = generation_;
    services_.display.afterMoveAnimation(WAIT_MOVE_ANIMATION,
                                         [weak = std::weak_ptr<GameController*>(self_), generation] {
                                           auto alive = weak.lock();
                                           if (!alive) return;
                                           GameController& c = **alive;
                                           if (c.generation_ != generation || c.searchInProgress_) return;
                                           if (c.engineToMove())
                                             c.Compute();
                                           else
                                             c.ask(NOT_TARNS_TURN, MessageButtons::Ok, MessageIcon::Information);
                                         });
  }
}

void GameController::requestStopWithoutMove() {
  searchDeadline_ = 0;
  if (!outsideSearch_) {
    searcher_->requestStop(0);
    return;
  }
  // The engine's move still comes, and is dropped; nothing waits for it.
  for (auto& engine : outsideEngines_)
    if (engine) engine->cancel();
  outsideSearch_ = false;
  searchInProgress_ = false;
  ++searchId_;
  clocks_.follow();
}

void GameController::stopSearch(std::uint32_t waitMilliseconds) {
  if (outsideSearch_) {
    requestStopWithoutMove();
    return;
  }
  searcher_->requestStop(0);
  searcher_->waitForSearch(waitMilliseconds);
  // Its completion, when it comes, belongs to no search of ours any more.
  ++searchId_;
  searchInProgress_ = false;
  clocks_.follow();
}

bool GameController::ChangeTableSize(std::uint32_t waitMilliseconds) {
  const bool engineWasSearching = searchInProgress_ && !background_;
  if (searchInProgress_)
    stopSearch(waitMilliseconds);
  else
    searcher_->waitForSearch(waitMilliseconds); // a worker that has reported its move may still be on its way out
  tableRenewalPending_ = true;
  renewTableIfPending();
  if (tableRenewalPending_) return false;
  if (engineWasSearching && engineToMove()) Compute();
  return true;
}

// The table belongs to the worker while it runs: it is dropped only between searches.
void GameController::renewTableIfPending() {
  if (!tableRenewalPending_ || !searcher_->waitForSearch(0)) return;
  searcher_->clearTable();
  tableRenewalPending_ = false;
}

void GameController::CancelSearch(std::uint32_t waitMilliseconds) {
  if (searchInProgress_) stopSearch(waitMilliseconds);
}

GameController::ClockPlan GameController::planClockSearch(int side) const {
  const std::int64_t at = now();
  GoParameters go;
  go.wtime = countdown()->remaining(WHITE, at);
  go.btime = countdown()->remaining(BLACK, at);
  go.winc = std::int64_t(countdown()->control(WHITE).incrementSeconds) * MS_PER_SECOND;
  go.binc = std::int64_t(countdown()->control(BLACK).incrementSeconds) * MS_PER_SECOND;
  const TimePlan plan = PlanSearchTime(go, side, DEFAULT_MOVE_OVERHEAD_MS);
  return {plan.timing_mode, plan.target_cs, plan.extra_cs, plan.deadline_ms};
}

} // namespace tarn
