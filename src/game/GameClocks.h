#pragma once

// The game's clocks and the one rule of which of them runs. A side's clock
// runs only while the game is being played, the clocks are neither paused
// (Clock > Pause) nor held (a question or message of Tarn's is open), and
// that side is to move and has begun: a person from their first move of the
// game on, an engine while it thinks. Everything that may change the answer
// calls follow(), which makes the countdown and the window's clock agree.
//
// On the clock (either player's searchMode is CLOCK) a countdown keeps each
// side's time by its own control; otherwise the window's clock only measures.

#include "game/CountdownClock.h"
#include "game/GameDisplay.h"
#include "settings/PlayerSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarn {

// What the clocks need to know of the game to decide which one runs.
struct ClockSituation {
  bool gameRuns = false;       // the game is being played (not looked at, over, or analysed)
  int sideToMove = WHITE;      //
  bool personToMove = false;   // a person plays the side to move
  bool engineThinking = false; // the side to move's engine is searching its move
};

// A side's control as its player chose it: NO_CLOCK unless on the clock.
ClockControl ClockControlOf(const PlayerSettings& player);

class GameClocks;

// Holds the clocks while it lives (a modal question over a game being
// played): no time is charged meanwhile. Movable, not copyable.
class ClockHold {
public:
  ClockHold() = default;
  explicit ClockHold(GameClocks& clocks);
  ClockHold(ClockHold&& other) noexcept : clocks_(other.clocks_) { other.clocks_ = nullptr; }
  ClockHold& operator=(ClockHold&& other) noexcept;
  ClockHold(const ClockHold&) = delete;
  ClockHold& operator=(const ClockHold&) = delete;
  ~ClockHold();

private:
  GameClocks* clocks_ = nullptr;
};

class GameClocks {
public:
  // `situation` is asked at every follow(); `now` gives milliseconds of a steady clock.
  GameClocks(GameDisplay& display, std::function<ClockSituation()> situation, std::function<std::int64_t()> now);

  // A new game (or a game read): the controls the players chose, full time,
  // nobody begun, nothing running.
  void startGame(const Players& players);
  // The players' controls changed (Select players): a new countdown when
  // they differ from the running one; the times used so far stay otherwise.
  void playersChanged(const Players& players);
  // A move of the game was played by `mover`: its time is charged and its
  // increment added when its clock ran, and from now on it has begun.
  void moveMade(int mover);
  // Makes the clocks agree with the rule above. Cheap; call after any change.
  void follow();

  // Clock > Pause and resume.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // Clock > Restart: both sides have their whole time again.
  void restart();
  bool held() const { return holds_ > 0; }

  // The side whose clock runs and whose time has run out now, or CountdownClock::NO_SIDE.
  int flagged() const;
  // The side is on the clock and has no time left.
  bool outOfTime(int side) const { return countdown_ && countdown_->flagFell(side, now()); }
  // The side whose clock runs, or CountdownClock::NO_SIDE.
  int running() const { return running_; }
  const CountdownClock* countdown() const { return countdown_ ? &*countdown_ : nullptr; }
  CountdownClock* countdown() { return countdown_ ? &*countdown_ : nullptr; }
  // The time left of each side ([BLACK], [WHITE]), as a game kept after a crash takes it back.
  void restoreRemaining(const std::array<std::int64_t, 2>& remainingMs);
  // Both sides have begun (a game taken up again, or replayed to its end).
  void markBegun() { begun_ = {true, true}; }
  std::int64_t now() const { return now_(); }

private:
  friend class ClockHold;
  void hold();
  void release();

  GameDisplay& display_;
  std::function<ClockSituation()> situation_;
  std::function<std::int64_t()> now_;
  std::optional<CountdownClock> countdown_;
  std::array<bool, 2> begun_{};      // [BLACK], [WHITE]: the side has moved since the game began
  std::array<bool, 2> ranForMove_{}; // the side's clock has run for the move it is making
  bool paused_ = false;
  int holds_ = 0;
  int running_ = CountdownClock::NO_SIDE;
};

} // namespace tarn
