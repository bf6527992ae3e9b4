#pragma once

// Clocks that count down: "minutes + seconds a move". Each side starts with
// its own minutes (time odds allowed); the side to move's time runs; a move
// made adds the mover's increment to its time and starts the other side's. A
// side without a control (NO_CLOCK) has no limit: its clock only measures the
// time it uses. The clock keeps no time of its own: every question comes with
// the time now, in milliseconds.

#include "board/Position.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarn {

struct ClockControl {
  int minutes = 5;
  int incrementSeconds = 3;
  bool operator==(const ClockControl&) const = default;
  bool limited() const { return minutes > 0; }
};

// A side that plays without a limit.
inline constexpr ClockControl NO_CLOCK{0, 0};

// The presets Select players offers.
inline constexpr std::array<ClockControl, 7> CLOCK_PRESETS{
    {{1, 0}, {3, 2}, {5, 3}, {10, 5}, {15, 10}, {30, 0}, {90, 30}}};

class CountdownClock {
public:
  static constexpr std::int64_t LOW_TIME_MS = 20000;     // shown in the low colour below this
  static constexpr std::int64_t TENTHS_BELOW_MS = 10000; // shown with tenths below this
  static constexpr int NO_SIDE = -1;

  // Both sides on the same control.
  explicit CountdownClock(ClockControl control = {});
  // Each side on its own.
  CountdownClock(ClockControl black, ClockControl white);

  // Both sides back to the full time, no clock running.
  void reset();
  // `side`'s clock runs from now (the other one stops).
  void start(int side, std::int64_t nowMs);
  // The running side has moved: its time is charged, its increment added,
  // and the other side's clock runs. Nothing when no clock runs.
  void moveMade(std::int64_t nowMs);
  // Adds the side's increment to its time (a move made while its clock was stopped).
  void addIncrement(int side);
  // Stops the running clock, charging its time; start runs a side's clock again.
  void pause(std::int64_t nowMs);

  // The time left, never below 0; a side without a limit has UNLIMITED_MS.
  std::int64_t remaining(int side, std::int64_t nowMs) const;
  // The time the side has used so far (increments not counted).
  std::int64_t used(int side, std::int64_t nowMs) const;
  bool limited(int side) const { return control(side).limited(); }
  bool flagFell(int side, std::int64_t nowMs) const { return limited(side) && remaining(side, nowMs) == 0; }
  bool low(int side, std::int64_t nowMs) const { return limited(side) && remaining(side, nowMs) < LOW_TIME_MS; }
  int running() const { return running_; }
  const ClockControl& control(int side) const { return controls_[std::size_t(side)]; }
  const std::array<ClockControl, 2>& controls() const { return controls_; }
  // Sets the time left of each side, as read from a game kept after a crash.
  void setRemaining(int side, std::int64_t ms) { left_[std::size_t(side)] = ms; }

  // What an engine is told of a side without a limit: a day.
  static constexpr std::int64_t UNLIMITED_MS = 24LL * 60 * 60 * 1000;

private:
  std::array<ClockControl, 2> controls_;
  std::array<std::int64_t, 2> left_{}; // [BLACK], [WHITE], as of `since_` for the running side
  std::array<std::int64_t, 2> used_{}; // the same for the time used
  int running_ = NO_SIDE;
  std::int64_t since_ = 0;
};

// The time as a clock shows it: "4:59", "1:02:03" beyond an hour, and
// "9.3" (seconds and tenths) below ten seconds.
std::string CountdownText(std::int64_t remainingMs);

// The result when `flagged`'s time has run out in `position`: the other
// side wins ("1-0", "0-1"), unless it cannot mate by any series of legal
// moves (a bare king, or a king and one minor piece against a bare king):
// then the game is drawn.
std::string FlagFallResult(const Position& position, int flagged);

} // namespace tarn
