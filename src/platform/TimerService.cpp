/*
 * One background thread sleeps until the nearest due time, collects the timers that are due, and
 * runs their callbacks with mutex_ released. startTimer and the destructor change the shared state
 * under mutex_ and then wake the thread through changed_. Where both locks are taken,
 * callbackMutex_ comes before mutex_; the reverse order could deadlock killTimer against the loop.
 */
#include "platform/TimerService.h"

#include "platform/Clock.h"

#include <algorithm>
#include <chrono>

namespace tarn {

ThreadTimerService::ThreadTimerService(int maxTimers) : maxTimers_(maxTimers) {
  thread_ = std::thread([this] { loop(); });
}

ThreadTimerService::~ThreadTimerService() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool ThreadTimerService::startTimer(int id, std::uint32_t periodMs, Callback callback) {
  {
    std::lock_guard lock(mutex_);
    const bool taken = std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    // A zero period would be due on every pass and keep the thread busy without a pause.
    if (taken || int(timers_.size()) >= maxTimers_ || periodMs == 0) return false;
    timers_.push_back({id, periodMs, TickCount() + periodMs, std::move(callback)});
  }
  changed_.notify_all();
  return true;
}

void ThreadTimerService::killTimer(int id) {
  // Outside the timer thread, wait until a running callback has returned.
  std::unique_lock<std::mutex> callbackLock;
  // The timer thread already holds callbackMutex_ while a callback runs, and locking it again
  // would deadlock.
  if (std::this_thread::get_id() != thread_.get_id()) callbackLock = std::unique_lock(callbackMutex_);
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

void ThreadTimerService::loop() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    const std::uint32_t now = TickCount();
    // Signed differences keep the comparison right across the counter's wrap.
    std::int32_t wait = 1000;
    std::vector<std::pair<int, Callback>> due;
    for (Timer& timer : timers_) {
      // A nextDue of 5 and a now of 4294967291 give 10 left, although nextDue is the smaller
      // number.
      const std::int32_t left = std::int32_t(timer.nextDue - now);
      if (left <= 0) {
        due.emplace_back(timer.id, timer.callback);
        // Counted from now rather than from the missed due time, so a late round fires once and
        // does not catch up.
        timer.nextDue = now + timer.periodMs;
        wait = std::min<std::int32_t>(wait, std::int32_t(timer.periodMs));
      } else {
        wait = std::min(wait, left);
      }
    }
    if (!due.empty()) {
      lock.unlock();
      {
        std::lock_guard callbackLock(callbackMutex_);
        for (auto& [id, callback] : due) {
          // A timer killed by an earlier callback of this round does not fire.
          bool alive;
          {
            std::lock_guard relock(mutex_);
            alive = std::any_of(timers_.begin(), timers_.end(), [id = id](const Timer& t) { return t.id == id; });
          }
          if (alive) callback(id);
        }
      }
      lock.lock();
      continue;
    }
    changed_.wait_for(lock, std::chrono::milliseconds(wait));
  }
}

} // namespace tarn
