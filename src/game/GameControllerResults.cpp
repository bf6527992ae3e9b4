#include "game/GameController.h"

#include "engine/DrawRules.h"
#include "engine/Evaluation.h"
#include "game/GameControllerDetail.h"

// The end of the game: the results announced after a move, a resignation, a
// draw offered or claimed, and a flag that falls. Every way a game ends goes
// through endGame, so the result is recorded, shown and kept the same way.

namespace tarn {

using namespace controller_detail;

namespace {

constexpr const char* DRAW_RESULT = "1/2-1/2";

} // namespace

ResultAnnouncement AnnounceResult(const Position& position, int value, int result, bool canResign) {
  const int other = opponent(position.sideToMove); // the side not to move
  const std::string mover = sideName(other);
  if (value > MATE_BOUND && value < MATE_NEXT_PLY)
    return {mover + " mates in " + std::to_string((MATE - value) / 2), "", false};
  if (result == RESULT_STALEMATE) return {"Stalemate", DRAW_RESULT, true};
  if (isInsufficientMaterial(position)) return {"Draw: insufficient material", DRAW_RESULT, true};
  if (isThreefoldRepetition(position)) return {"Draw by repetition", DRAW_RESULT, true};
  if (result == RESULT_DRAWN) return {"Draw", "", true};
  if (value == MATE_NEXT_PLY || result == RESULT_MATED) return {mover + " wins", other == WHITE ? "1-0" : "0-1", true};
  if (canResign && result == RESULT_RESIGNS) return {mover + " resigns", other == WHITE ? "0-1" : "1-0", true};
  return {};
}

std::string GameController::gameOverText() const {
  const std::string result = finalResult_.empty() ? std::string(DRAW_RESULT) : finalResult_;
  return "The game is over: " + result + ". Take back a move or start a new game.";
}

void GameController::ShowResult() {
  const ResultAnnouncement announcement =
      AnnounceResult(position_, stats_.value, stats_.result, services_.settings.canResign != 0);
  if (announcement.text.empty()) {
    if (!ecoName_.empty()) services_.display.showMessageLine(ecoName_);
    return;
  }
  if (!announcement.stopClock) { // a mate still to come: the game goes on
    services_.display.showMessageLine(announcement.text);
    return;
  }
  // A drawn search ends the game without a result of the record's own.
  const std::string result = announcement.record.empty() ? std::string(DRAW_RESULT) : announcement.record;
  endGame(announcement.text, result, !announcement.record.empty());
}

void GameController::resultAfterPersonMove() {
  const int result = resultWithoutMoves(position_);
  std::string text, record;
  if (result == RESULT_MATED) {
    const int winner = opponent(position_.sideToMove);
    text = std::string(sideName(winner)) + " wins";
    record = winner == WHITE ? "1-0" : "0-1";
  } else if (result == RESULT_STALEMATE) {
    text = "Stalemate";
    record = DRAW_RESULT;
  } else if (isInsufficientMaterial(position_)) {
    text = "Draw: insufficient material";
    record = DRAW_RESULT;
  } else {
    return;
  }
  // A game looked at keeps its own result: the end of a line is only named.
  if (!state_.clocksMayRun()) {
    services_.display.showMessageLine(text);
    return;
  }
  endGame(text, record, true);
}

bool GameController::canResign() const { return state_.tarnMoves() && personPlays(position_.sideToMove); }

bool GameController::OnResign() {
  if (!canResign()) return false;
  const int side = position_.sideToMove;
  endGame(std::string(sideName(side)) + " resigns", side == WHITE ? "0-1" : "1-0", true);
  return true;
}

bool GameController::canOfferDraw() const {
  return state_.tarnMoves() && personPlays(position_.sideToMove) && !personPlays(opponent(position_.sideToMove));
}

std::string GameController::engineName(int side) const {
  const std::string& outside = playerOf(side).engine;
  return outside.empty() ? std::string("Tarn") : outside;
}

bool GameController::OnOfferDraw() {
  if (!canOfferDraw()) return false;
  // The engine judges the position as Tarn's evaluation sees it, from its own side.
  Evaluator evaluator;
  const int engineScore = -evaluator.staticScore(position_);
  const FenCounters counters = services_.gameLog.countersAfter(services_.gameLog.index());
  const bool judgedDrawn =
      isInsufficientMaterial(position_) || drawClaimIn(position_, counters.halfMoves) != DrawClaim::None;
  if (!acceptsDrawOffer(engineScore, counters.moveNumber, judgedDrawn)) {
    services_.display.setStatusText(engineName(opponent(position_.sideToMove)) + " declines the draw");
    return false;
  }
  endGame("Draw agreed", DRAW_RESULT, true);
  return true;
}

DrawClaim GameController::drawClaim() const {
  return drawClaimIn(position_, services_.gameLog.countersAfter(services_.gameLog.index()).halfMoves);
}

bool GameController::canClaimDraw() const { return state_.tarnMoves() && drawClaim() != DrawClaim::None; }

bool GameController::OnClaimDraw() {
  if (!canClaimDraw()) return false;
  const DrawClaim claim = drawClaim();
  endGame(claim == DrawClaim::Repetition ? "Draw by repetition" : "Draw by the fifty-move rule", DRAW_RESULT, true);
  return true;
}

void GameController::endGame(const std::string& text, const std::string& result, bool recorded) {
  // Thinking on the person's time has nothing left to think about.
  CancelSearch(WAIT_BEFORE_NEW_SEARCH);
  services_.display.showMessageLine(text);
  if (recorded) services_.gameLog.SetLastResult(result);
  finalResult_ = result;
  state_.apply(GameEvent::GameEnded);
  clocks_.follow();
  services_.display.gameEnded();
}

void GameController::flagFell(int side) {
  const std::string result = FlagFallResult(position_, side);
  const std::string other = sideName(opponent(side));
  const std::string text =
      result == DRAW_RESULT ? std::string("Draw: ") + sideName(side) + "'s time ran out and " + other + " cannot mate"
                            : other + " wins on time";
  endGame(text, result, true);
}

} // namespace tarn
