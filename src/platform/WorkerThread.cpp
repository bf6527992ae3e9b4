/*
 * Runs a body on a std::thread and tracks its priority and end in a State guarded by its mutex.
 * Start creates the state before the thread; the thread records its kernel id, applies the
 * priority, runs the body and then sets done.
 */
#include "platform/WorkerThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

namespace tarn {

// Held by shared pointer from both the WorkerThread and the thread's lambda, so a detached thread
// can still lock the mutex and set done after its WorkerThread has been destroyed.
struct WorkerThread::State {
  mutable std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  long threadId = 0; // the kernel's id of the worker, known once it runs
  ThreadPriority priority = ThreadPriority::Normal;
  int normalNice = 0;
};

namespace {

long currentThreadId() { return long(syscall(SYS_gettid)); }

// Applies the priority to one thread. Linux's setpriority with a thread id
// changes that thread only.
bool applyPriority(long threadId, int normalNice, ThreadPriority priority) {
  // BelowNormal counts from normalNice, not from the current value, so repeated calls do not add
  // up: from 0 it is 5 each time.
  const int nice = priority == ThreadPriority::BelowNormal ? normalNice + BELOW_NORMAL_NICE : normalNice;
  return setpriority(PRIO_PROCESS, id_t(threadId), nice) == 0;
}

} // namespace

std::unique_ptr<WorkerThread> WorkerThread::Start(std::function<void()> body, ThreadPriority priority) {
  std::unique_ptr<WorkerThread> worker(new WorkerThread);
  worker->state_ = std::make_shared<State>();
  worker->state_->priority = priority;
  // getpriority may return -1 as a real nice value, so only errno, cleared beforehand, tells a
  // failure.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  worker->state_->normalNice = errno == 0 ? nice : 0;
  try {
    worker->thread_ = std::thread([state = worker->state_, body = std::move(body)] {
      {
        std::lock_guard lock(state->mutex);
        state->threadId = currentThreadId();
        applyPriority(state->threadId, state->normalNice, state->priority);
      }
      body();
      std::lock_guard lock(state->mutex);
      state->done = true;
      state->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return worker;
}

WorkerThread::~WorkerThread() {
  if (!thread_.joinable()) return;
  if (isCurrentThread())
    thread_.detach();
  else
    thread_.join();
}

bool WorkerThread::setPriority(ThreadPriority priority) {
  std::lock_guard lock(state_->mutex);
  state_->priority = priority;
  // Once the thread has ended, the kernel may give its id to another thread, whose priority must
  // not change.
  if (state_->threadId == 0 || state_->done) return true; // applied when the thread starts
  return applyPriority(state_->threadId, state_->normalNice, priority);
}

ThreadPriority WorkerThread::priority() const {
  std::lock_guard lock(state_->mutex);
  return state_->priority;
}

bool WorkerThread::waitFor(std::uint32_t milliseconds) {
  std::unique_lock lock(state_->mutex);
  return state_->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return state_->done; });
}

bool WorkerThread::finished() const {
  std::lock_guard lock(state_->mutex);
  return state_->done;
}

bool WorkerThread::isCurrentThread() const { return thread_.get_id() == std::this_thread::get_id(); }

} // namespace tarn
