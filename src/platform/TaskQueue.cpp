/*
 * Passes tasks between threads through a deque guarded by one mutex, first in, first out.
 */
#include "platform/TaskQueue.h"

#include <chrono>

namespace tarn {

void EventQueue::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

bool EventQueue::runOne(std::uint32_t milliseconds) {
  std::function<void()> task;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ready_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !tasks_.empty(); }))
      return false;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  // Runs with the mutex released, so the task may itself call post without deadlock and other
  // threads can post meanwhile.
  task();
  return true;
}

bool EventQueue::runUntil(const std::function<bool()>& done, std::uint32_t milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The cast drops fractions of a millisecond; with 0.4 ms left it gives 0, and the added 1
    // makes runOne wait instead of spinning until the deadline.
    runOne(std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1);
  }
  return true;
}

void EventQueue::runPending() {
  while (runOne(0)) {
  }
}

bool EventQueue::empty() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return tasks_.empty();
}

} // namespace tarn
