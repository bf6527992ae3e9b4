#pragma once

// Plays a MoveAnimation on the window's thread: a precise single-shot timer
// calls it when its next step is due, and the board repaints after each
// step. Nothing of it runs on another thread, so the board is drawn only in
// paint events.

#include "ui/MoveAnimation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace tarn {

class Animator final : public QObject {
  Q_OBJECT
public:
  // changed: called after every step (the board repaints).
  explicit Animator(std::function<void()> changed, QObject* parent = nullptr);

  // Takes the request up at once when idle, else keeps it for the end of the pass.
  void request(const AnimationRequest& request);
  // Starts playing unless already playing.
  void start();
  // Ends at once, wherever the animation is.
  void stop();
  bool running() const { return animation_.running(); }
  void setSquareSize(int size) { animation_.setSquareSize(size); }
  const MoveAnimation& animation() const { return animation_; }

  // Calls `then` once the animation has ended, or after `milliseconds`,
  // whichever comes first; at once (from this call) when it is not running.
  void whenEnded(std::uint32_t milliseconds, std::function<void()> then);

  // How late the latest steps came against their due time, in milliseconds
  // (the worst one since the last reset): how smoothly the window animates.
  qint64 worstStepLateness() const { return worstLateness_; }
  void resetStepLateness() { worstLateness_ = 0; }

private:
  struct Waiter {
    std::function<void()> then;
    QTimer* timeout;
  };
  void advance();
  void ended();
  void release(std::size_t index);

  MoveAnimation animation_;
  void schedule(int milliseconds);

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 due_ = 0;
  qint64 worstLateness_ = 0;
  std::function<void()> changed_;
  std::vector<Waiter> waiters_;
};

} // namespace tarn
