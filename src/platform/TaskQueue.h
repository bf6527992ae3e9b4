#pragma once

// Handing work to the thread that owns the game (the display thread). A
// search worker never touches the game itself: it posts its completion, and
// the owner's thread runs it. The window posts through its event loop; the
// command-line tool and the tests run an EventQueue.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace tarn {

class TaskPoster {
public:
  virtual ~TaskPoster() = default;
  // Queues the task to run later on the owner's thread. Callable from any thread.
  virtual void post(std::function<void()> task) = 0;
};

// A queue of tasks run by whichever thread calls run*: that thread is the owner.
class EventQueue final : public TaskPoster {
public:
  void post(std::function<void()> task) override;
  // Runs one task, waiting at most `milliseconds` for one; false when none came.
  bool runOne(std::uint32_t milliseconds);
  // Runs tasks until `done()` is true or `milliseconds` pass without `done()`;
  // returns done().
  bool runUntil(const std::function<bool()>& done, std::uint32_t milliseconds);
  // Runs every task queued so far (and those they queue) without waiting.
  void runPending();
  bool empty() const;

private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

} // namespace tarn
