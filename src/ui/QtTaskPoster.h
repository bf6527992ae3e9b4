#pragma once

// The window's TaskPoster: tasks run on the GUI thread from its event loop.
// Modal dialogs run nested event loops, so a command that opens one would
// otherwise see a posted task (a search completion, say) run in its middle;
// holding the poster keeps such tasks back until the command is done.

#include "platform/TaskQueue.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace tarn {

class QtTaskPoster : public QObject, public TaskPoster {
  Q_OBJECT

public:
  // Lives on the thread that creates it, which must be the GUI thread.
  explicit QtTaskPoster(QObject* parent = nullptr);
  // Tasks still pending are dropped without running.
  ~QtTaskPoster() override;

  // Queues the task to run later on the GUI thread, never inside this call. Any thread.
  void post(std::function<void()> task) override;

  // While held, due tasks wait in order. Holds nest; after the last release
  // the waiting tasks run from the event loop, before anything posted later.
  // GUI thread only.
  void hold();
  void release();
  bool isHeld() const;

private:
  // Asks the event loop for a call to runNext unless one is already on its way. Needs mutex_.
  void scheduleLocked();
  // Runs the oldest task unless held.
  void runNext();

  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  int holds_ = 0;
  bool scheduled_ = false;
};

// Holds the poster for its own lifetime; wrap every modal dialog in one.
class HeldTasks {
public:
  explicit HeldTasks(QtTaskPoster& poster) : poster_(poster) { poster_.hold(); }
  ~HeldTasks() { poster_.release(); }
  HeldTasks(const HeldTasks&) = delete;
  HeldTasks& operator=(const HeldTasks&) = delete;

private:
  QtTaskPoster& poster_;
};

} // namespace tarn
