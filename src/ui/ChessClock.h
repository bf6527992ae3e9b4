#pragma once

// The pair of chess clocks of the game in the window. Each side's clock counts
// up the time that side spent on its moves; the clocks only measure and show
// time, they never limit a side. Free of Qt so that tests drive the time source.

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

namespace tarn {

class ChessClock {
public:
  // Readings in hundredths of a second from a monotonic source. Differences are
  // taken in unsigned 32-bit arithmetic, so a source that wraps around works.
  using TimeSource = std::function<std::uint32_t()>;

  // Both totals zero, both clocks started now, White current; running and
  // fresh (the first switch charges nobody), not halted.
  explicit ChessClock(TimeSource now);

  // Both totals back to zero, both clocks started now; running, fresh, not halted.
  void resetClocks();
  // The given side is now to move: charges the side whose clock was running up to
  // now (nobody when fresh, paused or halted), shows the previous side's total and
  // starts the given side's clock. Leads from every state to running.
  void switchTo(int side);
  // Charges the running side up to now and stops its clock; nothing unless running.
  void pause();
  // Restarts the current side's clock from now; only from the paused state.
  void resume();
  // The game is over: nothing counts until the next switch or reset. The current
  // side's half falls back to its total, as the time since its start is not charged.
  void stop();
  // The one-second timer: the running side's half shows its total plus the time
  // since its clock started. Nothing unless running.
  void tick();

  // The Pause command: pauses when running, resumes when paused; nothing when halted.
  void togglePause();
  // The Restart command: both clocks to zero; a halted pair stays halted.
  void restart();

  bool running() const { return running_; }
  bool halted() const { return halted_; }
  bool fresh() const { return fresh_; }
  // The side whose clock runs, or ran last.
  int current() const { return current_; }
  // Time charged to the side so far, in hundredths of a second.
  std::uint32_t total(int side) const { return total_[side]; }
  // What the side's half of the clock line shows now, in hundredths of a second.
  std::uint32_t shownTime(int side) const { return shown_[side]; }

  // The Pause menu item is checked while paused and disabled while halted.
  bool pauseChecked() const { return !running_ && !halted_; }
  bool pauseEnabled() const { return !halted_; }

  // Called on the window thread after the shown times were refreshed, so the
  // clock line can be repainted.
  void setOnShow(std::function<void()> onShow) { onShow_ = std::move(onShow); }

private:
  static constexpr int SIDE_COUNT = 2;

  // Adds the time since the current side's clock started to its total.
  void chargeCurrent();
  void showTotal(int side) { shown_[side] = total_[side]; }
  void notifyShown();

  TimeSource now_;
  std::function<void()> onShow_;
  std::array<std::uint32_t, SIDE_COUNT> total_{};
  std::array<std::uint32_t, SIDE_COUNT> startTick_{};
  std::array<std::uint32_t, SIDE_COUNT> shown_{};
  int current_;
  bool running_ = false;
  bool fresh_ = false;
  bool halted_ = false;
};

} // namespace tarn
