#include "ui/ChessClock.h"

#include "board/Types.h"

namespace tarn {

ChessClock::ChessClock(TimeSource now) : now_(std::move(now)), current_(WHITE) { resetClocks(); }

void ChessClock::resetClocks() {
  const std::uint32_t start = now_();
  total_.fill(0);
  startTick_.fill(start);
  showTotal(WHITE);
  showTotal(BLACK);
  fresh_ = true;
  running_ = true;
  halted_ = false;
  notifyShown();
}

void ChessClock::switchTo(int side) {
  // Only a running clock has uncharged time: a pause already charged it, and
  // after a stop nothing counts. Charging the running side rather than the
  // opponent of the new side keeps a repeated switch to the same side from
  // charging the opponent's old turn twice.
  const int previous = current_;
  if (running_ && !fresh_) chargeCurrent();
  showTotal(previous);
  fresh_ = false;
  startTick_[side] = now_();
  current_ = side;
  running_ = true;
  halted_ = false;
  notifyShown();
}

void ChessClock::pause() {
  // A second pause would charge the time before the first one again.
  if (!running_) return;
  chargeCurrent();
  showTotal(current_);
  running_ = false;
  notifyShown();
}

void ChessClock::resume() {
  // Restarting a running clock would drop the time since its start; a halted
  // pair starts again only by a switch or a reset.
  if (running_ || halted_) return;
  startTick_[current_] = now_();
  running_ = true;
}

void ChessClock::stop() {
  running_ = false;
  halted_ = true;
  showTotal(current_);
  notifyShown();
}

void ChessClock::tick() {
  if (!running_) return;
  shown_[current_] = total_[current_] + (now_() - startTick_[current_]);
  notifyShown();
}

void ChessClock::togglePause() {
  if (running_)
    pause();
  else
    resume();
}

void ChessClock::restart() {
  const bool wasHalted = halted_;
  resetClocks();
  if (wasHalted) stop();
}

void ChessClock::chargeCurrent() {
  // Unsigned subtraction gives the right difference across a wrap of the source.
  const std::uint32_t start = startTick_[current_];
  const std::uint32_t stopTick = now_();
  startTick_[current_] = stopTick;
  total_[current_] += stopTick - start;
}

void ChessClock::notifyShown() {
  if (onShow_) onShow_();
}

} // namespace tarn
