#include "ui/QtMessageSink.h"

#include "ui/QtTaskPoster.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace tarn {
namespace {

using namespace std::chrono_literals;

// How long a test waits for something that should come at once before it gives up and fails.
constexpr auto GIVE_UP_AFTER = 5s;

// What a box looked like when it was answered.
struct SeenBox {
  bool seen = false;
  QString text, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;
};

// Answers the next modal message box with `press` (a standard button, or
// Escape when NoButton) from inside its event loop, recording what it showed;
// with `press` None it only records. A watchdog closes any dialog still open
// later, so a broken test fails instead of hanging.
class BoxAnswerer {
public:
  explicit BoxAnswerer(std::optional<QMessageBox::StandardButton> press) {
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      watchdogFired = true;
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    watchdog_.start(GIVE_UP_AFTER);
    // Looks for the box whenever the event loop is idle: it may still be on its way from another thread.
    QObject::connect(&poll_, &QTimer::timeout, [this, press] {
      auto* messageBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!messageBox) return;
      poll_.stop();
      box = {true,
             messageBox->text(),
             messageBox->windowTitle(),
             messageBox->icon(),
             messageBox->standardButtons(),
             messageBox->textFormat()};
      if (!press) return;
      if (*press == QMessageBox::NoButton)
        QTest::keyClick(messageBox, Qt::Key_Escape);
      else
        messageBox->button(*press)->click();
    });
    poll_.start(0);
  }

  SeenBox box;
  bool watchdogFired = false;

private:
  QTimer watchdog_;
  QTimer poll_;
};

struct AnswerCase {
  const char* name;
  MessageButtons buttons;
  MessageIcon icon;
  QMessageBox::StandardButton press; // NoButton: Escape
  MessageAnswer expected;
  QMessageBox::Icon shownIcon;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class QtMessageSinkAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(QtMessageSinkAnswers, OnTheGuiThreadReturnsTheButtonPressed) {
  const AnswerCase& c = GetParam();
  QWidget parent;
  QtTaskPoster poster;
  QtMessageSink sink(&parent, &poster);
  BoxAnswerer answerer(c.press);

  const MessageAnswer answer = sink.show("Save the game <first>?", "Tarn", c.buttons, c.icon);

  ASSERT_FALSE(answerer.watchdogFired);
  ASSERT_TRUE(answerer.box.seen);
  EXPECT_EQ(answer, c.expected);
  EXPECT_EQ(answerer.box.text, QStringLiteral("Save the game <first>?"));
  EXPECT_EQ(answerer.box.format, Qt::PlainText);
  EXPECT_EQ(answerer.box.caption, QStringLiteral("Tarn"));
  EXPECT_EQ(answerer.box.icon, c.shownIcon);
  const QMessageBox::StandardButtons offered =
      c.buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  EXPECT_EQ(answerer.box.buttons, offered);
}

INSTANTIATE_TEST_SUITE_P(QtMessageSink, QtMessageSinkAnswers,
                         ::testing::Values(AnswerCase{"Ok", MessageButtons::Ok, MessageIcon::Information,
                                                      QMessageBox::Ok, MessageAnswer::Ok, QMessageBox::Information},
                                           AnswerCase{"OkByEscape", MessageButtons::Ok, MessageIcon::Error,
                                                      QMessageBox::NoButton, MessageAnswer::Ok, QMessageBox::Critical},
                                           AnswerCase{"Yes", MessageButtons::YesNo, MessageIcon::Question,
                                                      QMessageBox::Yes, MessageAnswer::Yes, QMessageBox::Question},
                                           AnswerCase{"No", MessageButtons::YesNo, MessageIcon::Warning,
                                                      QMessageBox::No, MessageAnswer::No, QMessageBox::Warning},
                                           AnswerCase{"EscapeIsNo", MessageButtons::YesNo, MessageIcon::None,
                                                      QMessageBox::NoButton, MessageAnswer::No, QMessageBox::NoIcon}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(QtMessageSink, EmptyCaptionAndNoPosterOrParent) {
  QtMessageSink sink(nullptr, nullptr);
  BoxAnswerer answerer(QMessageBox::Yes);
  EXPECT_EQ(sink.show("Resign?", "", MessageButtons::YesNo, MessageIcon::Question), MessageAnswer::Yes);
  ASSERT_FALSE(answerer.watchdogFired);
  EXPECT_EQ(answerer.box.caption, QString());
}

// The command that asked must finish before a posted task (a search
// completion) runs.
TEST(QtMessageSink, TaskPostedWhileTheBoxIsOpenWaitsUntilItCloses) {
  QtTaskPoster poster;
  QtMessageSink sink(nullptr, &poster);
  bool ran = false;
  bool ranBeforeAnswer = true;
  BoxAnswerer watcher(std::nullopt);
  QTimer::singleShot(0, [&] {
    std::thread worker([&] { poster.post([&] { ran = true; }); });
    worker.join();
    // Posted events arrive in order: when this runs, the task's turn has come.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          ranBeforeAnswer = ran;
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        },
        Qt::QueuedConnection);
  });

  sink.show("Checkmate", "Tarn", MessageButtons::Ok, MessageIcon::Information);
  ASSERT_FALSE(watcher.watchdogFired);
  EXPECT_FALSE(ranBeforeAnswer);
  EXPECT_FALSE(ran) << "ran inside the command that showed the box";
  const auto deadline = std::chrono::steady_clock::now() + GIVE_UP_AFTER;
  while (!ran && std::chrono::steady_clock::now() < deadline) QCoreApplication::processEvents();
  EXPECT_TRUE(ran);
}

struct WorkerCase {
  const char* name;
  MessageButtons buttons;
  MessageAnswer immediate;
  bool withPoster;
};

void PrintTo(const WorkerCase& c, std::ostream* out) { *out << c.name; }

class QtMessageSinkFromWorker : public ::testing::TestWithParam<WorkerCase> {};

// A worker never waits for the GUI: it gets its answer at once, and the box
// shows afterwards when the GUI thread gets to it.
TEST_P(QtMessageSinkFromWorker, ReturnsAtOnceAndTheBoxShowsLater) {
  const WorkerCase& c = GetParam();
  QtTaskPoster poster;
  QtMessageSink sink(nullptr, c.withPoster ? &poster : nullptr);

  std::promise<MessageAnswer> answered;
  std::future<MessageAnswer> answer = answered.get_future();
  std::thread worker([&] { answered.set_value(sink.show("Out of time", "Tarn", c.buttons, MessageIcon::Warning)); });
  // The GUI thread serves no events here: a worker waiting for the box would never return.
  const bool returned = answer.wait_for(GIVE_UP_AFTER) == std::future_status::ready;
  if (!returned) {
    BoxAnswerer rescue(QMessageBox::NoButton);
    while (answer.wait_for(10ms) != std::future_status::ready) QCoreApplication::processEvents();
  }
  worker.join();
  ASSERT_TRUE(returned) << "the worker waited for the GUI thread";
  EXPECT_EQ(answer.get(), c.immediate);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  BoxAnswerer answerer(QMessageBox::NoButton);
  const auto deadline = std::chrono::steady_clock::now() + GIVE_UP_AFTER;
  while (!answerer.box.seen && !answerer.watchdogFired && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(answerer.box.seen);
  EXPECT_EQ(answerer.box.text, QStringLiteral("Out of time"));
  EXPECT_EQ(answerer.box.icon, QMessageBox::Warning);
}

INSTANTIATE_TEST_SUITE_P(
    QtMessageSink, QtMessageSinkFromWorker,
    ::testing::Values(WorkerCase{"OkThroughPoster", MessageButtons::Ok, MessageAnswer::Ok, true},
                      WorkerCase{"YesNoThroughPoster", MessageButtons::YesNo, MessageAnswer::No, true},
                      WorkerCase{"YesNoWithoutPoster", MessageButtons::YesNo, MessageAnswer::No, false}),
    [](const ::testing::TestParamInfo<WorkerCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
