#include "ui/QtTaskPoster.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace tarn {
namespace {

using namespace std::chrono_literals;

// How long a test waits for something that should come at once before it gives up and fails.
constexpr auto GIVE_UP_AFTER = 5s;

// Pumps the event loop until done() holds; false when it never does.
template <class Done> bool pumpUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + GIVE_UP_AFTER;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Lets every event already queued be delivered.
void flushEvents() {
  for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

TEST(QtTaskPoster, RunsTasksFromAnyThreadOnTheGuiThreadInOrder) {
  QtTaskPoster poster;
  std::vector<std::string> ran;
  std::vector<QThread*> threads;
  auto record = [&](std::string name) {
    return [&, name] {
      ran.push_back(name);
      threads.push_back(QThread::currentThread());
    };
  };

  poster.post(record("gui 1"));
  std::thread worker([&] {
    for (const char* name : {"worker 1", "worker 2", "worker 3"}) poster.post(record(name));
  });
  worker.join();
  poster.post(record("gui 2"));
  EXPECT_TRUE(ran.empty()) << "post() runs nothing itself";

  ASSERT_TRUE(pumpUntil([&] { return ran.size() == 5; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"gui 1", "worker 1", "worker 2", "worker 3", "gui 2"}));
  for (QThread* thread : threads) EXPECT_EQ(thread, qApp->thread());
}

TEST(QtTaskPoster, HeldTasksRunAfterTheLastReleaseFromTheEventLoop) {
  QtTaskPoster poster;
  std::vector<int> ran;
  poster.post([&] { ran.push_back(1); }); // due before the hold, not yet run
  poster.hold();
  poster.post([&] { ran.push_back(2); });
  {
    HeldTasks nested(poster);
    poster.post([&] { ran.push_back(3); });
  }
  EXPECT_TRUE(poster.isHeld());
  flushEvents();
  EXPECT_TRUE(ran.empty()) << "ran while held";

  poster.release();
  EXPECT_FALSE(poster.isHeld());
  EXPECT_TRUE(ran.empty()) << "ran inside release()";
  poster.post([&] { ran.push_back(4); });
  ASSERT_TRUE(pumpUntil([&] { return ran.size() == 4; }));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(QtTaskPoster, TaskPostedByATaskRunsAfterTheOthers) {
  QtTaskPoster poster;
  std::vector<int> ran;
  poster.post([&] {
    ran.push_back(1);
    poster.post([&] { ran.push_back(3); });
  });
  poster.post([&] { ran.push_back(2); });
  ASSERT_TRUE(pumpUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(QtTaskPoster, DestroyingThePosterDropsPendingTasks) {
  bool ran = false;
  {
    QtTaskPoster poster;
    poster.post([&] { ran = true; });
    poster.hold();
    poster.post([&] { ran = true; });
  }
  flushEvents();
  EXPECT_FALSE(ran);
}

// A task posted from inside a modal dialog's own event loop, with and
// without a hold around the dialog. Without one the task runs inside the
// dialog, which shows that the test can see the difference.
struct ModalCase {
  const char* name;
  bool held;
  bool runsInsideDialog;
};

void PrintTo(const ModalCase& c, std::ostream* out) { *out << c.name; }

class QtTaskPosterModal : public ::testing::TestWithParam<ModalCase> {};

TEST_P(QtTaskPosterModal, TaskPostedWhileADialogIsOpen) {
  QtTaskPoster poster;
  bool ran = false;
  bool ranInsideDialog = false;
  bool watchdogFired = false;
  QDialog dialog;

  QTimer::singleShot(0, [&] {
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    std::thread worker([&] { poster.post([&] { ran = true; }); });
    worker.join();
    // Posted events arrive in order: when this marker runs, the task's turn has come.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          ranInsideDialog = ran;
          dialog.accept();
        },
        Qt::QueuedConnection);
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    watchdogFired = true;
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  watchdog.start(GIVE_UP_AFTER);

  if (GetParam().held) {
    HeldTasks held(poster);
    dialog.exec();
  } else {
    dialog.exec();
  }
  watchdog.stop();
  ASSERT_FALSE(watchdogFired) << "the dialog was never answered";
  EXPECT_EQ(ranInsideDialog, GetParam().runsInsideDialog);

  ASSERT_TRUE(pumpUntil([&] { return ran; }));
}

INSTANTIATE_TEST_SUITE_P(QtTaskPoster, QtTaskPosterModal,
                         ::testing::Values(ModalCase{"Held", true, false}, ModalCase{"NotHeld", false, true}),
                         [](const ::testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
