#include "game/GameController.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "engine/DrawRules.h"
#include "engine/Evaluation.h"
#include "engine/UciTimePlan.h"
#include "game/BookRandom.h"
#include "game/GameRules.h"
#include "platform/Clock.h"

#include <atomic>

namespace tarn {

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

SearchFigures figuresOf(const SearchStats& stats) {
  SearchFigures figures;
  figures.result = stats.result;
  figures.value = stats.value;
  figures.score = stats.score;
  figures.best_line_text = stats.best_line_text;
  figures.elapsed = stats.elapsed;
  figures.depth = stats.depth;
  figures.moves_generated = std::uint32_t(stats.moves_generated);
  figures.num_nodes = std::uint32_t(stats.num_nodes);
  return figures;
}

const char* sideName(int side) { return side == WHITE ? "White" : "Black"; }

constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::int64_t MS_PER_CENTISECOND = 10;

// What the panel and the status bar show of an outside engine's line: its
// figures as a search of Tarn's reports them.
SearchStats statsOfLine(const Position& position, const AnalysisLine& line, std::int64_t elapsedMs) {
  SearchStats stats;
  stats.value = line.value;
  stats.score = line.value;
  stats.depth = line.depth;
  stats.num_nodes = line.nodes;
  stats.elapsed = std::uint32_t(elapsedMs / MS_PER_CENTISECOND);
  Position at = position;
  for (std::size_t i = 0; i < line.moves.size() && i < std::size_t(BEST_LINE_MOVES); ++i) {
    stats.best_line[i] = line.moves[i];
    if (!stats.appendMoveText(MoveToSan(at, line.moves[i]).c_str())) break;
    MakeMove(at, line.moves[i]);
  }
  stats.best_line[std::min<std::size_t>(line.moves.size(), BEST_LINE_MOVES)] = NO_MOVE;
  return stats;
}

// How a game stands once no move is left to the side to move.
int resultWithoutMoves(Position& position) {
  if (CountLegalMoves(position) > 0) return RESULT_NORMAL;
  return NotInCheck(position) ? RESULT_STALEMATE : RESULT_MATED;
}

constexpr const char* MESSAGE_CAPTION = "Tarn";
constexpr const char* NOT_TARNS_TURN = "It's not tarn's turn.";
constexpr const char* LOSE_CURRENT_GAME = "Lose current game?";
constexpr const char* DRAW_DECLINED = "Tarn declines the draw";
constexpr const char* PERSON_NAME = "Player"; // a side handed to the person
constexpr const char* NO_MOVES_WHILE_ANALYSING =
    "Tarn plays no moves while analysing: turn Analysis > Analyse off first.";

// Share of games in which a player keeps the main lines (opening style 0), in percent.
constexpr int MAIN_LINE_PERCENT = 35;
constexpr int OPENING_STYLES = 5; // styles 1..5 besides the main lines

} // namespace

// Progress of a foreground search, copied and posted to the owner's thread.
class GameController::Progress final : public SearchDisplay {
public:
  Progress(GameController& owner, std::shared_ptr<GameController*> self) : owner_(owner), self_(std::move(self)) {}
  void showProgress(const SearchStats& stats) override {
    post([copy = stats](GameController& c) { c.services_.display.showBestLine(copy); });
  }
  void showNodes(std::uint64_t nodes) override {
    post([nodes](GameController& c) { c.services_.display.showNodes(nodes); });
  }
  // Set on the owner's thread before a search starts; read by its worker.
  void setGeneration(unsigned generation) { generation_.store(generation, std::memory_order_relaxed); }

private:
  // Progress of a search whose game has changed since (a take back, a new game)
  // would show lines of a position no longer on the board: it is dropped.
  template <typename Task> void post(Task task) {
    owner_.services_.poster.post([weak = std::weak_ptr<GameController*>(self_), task,
                                  generation = generation_.load(std::memory_order_relaxed)]() mutable {
      if (auto alive = weak.lock(); alive && (*alive)->generation_ == generation) task(**alive);
    });
  }
  GameController& owner_;
  std::shared_ptr<GameController*> self_;
  std::atomic<unsigned> generation_{0};
};

GameController::GameController(GameServices services)
    : services_(std::move(services)), searcher_(std::make_unique<Searcher>()),
      self_(std::make_shared<GameController*>(this)) {
  progress_ = std::make_unique<Progress>(*this, self_);
  searcher_->tuning = services_.tuning;
  position_.SetStartPosition();
  ponderPosition_ = position_;
  // On the worker: hand the completion to the owner's thread. The worker reads
  // nothing of the controller; searches run one after another, so completions
  // arrive in the order the searches were started.
  searcher_->on_complete = [&poster = services_.poster, weak = std::weak_ptr<GameController*>(self_)](const Move&,
                                                                                                      int makeMove) {
    poster.post([weak, makeMove] {
      if (auto alive = weak.lock()) (*alive)->searchEnded(makeMove);
    });
  };
  stats_.resetStats();
  lastSideToMove_ = position_.sideToMove;
  renewCountdown(true);
  if (personPlays(position_.sideToMove)) switchClock(position_.sideToMove);
}

GameController::~GameController() {
  if (searchInProgress_) searcher_->requestStop(0);
  if (services_.settings.bestLineAnimation) services_.display.stopLineAnimation(WAIT_AT_RESET);
  searcher_->waitForSearch(WAIT_AT_RESET);
  self_.reset();                                       // tasks still queued for this controller now do nothing
  for (auto& engine : outsideEngines_) engine.reset(); // each is told to quit, and killed if it does not
  searcher_.reset();
}

bool GameController::engineToMove() const { return !personPlays(position_.sideToMove); }

bool GameController::ended(int result) const {
  return result == RESULT_MATED || result == RESULT_STALEMATE || result == RESULT_DRAWN ||
         (result == RESULT_RESIGNS && services_.settings.canResign);
}

bool GameController::gameOver() const { return ended(stats_.result) || !finalResult_.empty(); }

std::string GameController::gameOverText() const {
  const std::string result = finalResult_.empty() ? std::string("1/2-1/2") : finalResult_;
  return "The game is over: " + result + ". Take back a move or start a new game.";
}

void GameController::moveIfTarnsTurn() {
  if (!movesAtOnce_ || !engineToMove() || gameOver() || searchInProgress_) return;
  switchClock(position_.sideToMove);
  Compute();
}

void GameController::forgetShownSearch() {
  const int result = stats_.result;
  stats_.resetStats();
  stats_.score = 0;
  stats_.result = result;
  services_.display.clearSearchInfo();
}

void GameController::clockFollowsSideToMove() {
  const int side = position_.sideToMove;
  // The switch charges whoever was thinking up to now; a stop would not.
  switchClock(side);
  if (!personPlays(side) || gameOver()) stopClocks();
  lastSideToMove_ = side;
}

void GameController::leaveGameOver() {
  finalResult_.clear();
  if (ended(stats_.result)) stats_.result = RESULT_NORMAL;
}

// Step by step: a person's move, then the engine's answer when it is to move.
void GameController::OnLButtonUp(const Move& move) {
  if (!personPlays(position_.sideToMove)) return;
  if (gameOver()) {
    services_.display.setStatusText(gameOverText());
    return;
  }
  if (move.from == NO_SQUARE || !IsLegalMove(position_, move.from, move.to)) return;
  // IsLegalMove tests a promotion as a queen; the chosen piece must be a real promotion piece.
  if (move.kind == MOVE_PROMOTION && (move.promotion < KNIGHT || move.promotion > QUEEN)) return;
  lastMove_ = move;
  stats_.resetStats();
  // A person's move has no search figures: the game log shows the move alone.
  PlayMove(move, nullptr, true);
  if (!personPlays(position_.sideToMove)) Compute();
}

bool GameController::OnUserMove(int from, int to, int promotion) {
  if (!IsLegalMove(position_, from, to)) return false;
  const int before = services_.gameLog.index();
  OnLButtonUp(MoveFromSquares(position_, from, to, promotion));
  return services_.gameLog.index() != before;
}

void GameController::Compute() {
  if (gameOver()) return; // an ended game gets no more moves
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
    if (searchInProgress_ && player.searchMode == PlayerSettings::CLOCK && countdown_) {
      // On the clock the search's time counts from now, as after the protocol's "ponderhit".
      const ClockPlan plan = planClockSearch(side);
      time_target_ = searcher_->elapsedTime() + plan.targetCs;
      searchTimingMode_ = plan.timingMode;
      searcher_->setTiming(plan.timingMode, time_target_, plan.extraCs);
      searchDeadline_ = now() + plan.deadlineMs;
      searcher_->setBackground(0);
      background_ = false;
      return;
    }
    if (searchInProgress_) {
      planPredictedSearchTime(player);
      searcher_->setBackground(0);
      background_ = false;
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
    services_.display.messageBox("The search could not be started.", MESSAGE_CAPTION, MessageButtons::Ok,
                                 MessageIcon::Error);
  }
}

void GameController::StartForegroundSearch() {
  searchInProgress_ = true;
  background_ = false;
  searchKind_ = SEARCH_OWN_MOVE;
  const PlayerSettings& player = playerOf(position_.sideToMove);
  searchDeadline_ = 0;
  if (player.searchMode == PlayerSettings::CLOCK && countdown_) {
    const ClockPlan plan = planClockSearch(position_.sideToMove);
    time_target_ = plan.targetCs;
    lastTimeLimit_ = int(plan.targetCs);
    ply_limit_ = MAX_PLY;
    if (plan.deadlineMs > 0) searchDeadline_ = now() + plan.deadlineMs;
    startSearch(position_, plan.timingMode, time_target_, ply_limit_, false, plan.extraCs);
    return;
  }
  time_target_ = std::uint32_t(player.timeLimit > 0 ? player.timeLimit : 0);
  lastTimeLimit_ = player.timeLimit;
  const int timing = timingModeOf(player.searchMode);
  ply_limit_ = timing != UNTIMED ? MAX_PLY : player.plyLimit;
  startSearch(position_, timing, time_target_, ply_limit_, false);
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
  if (!makeMove) return; // cancelled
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
  if (personPlays(next) && services_.settings.deepThinking && predicted_.from != NO_SQUARE && !ended(stats_.result))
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

  if (!personPlays(next) && !gameOver()) {
    // The next engine move follows once the move has been shown.
    const unsigned generation = generation_;
    services_.display.afterMoveAnimation(WAIT_MOVE_ANIMATION, [weak = std::weak_ptr<GameController*>(self_),
                                                               generation] {
      auto alive = weak.lock();
      if (!alive) return;
      GameController& c = **alive;
      if (c.generation_ != generation || c.searchInProgress_) return;
      if (c.engineToMove())
        c.Compute();
      else
        c.services_.display.messageBox(NOT_TARNS_TURN, MESSAGE_CAPTION, MessageButtons::Ok, MessageIcon::Information);
    });
  }
}

void GameController::PlayMove(const Move& move, const SearchStats* stats, bool logged) {
  if (move.from != NO_SQUARE) {
    lastMove_ = move;
    moveText_ = MoveToSan(position_, move);
    if (logged) {
      const SearchFigures figures = stats ? figuresOf(*stats) : SearchFigures{};
      GameLog& log = services_.gameLog;
      log.AppendMove(position_, move, moveText_, stats ? &figures : nullptr, true);
      // A game played here names the players who started it, not those playing when it is saved.
      if (!log.loaded() && log.tags().empty())
        log.setTags({{"White", services_.settings.playerCaption(WHITE, true)},
                     {"Black", services_.settings.playerCaption(BLACK, true)}});
    }
    MakeMove(position_, move);
    services_.display.beep();
    services_.display.showBoard(position_);
    services_.display.showLastMove(moveText_, services_.gameLog.index());
    services_.history.Add(position_, move);
    classify();
    if (logged) {
      clockAfterMove(opponent(position_.sideToMove));
      lastSideToMove_ = position_.sideToMove;
    }
  }
  if (stats && ended(stats->result)) stopClocks();
}

ResultAnnouncement AnnounceResult(const Position& position, int value, int result, bool canResign) {
  const int other = opponent(position.sideToMove); // the side not to move
  const std::string mover = sideName(other);
  if (value > MATE_BOUND && value < MATE_NEXT_PLY)
    return {mover + " mates in " + std::to_string((MATE - value) / 2), "", false};
  if (result == RESULT_STALEMATE) return {"Stalemate", "1/2-1/2", true};
  if (isInsufficientMaterial(position)) return {"Draw: insufficient material", "1/2-1/2", true};
  if (isThreefoldRepetition(position)) return {"Draw by repetition", "1/2-1/2", true};
  if (result == RESULT_DRAWN) return {"Draw", "", true};
  if (value == MATE_NEXT_PLY || result == RESULT_MATED) return {mover + " wins", other == WHITE ? "1-0" : "0-1", true};
  if (canResign && result == RESULT_RESIGNS) return {mover + " resigns", other == WHITE ? "0-1" : "1-0", true};
  return {};
}

void GameController::ShowResult() {
  const ResultAnnouncement announcement =
      AnnounceResult(position_, stats_.value, stats_.result, services_.settings.canResign != 0);
  if (announcement.text.empty()) {
    if (!ecoName_.empty()) services_.display.showMessageLine(ecoName_);
    return;
  }
  services_.display.showMessageLine(announcement.text);
  if (!announcement.record.empty()) services_.gameLog.SetLastResult(announcement.record);
  // A result recorded, or a search that ended the game, ends it: no more moves.
  if (!announcement.record.empty())
    finalResult_ = announcement.record;
  else if (ended(stats_.result))
    finalResult_ = "1/2-1/2";
  if (announcement.stopClock) stopClocks();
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
  if (engineWasSearching && engineToMove() && !gameOver()) Compute();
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

void GameController::classify() {
  ecoCode_.clear();
  ecoName_.clear();
  if (services_.classifyOpening) services_.classifyOpening(services_.history, ecoCode_, ecoName_);
}

void GameController::TakeBackLast() {
  if (services_.display.moveAnimationRunning()) return;
  if (!personPlays(lastSideToMove_)) stopClocks();
  if (searchInProgress_) requestStopWithoutMove();
  if (services_.gameLog.index() == 0) return;
  ++generation_;
  leaveGameOver();
  const MoveRecord& record = services_.gameLog.CurrentRecord();
  services_.display.startMoveAnimation(position_, record.move, false);
  UnmakeMove(position_, record.move, record.undo);
  services_.gameLog.StepBack();
  services_.history.RemoveLast();
  predicted_ = NO_MOVE;
  if (services_.gameLog.index() > 0) {
    lastMove_ = services_.gameLog.CurrentRecord().move;
    moveText_ = services_.gameLog.CurrentRecord().text;
  } else {
    lastMove_ = NO_MOVE;
    moveText_.clear();
  }
  services_.display.showBoard(position_);
  services_.display.showLastMove(moveText_, services_.gameLog.index());
  classify();
  services_.display.showMessageLine(ecoName_);
  forgetShownSearch();
  clockFollowsSideToMove();
}

void GameController::TakeBackAll() {
  if (services_.display.moveAnimationRunning()) return;
  if (searchInProgress_) requestStopWithoutMove();
  for (int n = services_.gameLog.index(); n > 0; --n) {
    const MoveRecord& record = services_.gameLog.CurrentRecord();
    UnmakeMove(position_, record.move, record.undo);
    services_.gameLog.StepBack();
    services_.history.RemoveLast();
  }
  moveText_.clear();
  ResetGame(RESET_TAKEN_BACK);
}

void GameController::ReplayLast() {
  if (services_.display.moveAnimationRunning()) return;
  if (searchInProgress_) requestStopWithoutMove();
  if (!services_.gameLog.StepForward()) return;
  ++generation_;
  predicted_ = NO_MOVE;
  lastMove_ = services_.gameLog.CurrentRecord().move;
  services_.display.startMoveAnimation(position_, lastMove_, true);
  PlayMove(lastMove_, nullptr, false);
  services_.display.showMessageLine(ecoName_);
  forgetShownSearch();
  clockFollowsSideToMove();
}

void GameController::ReplayAll() {
  if (services_.display.moveAnimationRunning()) return;
  if (searchInProgress_) requestStopWithoutMove();
  ++generation_;
  predicted_ = NO_MOVE;
  while (services_.gameLog.StepForward()) {
    lastMove_ = services_.gameLog.CurrentRecord().move;
    MakeMove(position_, lastMove_);
    services_.history.Add(position_, lastMove_);
  }
  classify();
  if (services_.gameLog.index() > 0) moveText_ = services_.gameLog.CurrentRecord().text;
  forgetShownSearch();
  redrawAll();
  clockFollowsSideToMove();
}

void GameController::redrawAll() {
  GameDisplay& display = services_.display;
  display.showBoard(position_);
  display.showCaptions(shownPlayers());
  display.showSearchLine(stats_);
  display.showMessageLine(ecoName_);
  if (services_.settings.displayClocks) display.showClocks();
  display.showLastMove(moveText_, services_.gameLog.index());
  if (services_.settings.bestLineAnimation) display.showSecondBoard();
}

void GameController::ResetGame(ResetReason reason) {
  ++generation_;
  background_ = false;
  searchKind_ = SEARCH_NONE;
  services_.display.stopMoveAnimation();
  if (services_.settings.bestLineAnimation) services_.display.stopLineAnimation(WAIT_AT_RESET);
  services_.history.Clear();
  if (reason == RESET_TAKEN_BACK || reason == RESET_PGN_LOADED) {
    services_.gameLog.Rewind();
  } else {
    services_.gameLog.Clear();
    services_.gameLog.setStart(position_.sideToMove, pendingStartCounters_);
    pendingStartCounters_ = FenCounters();
    gameSource_ = GameFileSource();
    namesFromTags_ = false;
  }
  if (GameLogFile* file = services_.gameLog.file()) file->writeHeader();
  lastMove_ = NO_MOVE;
  // A prediction or a pondered result of the old game must not be played in the new one.
  predicted_ = NO_MOVE;
  ponderStats_.resetStats();
  // Going back to the start of the same game keeps the time each side spent.
  if (reason != RESET_TAKEN_BACK) {
    services_.display.clockReset();
    renewCountdown(true);
    stopClocks();
  }
  for (auto& engine : outsideEngines_)
    if (engine) engine->newGame();
  stats_.resetStats();
  stats_.score = 0;
  services_.display.clearSearchInfo();
  finalResult_.clear();
  searchInProgress_ = false;
  moveText_.clear();
  lastTimeLimit_ = 0;
  ecoCode_.clear();
  ecoName_.clear();
  lastSideToMove_ = position_.sideToMove;
  redrawAll();
  drawOpeningStyles();
  if (reason == RESET_TAKEN_BACK)
    clockFollowsSideToMove();
  else if (personPlays(position_.sideToMove))
    switchClock(position_.sideToMove);
}

void GameController::drawOpeningStyles() {
  BookRandom random(services_.randomSeed ? services_.randomSeed() : TimeSeed());
  for (int side : {WHITE, BLACK}) {
    PlayerSettings& player = services_.settings.players[std::size_t(side)];
    if (100 * random.next() / BOOK_RANDOM_MAX > MAIN_LINE_PERCENT)
      player.openingStyle = OPENING_STYLES * random.next() / BOOK_RANDOM_MAX;
    else
      player.openingStyle = 0;
  }
}

void GameController::OnNewGame() {
  if (services_.gameLog.hasUnsavedChanges() &&
      services_.display.messageBox(LOSE_CURRENT_GAME, MESSAGE_CAPTION, MessageButtons::YesNo, MessageIcon::Question) !=
          MessageAnswer::Yes)
    return;
  if (searchInProgress_) stopSearch(WAIT_NEW_GAME);
  position_.SetStartPosition();
  ResetGame(RESET_NEW_GAME);
  moveIfTarnsTurn();
}

void GameController::LoadGame(LoadedGame& game) {
  CancelSearch(WAIT_NEW_GAME);
  position_ = game.start;
  GameLog& log = services_.gameLog;
  log.Clear();
  log.TakeGame(std::move(game.record));
  // The log keeps only the last move's line pending, written before the next header.
  if (GameLogFile* file = log.file())
    for (int i = 0; i < log.count(); ++i) file->logMove(i + 1, log.record(i).text, nullptr, false);
  log.markSaved();
  if (game.players) {
    services_.settings.players = *game.players;
    if (analysing()) handPlayersToPerson();
  }
  const GameFileSource source = game.source;
  const bool namesFromTags = !game.players;
  ResetGame(RESET_PGN_LOADED);
  gameSource_ = source;
  namesFromTags_ = namesFromTags;
  services_.display.showCaptions(shownPlayers());
}

void GameController::LoadPosition(const Position& position, const std::string& sourcePath, FenCounters counters) {
  CancelSearch(WAIT_NEW_GAME);
  position_ = position;
  pendingStartCounters_ = counters;
  if (GameLogFile* file = services_.gameLog.file(); file && !sourcePath.empty()) file->writeLoadedFromDisk(sourcePath);
  ResetGame(RESET_FEN_LOADED);
}

bool GameController::SelectLine(const GameNode& node) { return services_.gameLog.SelectLine(node); }

Players GameController::shownPlayers() const {
  Players players = services_.settings.players;
  if (!namesFromTags_) return players;
  for (const auto& [side, tag] : {std::pair{WHITE, "White"}, std::pair{BLACK, "Black"}}) {
    const std::string name = TagValue(services_.gameLog.tags(), tag);
    if (!name.empty()) players[std::size_t(side)].name = name;
  }
  return players;
}

std::string GameController::positionFen() const {
  return FenWithCounters(position_, services_.gameLog.countersAfter(services_.gameLog.index()));
}

void GameController::StartNewGame() {
  CancelSearch(WAIT_NEW_GAME);
  position_.SetStartPosition();
  ResetGame(RESET_NEW_GAME);
  moveIfTarnsTurn();
}

void GameController::OnSelectPlayers() {
  if (analysing()) {
    services_.display.setStatusText(NO_MOVES_WHILE_ANALYSING);
    return;
  }
  Players players = services_.settings.players;
  if (!services_.display.selectPlayers(players)) return;
  if (searchInProgress_ && outsideSearch_) requestStopWithoutMove();
  services_.settings.players = players;
  dropUnchosenEngines();
  renewCountdown(false);
  services_.display.showCaptions(shownPlayers());
  // A person to move on a new clock starts theirs.
  if (personPlays(position_.sideToMove) && !gameOver()) switchClock(position_.sideToMove);
  // Select players has always let Tarn take up the side to move at once.
  if (!personPlays(position_.sideToMove) && !gameOver()) {
    switchClock(position_.sideToMove);
    Compute();
  }
}

void GameController::OnSwitchSides() {
  if (analysing()) {
    services_.display.setStatusText(NO_MOVES_WHILE_ANALYSING);
    return;
  }
  if (searchInProgress_ && outsideSearch_) requestStopWithoutMove();
  std::swap(services_.settings.players[BLACK], services_.settings.players[WHITE]);
  std::swap(outsideEngines_[BLACK], outsideEngines_[WHITE]);
  services_.display.showCaptions(shownPlayers());
  moveIfTarnsTurn();
}

void GameController::OnTarnToMove() {
  if (analysing()) {
    services_.display.setStatusText(NO_MOVES_WHILE_ANALYSING);
    return;
  }
  if (gameOver()) {
    services_.display.setStatusText(gameOverText());
    return;
  }
  switchClock(position_.sideToMove);
  if (personPlays(position_.sideToMove))
    services_.display.messageBox(NOT_TARNS_TURN, MESSAGE_CAPTION, MessageButtons::Ok, MessageIcon::Information);
  else
    Compute();
}

void GameController::SetAnalysing(bool on, bool letTarnMove) {
  if (on == analysing()) return;
  if (on) {
    CancelSearch(WAIT_BEFORE_NEW_SEARCH);
    handPlayersToPerson();
    services_.display.showCaptions(shownPlayers());
    if (!gameOver()) services_.display.clockSwitchTo(position_.sideToMove);
    // No side plays on the clock while the board is analysed.
    if (!gameOver()) pauseCountdown();
    return;
  }
  for (int side : {BLACK, WHITE})
    services_.settings.players[std::size_t(side)].whoPlays = (*playersBeforeAnalysis_)[std::size_t(side)];
  playersBeforeAnalysis_.reset();
  services_.display.showCaptions(shownPlayers());
  clockFollowsSideToMove();
  if (letTarnMove) moveIfTarnsTurn();
}

void GameController::handPlayersToPerson() {
  std::array<std::int32_t, 2> before{};
  for (int side : {BLACK, WHITE}) {
    PlayerSettings& player = services_.settings.players[std::size_t(side)];
    before[std::size_t(side)] = player.whoPlays;
    player.whoPlays = PlayerSettings::PERSON;
  }
  playersBeforeAnalysis_ = before;
}

bool GameController::canResign() const { return !gameOver() && personPlays(position_.sideToMove); }

bool GameController::OnResign() {
  if (!canResign()) return false;
  const int side = position_.sideToMove;
  endGame(std::string(sideName(side)) + " resigns", side == WHITE ? "0-1" : "1-0");
  return true;
}

bool GameController::canOfferDraw() const {
  return !gameOver() && personPlays(position_.sideToMove) && !personPlays(opponent(position_.sideToMove));
}

bool GameController::OnOfferDraw() {
  if (!canOfferDraw()) return false;
  // Tarn judges the position as its evaluation sees it, from its own side.
  Evaluator evaluator;
  const int tarnScore = -evaluator.staticScore(position_);
  const FenCounters counters = services_.gameLog.countersAfter(services_.gameLog.index());
  const bool judgedDrawn =
      isInsufficientMaterial(position_) || drawClaimIn(position_, counters.halfMoves) != DrawClaim::None;
  const int moveNumber = counters.moveNumber;
  if (!acceptsDrawOffer(tarnScore, moveNumber, judgedDrawn)) {
    services_.display.setStatusText(DRAW_DECLINED);
    return false;
  }
  endGame("Draw agreed", "1/2-1/2");
  return true;
}

DrawClaim GameController::drawClaim() const {
  return drawClaimIn(position_, services_.gameLog.countersAfter(services_.gameLog.index()).halfMoves);
}

bool GameController::canClaimDraw() const { return !gameOver() && drawClaim() != DrawClaim::None; }

bool GameController::OnClaimDraw() {
  const DrawClaim claim = drawClaim();
  if (gameOver() || claim == DrawClaim::None) return false;
  endGame(claim == DrawClaim::Repetition ? "Draw by repetition" : "Draw by the fifty-move rule", "1/2-1/2");
  return true;
}

void GameController::endGame(const std::string& text, const std::string& result) {
  // Thinking on the person's time has nothing left to think about.
  CancelSearch(WAIT_BEFORE_NEW_SEARCH);
  services_.display.showMessageLine(text);
  services_.gameLog.SetLastResult(result);
  finalResult_ = result;
  stopClocks();
}

// The countdown clocks.

std::int64_t GameController::now() const { return services_.now ? services_.now() : std::int64_t(TickCount()); }

void GameController::renewCountdown(bool always) {
  const Players& players = services_.settings.players;
  if (!onTheClock(players)) {
    countdown_.reset();
    return;
  }
  const auto [minutes, increment] = gameClock(players);
  const ClockControl control{minutes, increment};
  if (!always && countdown_ && countdown_->control() == control) return;
  countdown_.emplace(control);
  clocksPaused_ = false;
}

void GameController::switchClock(int side) {
  services_.display.clockSwitchTo(side);
  if (!countdown_ || analysing() || gameOver()) return;
  if (countdown_->running() != side || countdown_->paused()) countdown_->start(side, now());
  clocksPaused_ = false;
}

void GameController::stopClocks() {
  services_.display.clockStop();
  pauseCountdown();
}

void GameController::pauseCountdown() {
  if (countdown_ && countdown_->running() != CountdownClock::NO_SIDE && !countdown_->paused()) countdown_->pause(now());
}

void GameController::clockAfterMove(int mover) {
  const int next = opponent(mover);
  services_.display.clockSwitchTo(next);
  if (!countdown_ || analysing()) return;
  if (countdown_->running() == mover && !countdown_->paused())
    countdown_->moveMade(now());
  else
    countdown_->start(next, now());
  clocksPaused_ = false;
}

GameController::ClockPlan GameController::planClockSearch(int side) const {
  const std::int64_t at = now();
  GoParameters go;
  go.wtime = countdown_->remaining(WHITE, at);
  go.btime = countdown_->remaining(BLACK, at);
  go.winc = go.binc = std::int64_t(countdown_->control().incrementSeconds) * MS_PER_SECOND;
  const TimePlan plan = PlanSearchTime(go, side, DEFAULT_MOVE_OVERHEAD_MS);
  return {plan.timing_mode, plan.target_cs, plan.extra_cs, plan.deadline_ms};
}

EngineGoLimits GameController::goLimits(const PlayerSettings& player) const {
  EngineGoLimits limits;
  if (player.searchMode == PlayerSettings::CLOCK && countdown_) {
    const std::int64_t at = now();
    limits.kind = EngineGoLimits::Kind::Clock;
    limits.whiteMs = countdown_->remaining(WHITE, at);
    limits.blackMs = countdown_->remaining(BLACK, at);
    limits.whiteIncrementMs = limits.blackIncrementMs =
        std::int64_t(countdown_->control().incrementSeconds) * MS_PER_SECOND;
  } else if (player.searchMode == PlayerSettings::FIXED_DEPTH) {
    limits.kind = EngineGoLimits::Kind::Depth;
    limits.depth = player.plyLimit;
  } else {
    limits.kind = EngineGoLimits::Kind::MoveTime;
    limits.moveTimeMs = std::max<std::int64_t>(std::int64_t(player.timeLimit) * MS_PER_CENTISECOND, 1);
  }
  return limits;
}

void GameController::OnClockTick() {
  if (searchDeadline_ != 0 && searchInProgress_ && !background_ && !outsideSearch_ && now() >= searchDeadline_) {
    searchDeadline_ = 0;
    searcher_->requestStop(1); // the move found so far is played
  }
  if (!countdown_ || gameOver() || analysing() || countdown_->paused()) return;
  const int side = countdown_->running();
  if (side != CountdownClock::NO_SIDE && countdown_->flagFell(side, now())) flagFell(side);
}

void GameController::flagFell(int side) {
  const std::string result = FlagFallResult(position_, side);
  const std::string other = sideName(opponent(side));
  const std::string text =
      result == "1/2-1/2" ? std::string("Draw: ") + sideName(side) + "'s time ran out and " + other + " cannot mate"
                          : other + " wins on time";
  endGame(text, result);
}

void GameController::PauseClocks(bool paused) {
  if (paused == clocksPaused_ || !countdown_) return;
  clocksPaused_ = paused;
  if (paused) {
    pauseCountdown();
    // The engine's time stops too: its search ends without a move, and starts afresh on resume.
    if (searchInProgress_ && !background_) stopSearch(WAIT_BEFORE_NEW_SEARCH);
    return;
  }
  if (countdown_->paused()) countdown_->resume(now());
  if (engineToMove() && !gameOver() && !searchInProgress_ && !analysing()) Compute();
}

void GameController::RestartClocks() {
  if (!countdown_) return;
  const int running = countdown_->running();
  const bool stopped = countdown_->paused();
  countdown_->reset();
  if (running != CountdownClock::NO_SIDE && !gameOver()) {
    countdown_->start(running, now());
    if (stopped) countdown_->pause(now());
  }
}

// Outside engines.

void GameController::gameMoves(Position& start, std::vector<Move>& moves) const {
  const GameLog& log = services_.gameLog;
  start = position_;
  moves.resize(std::size_t(log.index()));
  for (int i = log.index() - 1; i >= 0; --i) {
    const MoveRecord& record = log.record(i);
    moves[std::size_t(i)] = record.move;
    UnmakeMove(start, record.move, record.undo);
  }
}

OutsideEnginePlayer* GameController::outsideEngine(int side) {
  auto& engine = outsideEngines_[std::size_t(side)];
  if (engine) return engine.get();
  const std::string name = playerOf(side).engine;
  const auto weak = std::weak_ptr<GameController*>(self_);
  // The engine speaks from inside its process's events: what it says is
  // acted on from the controller's own queue, with the search it belongs to.
  OutsideEnginePlayer::Events events;
  events.info = [this, weak](const AnalysisLine& line) {
    services_.poster.post([weak, line, id = searchId_] {
      if (auto alive = weak.lock()) (*alive)->outsideEngineInfo(id, line);
    });
  };
  events.bestMove = [this, weak](const Move& move) {
    services_.poster.post([weak, move, id = searchId_] {
      if (auto alive = weak.lock()) (*alive)->outsideEngineMoved(id, move);
    });
  };
  events.fault = [this, weak, side, name](const std::string& text) {
    services_.poster.post([weak, side, name, text] {
      auto alive = weak.lock();
      if (!alive) return;
      GameController& c = **alive;
      const auto& failing = c.outsideEngines_[std::size_t(side)];
      // Only the engine that failed: the side may have another one by now.
      if (failing && failing->name() == name && failing->failed()) c.outsideEngineFailed(side, text);
    });
  };
  events.errorLine = [this, name](const std::string& line) {
    if (GameLogFile* file = services_.gameLog.file()) {
      file->writeText(name + " (standard error): " + line);
      file->endLine();
    }
  };
  engine = std::make_unique<OutsideEnginePlayer>(name, std::move(events));
  if (!engine->launch(services_.launchEngine)) return nullptr; // the fault is on its way
  return engine.get();
}

void GameController::startOutsideSearch() {
  const int side = position_.sideToMove;
  // A game already decided on the board gets no search.
  if (const int result = resultWithoutMoves(position_); result != RESULT_NORMAL) {
    stats_.resetStats();
    stats_.result = result;
    ShowResult();
    return;
  }
  OutsideEnginePlayer* engine = outsideEngine(side);
  if (!engine || engine->failed()) return;
  ++searchId_;
  ++searchesStarted_;
  searchInProgress_ = true;
  outsideSearch_ = true;
  background_ = false;
  searchKind_ = SEARCH_OWN_MOVE;
  outsideSearchStart_ = now();
  stats_.resetStats();
  Position start;
  std::vector<Move> moves;
  gameMoves(start, moves);
  engine->search(start, std::move(moves), goLimits(playerOf(side)));
}

void GameController::outsideEngineInfo(unsigned id, const AnalysisLine& line) {
  if (id != searchId_ || !outsideSearch_ || line.rank != 1) return;
  stats_ = statsOfLine(position_, line, now() - outsideSearchStart_);
  services_.display.showBestLine(stats_);
}

void GameController::outsideEngineMoved(unsigned id, const Move& move) {
  if (id != searchId_ || !outsideSearch_) return;
  // The move is legal here: the client checked it against the position it searched, this one.
  if (stats_.best_line[0].from != move.from || stats_.best_line[0].to != move.to) {
    // An engine playing weaker than it sees (a skill level) may move off its line: the line shown goes.
    services_.display.stopLineAnimation(0);
    stats_.best_line_text[0] = '\0';
    stats_.best_line[1] = NO_MOVE;
    stats_.appendMoveText(MoveToSan(position_, move).c_str());
  }
  stats_.best_line[0] = move;
  stats_.elapsed = std::uint32_t((now() - outsideSearchStart_) / MS_PER_CENTISECOND);
  Position after = position_;
  MakeMove(after, move);
  stats_.result = resultWithoutMoves(after);
  background_ = false;
  lastMove_ = move;
  OnSearchComplete(true);
}

void GameController::outsideEngineFailed(int side, const std::string& text) {
  if (outsideSearch_ && position_.sideToMove == side) {
    outsideSearch_ = false;
    searchInProgress_ = false;
    ++searchId_;
  }
  outsideEngines_[std::size_t(side)]->kill();
  outsideEngines_[std::size_t(side)].reset();
  // The game stays as it is; the side is the person's from now on, and the engine's lines go.
  PlayerSettings& player = services_.settings.players[std::size_t(side)];
  player.whoPlays = PlayerSettings::PERSON;
  player.name = PERSON_NAME;
  services_.display.clearSearchInfo();
  if (playersBeforeAnalysis_) (*playersBeforeAnalysis_)[std::size_t(side)] = PlayerSettings::PERSON;
  services_.display.showCaptions(shownPlayers());
  if (position_.sideToMove == side && !gameOver()) switchClock(side);
  services_.display.setStatusText(text);
  services_.display.messageBox(text + "\n\n" + sideName(side) + " is yours to play now.", MESSAGE_CAPTION,
                               MessageButtons::Ok, MessageIcon::Warning);
}

void GameController::dropUnchosenEngines() {
  for (int side : {BLACK, WHITE}) {
    auto& engine = outsideEngines_[std::size_t(side)];
    const PlayerSettings& player = playerOf(side);
    if (engine && (player.whoPlays == PlayerSettings::PERSON || engine->name() != player.engine)) engine.reset();
  }
}

} // namespace tarn
