/*
 * Keeps a countdown and the display's clock in step with the game. A move, a pause or a hold
 * changes some flags, then follow() asks the situation callback afresh and starts, switches or
 * stops both clocks. The game's state must therefore be up to date before these calls: at
 * moveMade() the other side must already be to move.
 */
#include "game/GameClocks.h"

#include <algorithm>

namespace tarn {

ClockControl ClockControlOf(const PlayerSettings& player) {
  if (player.searchMode != PlayerSettings::CLOCK) return NO_CLOCK;
  return {std::clamp(player.clockMinutes, PlayerSettings::MIN_CLOCK_MINUTES, PlayerSettings::MAX_CLOCK_MINUTES),
          std::clamp(player.clockIncrement, 0, PlayerSettings::MAX_CLOCK_INCREMENT)};
}

namespace {

std::array<ClockControl, 2> controlsOf(const Players& players) {
  return {ClockControlOf(players[BLACK]), ClockControlOf(players[WHITE])};
}

} // namespace

ClockHold::ClockHold(GameClocks& clocks) : clocks_(&clocks) { clocks_->hold(); }

ClockHold& ClockHold::operator=(ClockHold&& other) noexcept {
  if (this != &other) {
    // Its own hold ends first. The one counted for other passes over with the pointer, and
    // clearing other's pointer keeps it from being released twice.
    if (clocks_) clocks_->release();
    clocks_ = other.clocks_;
    other.clocks_ = nullptr;
  }
  return *this;
}

ClockHold::~ClockHold() {
  if (clocks_) clocks_->release();
}

GameClocks::GameClocks(GameDisplay& display, std::function<ClockSituation()> situation,
                       std::function<std::int64_t()> now)
    : display_(display), situation_(std::move(situation)), now_(std::move(now)) {}

void GameClocks::startGame(const Players& players) {
  if (onTheClock(players))
    countdown_.emplace(ClockControlOf(players[BLACK]), ClockControlOf(players[WHITE]));
  else
    countdown_.reset();
  begun_ = {false, false};
  ranForMove_ = {false, false};
  paused_ = false;
  display_.clockReset();
  display_.clockStop();
  // Matches the display just stopped; with the old side left here, follow() could return without
  // starting it again. Holds stay counted, since their ClockHold objects still live.
  running_ = CountdownClock::NO_SIDE;
  follow();
}

void GameClocks::playersChanged(const Players& players) {
  if (!onTheClock(players)) {
    countdown_.reset();
  } else if (!countdown_ || countdown_->controls() != controlsOf(players)) {
    // begun_ is kept, so a person who has already moved is timed on the new countdown at once.
    countdown_.emplace(ClockControlOf(players[BLACK]), ClockControlOf(players[WHITE]));
    paused_ = false;
  }
  follow();
}

void GameClocks::moveMade(int mover) {
  // The mover's time is charged with its increment, for a move whose clock ran (not a person's first
  // move); follow() then says whether the next side's clock runs.
  if (countdown_ && countdown_->running() == mover)
    countdown_->moveMade(now());
  else if (countdown_ && ranForMove_[std::size_t(mover)])
    countdown_->addIncrement(mover); // its clock stopped before the move: the engine's search had ended
  // Cleared before follow(), which may set it for the next turn: one move earns one increment.
  ranForMove_[std::size_t(mover)] = false;
  begun_[std::size_t(mover)] = true;
  follow();
}

void GameClocks::follow() {
  const ClockSituation game = situation_();
  int side = CountdownClock::NO_SIDE;
  if (game.gameRuns && !paused_ && holds_ == 0) {
    const int mover = game.sideToMove;
    if (game.personToMove ? begun_[std::size_t(mover)] : game.engineThinking) side = mover;
  }
  if (countdown_) {
    const std::int64_t at = now();
    if (side == CountdownClock::NO_SIDE) {
      if (countdown_->running() != CountdownClock::NO_SIDE) countdown_->pause(at);
    } else if (countdown_->running() != side) {
      countdown_->start(side, at);
    }
    if (side != CountdownClock::NO_SIDE) ranForMove_[std::size_t(side)] = true;
  }
  // Tested only after the countdown is dealt with: a replaced countdown may need starting although
  // the window's clock already runs for this side.
  if (side == running_) return;
  if (side == CountdownClock::NO_SIDE)
    display_.clockStop();
  else
    display_.clockSwitchTo(side);
  running_ = side;
}

void GameClocks::setPaused(bool paused) {
  paused_ = paused;
  follow();
}

void GameClocks::restart() {
  if (countdown_) countdown_->reset();
  follow();
}

int GameClocks::flagged() const {
  if (!countdown_) return CountdownClock::NO_SIDE;
  const int side = countdown_->running();
  // Only the running side is asked, and nothing is changed: ending the game is left to the caller.
  return side != CountdownClock::NO_SIDE && countdown_->flagFell(side, now()) ? side : CountdownClock::NO_SIDE;
}

void GameClocks::restoreRemaining(const std::array<std::int64_t, 2>& remainingMs) {
  if (!countdown_) return;
  // Stopped first, so that the restored times are set on a resting countdown; follow() starts it
  // again if a side's clock should run.
  if (countdown_->running() != CountdownClock::NO_SIDE) countdown_->pause(now());
  for (int side : {BLACK, WHITE})
    if (countdown_->limited(side))
      countdown_->setRemaining(side, std::max<std::int64_t>(remainingMs[std::size_t(side)], 0));
  follow();
}

void GameClocks::hold() {
  // A count, not a flag: with two questions open, closing one leaves the clocks held.
  ++holds_;
  follow();
}

void GameClocks::release() {
  if (holds_ > 0) --holds_;
  follow();
}

} // namespace tarn
