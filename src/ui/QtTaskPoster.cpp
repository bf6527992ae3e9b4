#include "ui/QtTaskPoster.h"

#include <QMetaObject>

#include <cassert>

namespace tarn {

QtTaskPoster::QtTaskPoster(QObject* parent) : QObject(parent) {}

// Qt removes the queued calls aimed at a destroyed object, and the tasks go with tasks_.
QtTaskPoster::~QtTaskPoster() = default;

void QtTaskPoster::post(std::function<void()> task) {
  std::lock_guard<std::mutex> guard(mutex_);
  tasks_.push_back(std::move(task));
  if (holds_ == 0) scheduleLocked();
}

void QtTaskPoster::hold() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++holds_;
}

void QtTaskPoster::release() {
  std::lock_guard<std::mutex> guard(mutex_);
  assert(holds_ > 0);
  if (holds_ == 0) return;
  // The waiting tasks run from the event loop, not inside the caller's command.
  if (--holds_ == 0 && !tasks_.empty()) scheduleLocked();
}

bool QtTaskPoster::isHeld() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return holds_ > 0;
}

void QtTaskPoster::scheduleLocked() {
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(this, &QtTaskPoster::runNext, Qt::QueuedConnection);
}

void QtTaskPoster::runNext() {
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    scheduled_ = false;
    if (holds_ > 0 || tasks_.empty()) return;
    task = std::move(tasks_.front());
    tasks_.pop_front();
    // One task per call lets painting and input in between; the rest follow
    // even if this task opens an event loop of its own.
    if (!tasks_.empty()) scheduleLocked();
  }
  task();
}

} // namespace tarn
