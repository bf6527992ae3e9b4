#include "game/GameController.h"

#include "board/MakeMove.h"
#include "board/Notation.h"
#include "game/GameControllerDetail.h"

// The outside engines' seats: an engine that speaks UCI playing a side, its
// lines and moves brought back to the controller's thread, and its faults.

namespace tarn {

using namespace controller_detail;

namespace {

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

} // namespace

EngineGoLimits GameController::goLimits(const PlayerSettings& player) const {
  EngineGoLimits limits;
  if (const CountdownClock* clock = countdown(); player.searchMode == PlayerSettings::CLOCK && clock) {
    const std::int64_t at = now();
    limits.kind = EngineGoLimits::Kind::Clock;
    limits.whiteMs = clock->remaining(WHITE, at);
    limits.blackMs = clock->remaining(BLACK, at);
    limits.whiteIncrementMs = std::int64_t(clock->control(WHITE).incrementSeconds) * MS_PER_SECOND;
    limits.blackIncrementMs = std::int64_t(clock->control(BLACK).incrementSeconds) * MS_PER_SECOND;
  } else if (player.searchMode == PlayerSettings::FIXED_DEPTH) {
    limits.kind = EngineGoLimits::Kind::Depth;
    limits.depth = player.plyLimit;
  } else {
    limits.kind = EngineGoLimits::Kind::MoveTime;
    limits.moveTimeMs = std::max<std::int64_t>(std::int64_t(player.timeLimit) * MS_PER_CENTISECOND, 1);
  }
  return limits;
}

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
  clocks_.follow();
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
  clocks_.follow();
  services_.display.setStatusText(text);
  ask(text + "\n\n" + sideName(side) + " is yours to play now.", MessageButtons::Ok, MessageIcon::Warning);
}

void GameController::dropUnchosenEngines() {
  for (int side : {BLACK, WHITE}) {
    auto& engine = outsideEngines_[std::size_t(side)];
    const PlayerSettings& player = playerOf(side);
    if (engine && (player.whoPlays == PlayerSettings::PERSON || engine->name() != player.engine)) engine.reset();
  }
}

} // namespace tarn
