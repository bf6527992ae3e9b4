#pragma once

// Worker threads with a scheduling priority and bounded waits for their end.
//
// Below-normal priority on Linux is a best effort: the thread's nice value is
// raised by BELOW_NORMAL_NICE (the kernel gives such a thread a smaller share
// of the processor when others compete, and nothing less when they do not).
// Going back to normal lowers the nice value again, which an unprivileged
// process may be refused (RLIMIT_NICE); the thread then keeps running at the
// lower priority, which is harmless.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tarn {

enum class ThreadPriority { Normal, BelowNormal };

// Nice value added to the process's own for a below-normal thread.
constexpr int BELOW_NORMAL_NICE = 5;

class WorkerThread {
public:
  // Starts `body` on a new thread at the given priority. Returns null when the
  // system cannot start a thread. Never blocks on the body.
  static std::unique_ptr<WorkerThread> Start(std::function<void()> body, ThreadPriority priority);

  // Waits for the end of the thread (unbounded) unless called from the thread
  // itself, which is then left to finish on its own.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Changes the priority of the running thread; false when the system refused.
  bool setPriority(ThreadPriority priority);
  ThreadPriority priority() const;
  // Waits at most `milliseconds` for the body to return; true when it has.
  bool waitFor(std::uint32_t milliseconds);
  bool finished() const;
  // True when called from this worker's own thread.
  bool isCurrentThread() const;

private:
  WorkerThread() = default;
  void run(std::function<void()> body);

  struct State;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

} // namespace tarn
