#pragma once

// Clocks that count down: "minutes + seconds a move". Each side starts with
// the minutes; the side to move's time runs; a move made adds the increment
// to the mover's time and starts the other side's. The clock keeps no time
// of its own: every question comes with the time now, in milliseconds.

#include "board/Position.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarn {

struct ClockControl {
  int minutes = 5;
  int incrementSeconds = 3;
  bool operator==(const ClockControl&) const = default;
};

// The presets Select players offers.
inline constexpr std::array<ClockControl, 7> CLOCK_PRESETS{
    {{1, 0}, {3, 2}, {5, 3}, {10, 5}, {15, 10}, {30, 0}, {90, 30}}};

class CountdownClock {
public:
  static constexpr std::int64_t LOW_TIME_MS = 20000;     // shown in the low colour below this
  static constexpr std::int64_t TENTHS_BELOW_MS = 10000; // shown with tenths below this
  static constexpr int NO_SIDE = -1;

  explicit CountdownClock(ClockControl control = {});

  // Both sides back to the full time, no clock running.
  void reset();
  // `side`'s clock runs from now (the other one stops).
  void start(int side, std::int64_t nowMs);
  // The running side has moved: its time is charged, its increment added,
  // and the other side's clock runs. Nothing when no clock runs.
  void moveMade(std::int64_t nowMs);
  // Stops the running clock, charging its time; resume starts it again.
  void pause(std::int64_t nowMs);
  void resume(std::int64_t nowMs);

  std::int64_t remaining(int side, std::int64_t nowMs) const; // never below 0
  bool flagFell(int side, std::int64_t nowMs) const { return remaining(side, nowMs) == 0; }
  bool low(int side, std::int64_t nowMs) const { return remaining(side, nowMs) < LOW_TIME_MS; }
  int running() const { return running_; }
  bool paused() const { return paused_ != NO_SIDE; }
  const ClockControl& control() const { return control_; }

private:
  ClockControl control_;
  std::array<std::int64_t, 2> left_{}; // [BLACK], [WHITE], as of `since_` for the running side
  int running_ = NO_SIDE;
  int paused_ = NO_SIDE; // the side whose clock a pause stopped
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
