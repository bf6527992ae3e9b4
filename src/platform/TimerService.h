#pragma once

// Periodic timers with a callback, the way the search watches its time once
// a second. The window implements this on its own event loop; the
// command-line tool and the tests use ThreadTimerService.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarn {

class TimerService {
public:
  using Callback = std::function<void(int id)>;
  virtual ~TimerService() = default;
  // Starts a timer calling `callback(id)` every `periodMs` on the service's
  // own thread. False when no timer can be had (the caller warns and goes on).
  virtual bool startTimer(int id, std::uint32_t periodMs, Callback callback) = 0;
  // Stops the timer. When it returns, the callback is not running and will
  // not run again (unless called from inside that callback).
  virtual void killTimer(int id) = 0;
};

// Runs every timer on one background thread. Holds at most `maxTimers` timers.
class ThreadTimerService final : public TimerService {
public:
  explicit ThreadTimerService(int maxTimers = 16);
  ~ThreadTimerService() override;
  bool startTimer(int id, std::uint32_t periodMs, Callback callback) override;
  void killTimer(int id) override;

private:
  struct Timer {
    int id;
    std::uint32_t periodMs;
    std::uint32_t nextDue; // TickCount() at which it fires next
    Callback callback;
  };
  void loop();

  std::mutex mutex_;         // guards timers_ and quit_
  std::mutex callbackMutex_; // held while callbacks run, so killTimer can wait for them
  std::condition_variable changed_;
  std::vector<Timer> timers_;
  int maxTimers_;
  bool quit_ = false;
  std::thread thread_;
};

} // namespace tarn
