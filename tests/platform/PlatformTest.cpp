// Worker threads, timers and the message sink that the search runs on.

#include "platform/Clock.h"
#include "platform/MessageSink.h"
#include "platform/TimerService.h"
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>

namespace tarn {
namespace {

// The body runs until release is set, so the first wait has to run out its 50 ms and return false.
// The 5000 ms are only an upper limit for a slow machine.
TEST(WorkerThread, BoundedWaitReturnsWhetherTheBodyEnded) {
  std::atomic<bool> release{false};
  auto worker = WorkerThread::Start(
      [&] {
        while (!release) SleepMilliseconds(1);
      },
      ThreadPriority::Normal);
  ASSERT_NE(worker, nullptr);
  EXPECT_FALSE(worker->waitFor(50));
  EXPECT_FALSE(worker->finished());
  release = true;
  EXPECT_TRUE(worker->waitFor(5000));
  EXPECT_TRUE(worker->finished());
}

TEST(WorkerThread, BelowNormalRaisesTheNiceValueOfThatThreadOnly) {
  errno = 0;
  const int processNice = getpriority(PRIO_PROCESS, 0);
  // Nice values run from -20 to 19, so -100 can only mean that the body never stored one.
  std::atomic<int> workerNice{-100};
  auto worker = WorkerThread::Start([&] { workerNice = getpriority(PRIO_PROCESS, 0); }, ThreadPriority::BelowNormal);
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(worker->waitFor(5000));
  // getpriority(PRIO_PROCESS, 0) names the calling thread on Linux.
  EXPECT_EQ(workerNice.load(), std::min(processNice + BELOW_NORMAL_NICE, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), processNice);
  EXPECT_EQ(worker->priority(), ThreadPriority::BelowNormal);
}

TEST(WorkerThread, PriorityCanBeChangedWhileRunning) {
  std::atomic<bool> release{false};
  std::atomic<int> niceSeen{-100};
  auto worker = WorkerThread::Start(
      [&] {
        while (!release) SleepMilliseconds(1);
        // Read only after release, which is set once setPriority has returned, so this sees the
        // changed value.
        niceSeen = getpriority(PRIO_PROCESS, 0);
      },
      ThreadPriority::Normal);
  ASSERT_NE(worker, nullptr);
  // Gives the thread time to be inside its loop, so that the change reaches a running body.
  SleepMilliseconds(20);
  EXPECT_TRUE(worker->setPriority(ThreadPriority::BelowNormal)); // lowering is always allowed
  release = true;
  ASSERT_TRUE(worker->waitFor(5000));
  EXPECT_EQ(niceSeen.load(), std::min(getpriority(PRIO_PROCESS, 0) + BELOW_NORMAL_NICE, 19));
}

TEST(ThreadTimerService, FiresPeriodicallyUntilKilled) {
  ThreadTimerService timers;
  std::atomic<int> fired{0};
  std::atomic<int> seenId{0};
  ASSERT_TRUE(timers.startTimer(2, 10, [&](int id) {
    seenId = id;
    ++fired;
  }));
  // Unsigned subtraction stays right when the tick count wraps round to 0.
  const std::uint32_t start = TickCount();
  while (fired < 3 && TickCount() - start < 10000) SleepMilliseconds(5);
  timers.killTimer(2);
  // Taken after killTimer has returned, when no callback may still be running. The 50 ms below
  // would be enough for about five more.
  const int afterKill = fired;
  EXPECT_GE(afterKill, 3);
  EXPECT_EQ(seenId.load(), 2);
  SleepMilliseconds(50);
  EXPECT_EQ(fired.load(), afterKill);
}

// The second start of id 2 is refused while a place is still free, so it is the id that counts
// there. Id 4 is refused because 2 and 3 fill both places, and accepted once 2 is gone.
TEST(ThreadTimerService, RefusesDuplicateIdsAndTimersBeyondItsCapacity) {
  ThreadTimerService timers(2);
  auto nothing = [](int) {};
  EXPECT_TRUE(timers.startTimer(2, 1000, nothing));
  EXPECT_FALSE(timers.startTimer(2, 1000, nothing));
  EXPECT_TRUE(timers.startTimer(3, 1000, nothing));
  EXPECT_FALSE(timers.startTimer(4, 1000, nothing));
  timers.killTimer(2);
  EXPECT_TRUE(timers.startTimer(4, 1000, nothing));
}

// Callbacks use variables of their caller, so killTimer must not return while one is running. Here
// it is called during the callback's 100 ms sleep, and left must be true by the time it returns.
TEST(ThreadTimerService, KillWaitsForARunningCallback) {
  ThreadTimerService timers;
  std::atomic<bool> entered{false}, left{false};
  ASSERT_TRUE(timers.startTimer(5, 1, [&](int) {
    entered = true;
    SleepMilliseconds(100);
    left = true;
  }));
  while (!entered) SleepMilliseconds(1);
  timers.killTimer(5);
  EXPECT_TRUE(left.load());
}

TEST(MessageSink, CurrentSinkCanBeReplacedAndRestored) {
  RecordingMessageSink recorder(MessageAnswer::No);
  SetMessageSink(&recorder);
  // The recorder gives its fixed answer, No, where the buttons offer it; a message with only Ok
  // gets Ok.
  EXPECT_EQ(CurrentMessageSink().show("Lose current game?", "", MessageButtons::YesNo, MessageIcon::Question),
            MessageAnswer::No);
  EXPECT_EQ(CurrentMessageSink().show("text", "caption", MessageButtons::Ok, MessageIcon::Warning), MessageAnswer::Ok);
  // Null brings back the default sink. This has to happen before the recorder goes out of scope,
  // or the current sink would point to a dead object.
  SetMessageSink(nullptr);
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[1].caption, "caption");
  EXPECT_NE(&CurrentMessageSink(), &recorder);
}

} // namespace
} // namespace tarn
