#include "game/GameController.h"

#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "game/BookRandom.h"
#include "game/GameControllerDetail.h"
#include "game/GameControllerProgress.h"
#include "game/GameRules.h"
#include "game/PgnWriter.h"
#include "platform/Clock.h"

// The game itself: the person's moves, stepping through the game, new games
// and games read, the players, the analysis of the board and the clocks'
// commands. Tarn's searches, the outside engines and the end of the game
// have files of their own (GameControllerSearch, GameControllerEngines,
// GameControllerResults); what the game is (played, looked at, over) is
// GameState's, and which clock runs is GameClocks'.

namespace tarn {

using namespace controller_detail;

namespace {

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

// Share of games in which a player keeps the main lines (opening style 0), in percent.
constexpr int MAIN_LINE_PERCENT = 35;
constexpr int OPENING_STYLES = 5; // styles 1..5 besides the main lines

} // namespace

GameController::GameController(GameServices services)
    : services_(std::move(services)),
      clocks_(
          services_.display, [this] { return clockSituation(); }, [this] { return now(); }),
      searcher_(std::make_unique<Searcher>()), self_(std::make_shared<GameController*>(this)) {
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
  clocks_.startGame(services_.settings.players);
}

GameController::~GameController() {
  if (searchInProgress_) searcher_->requestStop(0);
  if (services_.settings.bestLineAnimation) services_.display.stopLineAnimation(WAIT_AT_RESET);
  searcher_->waitForSearch(WAIT_AT_RESET);
  self_.reset();                                       // tasks still queued for this controller now do nothing
  for (auto& engine : outsideEngines_) engine.reset(); // each is told to quit, and killed if it does not
  searcher_.reset();
}

bool GameController::engineToMove() const { return state_.tarnMoves() && !personPlays(position_.sideToMove); }

ClockSituation GameController::clockSituation() const {
  ClockSituation situation;
  situation.gameRuns = state_.clocksMayRun();
  situation.sideToMove = position_.sideToMove;
  situation.personToMove = personPlays(position_.sideToMove);
  situation.engineThinking = searchInProgress_ && !background_;
  return situation;
}

MessageAnswer GameController::ask(const std::string& text, MessageButtons buttons, MessageIcon icon) {
  const ClockHold hold(clocks_);
  return services_.display.messageBox(text, MESSAGE_CAPTION, buttons, icon);
}

void GameController::moveIfTarnsTurn() {
  if (!movesAtOnce_ || !engineToMove() || searchInProgress_) return;
  Compute();
}

void GameController::forgetShownSearch() {
  const int result = stats_.result;
  stats_.resetStats();
  stats_.score = 0;
  stats_.result = result;
  services_.display.clearSearchInfo();
}

// Step by step: a person's move, then the engine's answer when the game is
// played and the engine is to move.
void GameController::OnLButtonUp(const Move& move) {
  const int mover = position_.sideToMove;
  if (state_.tarnMoves() && !personPlays(mover)) return;
  if (move.from == NO_SQUARE || !IsLegalMove(position_, move.from, move.to)) return;
  // IsLegalMove tests a promotion as a queen; the chosen piece must be a real promotion piece.
  if (move.kind == MOVE_PROMOTION && (move.promotion < KNIGHT || move.promotion > QUEEN)) return;
  // A move made after the mover's time ran out comes too late.
  if (state_.clocksMayRun() && clocks_.outOfTime(mover)) {
    flagFell(mover);
    return;
  }
  // A game that is over keeps its result whatever is added to it.
  const std::string result = gameOver() ? GameResult(services_.gameLog) : std::string();
  lastMove_ = move;
  stats_.resetStats();
  services_.display.clearSearchInfo();
  // A person's move has no search figures: the game log shows the move alone.
  PlayMove(move, nullptr, true);
  if (!result.empty() && GameResult(services_.gameLog).empty()) services_.gameLog.SetGameResult(result);
  resultAfterPersonMove();
  if (engineToMove()) Compute();
}

bool GameController::OnUserMove(int from, int to, int promotion) {
  if (!IsLegalMove(position_, from, to)) return false;
  const int before = services_.gameLog.index();
  OnLButtonUp(MoveFromSquares(position_, from, to, promotion));
  return services_.gameLog.index() != before;
}

void GameController::PlayMove(const Move& move, const SearchStats* stats, bool logged) {
  if (move.from == NO_SQUARE) return;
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
  const int mover = position_.sideToMove;
  MakeMove(position_, move);
  services_.display.beep();
  services_.display.showBoard(position_);
  services_.display.showLastMove(moveText_, services_.gameLog.index());
  services_.history.Add(position_, move);
  classify();
  if (logged && state_.clocksMayRun()) clocks_.moveMade(mover);
}

void GameController::classify() {
  ecoCode_.clear();
  ecoName_.clear();
  if (services_.classifyOpening) services_.classifyOpening(services_.history, ecoCode_, ecoName_);
}

void GameController::TakeBackLast() {
  if (services_.display.moveAnimationRunning()) return;
  if (searchInProgress_) requestStopWithoutMove();
  if (services_.gameLog.index() == 0) return;
  ++generation_;
  // Taking back a move of a game that ended here plays on; a finished game read keeps its result.
  if (state_.apply(GameEvent::TakenBack) == GameMode::Playing) {
    finalResult_.clear();
    if (EndsTheGame(stats_.result, services_.settings.canResign != 0)) stats_.result = RESULT_NORMAL;
  }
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
  clocks_.follow();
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
  clocks_.follow();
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
  clocks_.follow();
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
  for (auto& engine : outsideEngines_)
    if (engine) engine->newGame();
  stats_.resetStats();
  stats_.score = 0;
  services_.display.clearSearchInfo();
  searchInProgress_ = false;
  moveText_.clear();
  lastTimeLimit_ = 0;
  ecoCode_.clear();
  ecoName_.clear();
  if (reason == RESET_TAKEN_BACK) {
    // Going back to the start of the same game keeps the time each side spent.
    if (state_.apply(GameEvent::TakenBack) == GameMode::Playing) finalResult_.clear();
  } else {
    finalResult_.clear();
    if (reason != RESET_PGN_LOADED) state_.apply(GameEvent::NewGame);
    clocks_.startGame(services_.settings.players);
  }
  redrawAll();
  drawOpeningStyles();
  clocks_.follow();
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
      ask(LOSE_CURRENT_GAME, MessageButtons::YesNo, MessageIcon::Question) != MessageAnswer::Yes)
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
  // A game read is looked at, or over with the result it was read with; one
  // taken up again after a crash goes on being played unless it has ended.
  const std::string result = GameResult(log);
  if (!result.empty())
    state_.apply(GameEvent::FinishedGameRead);
  else
    state_.apply(game.resumePlay ? GameEvent::NewGame : GameEvent::GameRead);
  ResetGame(RESET_PGN_LOADED);
  finalResult_ = result;
  gameSource_ = source;
  namesFromTags_ = namesFromTags;
  if (game.resumePlay) {
    clocks_.markBegun();
    if (game.clockRemainingMs) clocks_.restoreRemaining(*game.clockRemainingMs);
  }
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
  {
    const ClockHold hold(clocks_);
    if (!services_.display.selectPlayers(players)) return;
  }
  if (searchInProgress_ && outsideSearch_) requestStopWithoutMove();
  services_.settings.players = players;
  dropUnchosenEngines();
  // Choosing the players plays the game looked at from here on; a game over stays over.
  state_.apply(GameEvent::PlayersChosen);
  clocks_.playersChanged(players);
  services_.display.showCaptions(shownPlayers());
  // Select players has always let Tarn take up the side to move at once.
  if (engineToMove() && !searchInProgress_) Compute();
}

void GameController::OnSwitchSides() {
  if (analysing()) {
    services_.display.setStatusText(NO_MOVES_WHILE_ANALYSING);
    return;
  }
  if (searchInProgress_ && outsideSearch_) requestStopWithoutMove();
  std::swap(services_.settings.players[BLACK], services_.settings.players[WHITE]);
  std::swap(outsideEngines_[BLACK], outsideEngines_[WHITE]);
  clocks_.playersChanged(services_.settings.players);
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
  if (personPlays(position_.sideToMove)) {
    ask(NOT_TARNS_TURN, MessageButtons::Ok, MessageIcon::Information);
    return;
  }
  // A game looked at is played from here on.
  state_.apply(GameEvent::TarnToMove);
  Compute();
}

void GameController::SetAnalysing(bool on, bool letTarnMove) {
  if (on == analysing()) return;
  if (on) {
    CancelSearch(WAIT_BEFORE_NEW_SEARCH);
    handPlayersToPerson();
    state_.apply(GameEvent::AnalysisOn);
    services_.display.showCaptions(shownPlayers());
    // No side plays on the clock while the board is analysed.
    clocks_.follow();
    return;
  }
  for (int side : {BLACK, WHITE})
    services_.settings.players[std::size_t(side)].whoPlays = (*playersBeforeAnalysis_)[std::size_t(side)];
  playersBeforeAnalysis_.reset();
  state_.apply(GameEvent::AnalysisOff);
  services_.display.showCaptions(shownPlayers());
  clocks_.follow();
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

// The clocks' commands.

std::int64_t GameController::now() const { return services_.now ? services_.now() : std::int64_t(TickCount()); }

void GameController::OnClockTick() {
  if (searchDeadline_ != 0 && searchInProgress_ && !background_ && !outsideSearch_ && now() >= searchDeadline_) {
    searchDeadline_ = 0;
    searcher_->requestStop(1); // the move found so far is played
  }
  if (!state_.clocksMayRun()) return; // a flag falls only in a game being played
  if (const int side = clocks_.flagged(); side != CountdownClock::NO_SIDE) flagFell(side);
}

void GameController::PauseClocks(bool paused) {
  if (paused == clocks_.paused() || (paused && !state_.clocksMayRun())) return;
  if (paused) {
    // On the clock the engine's time stops too: its search ends without a move, and starts afresh on resume.
    if (countdown() && searchInProgress_ && !background_) stopSearch(WAIT_BEFORE_NEW_SEARCH);
    clocks_.setPaused(true);
    return;
  }
  clocks_.setPaused(false);
  if (engineToMove() && !searchInProgress_) Compute();
}

void GameController::RestartClocks() { clocks_.restart(); }

} // namespace tarn
