/*
 * Steps an animation from a single-shot timer and tells those waiting when it is over. start arms
 * the timer, and each advance redraws through changed_ and arms it again until the animation
 * returns a negative delay. Both that end and stop release the waiters, while a waiter whose own
 * timeout runs out first is released alone.
 */
#include "ui/Animator.h"

namespace tarn {

Animator::Animator(std::function<void()> changed, QObject* parent) : QObject(parent), changed_(std::move(changed)) {
  // A step of 50 ms must not drift by the 5 % a coarse timer allows.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &Animator::advance);
  clock_.start();
}

void Animator::schedule(int milliseconds) {
  due_ = clock_.elapsed() + milliseconds;
  timer_.start(milliseconds);
}

void Animator::request(const AnimationRequest& request) {
  animation_.request(request);
  // While idle no step is due to repaint the board, so it is done here.
  if (!animation_.running()) changed_();
}

void Animator::start() {
  if (animation_.running()) return;
  schedule(std::max(animation_.start(), 0));
}

void Animator::stop() {
  const bool wasRunning = animation_.running();
  animation_.stop();
  timer_.stop();
  if (wasRunning) {
    changed_();
    ended();
  }
}

void Animator::advance() {
  const int next = animation_.advance();
  changed_();
  if (next >= 0)
    timer_.start(next);
  else
    ended();
}

void Animator::whenEnded(std::uint32_t milliseconds, std::function<void()> then) {
  if (!animation_.running()) {
    then();
    return;
  }
  auto* timeout = new QTimer(this);
  timeout->setSingleShot(true);
  waiters_.push_back({std::move(then), timeout});
  connect(timeout, &QTimer::timeout, this, [this, timeout] {
    // Looked up by timer, because indexes shift as other waiters are released.
    for (std::size_t i = 0; i < waiters_.size(); ++i)
      if (waiters_[i].timeout == timeout) return release(i);
  });
  timeout->start(int(milliseconds));
}

void Animator::ended() {
  while (!waiters_.empty()) release(0);
}

void Animator::release(std::size_t index) {
  Waiter waiter = std::move(waiters_[index]);
  // Removed before its callback runs, which may itself change waiters_. The timer goes by
  // deleteLater because this may run inside its own timeout signal.
  waiters_.erase(waiters_.begin() + std::ptrdiff_t(index));
  waiter.timeout->deleteLater();
  waiter.then();
}

} // namespace tarn
