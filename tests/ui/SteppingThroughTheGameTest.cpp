// Taking back and replaying in the window: the clock that runs is the side to
// move's and keeps each side's time, the search figures of another position go,
// and the game log marks only the book's moves as book moves.

#include "game/GameLogFile.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTestFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

namespace tarn {
namespace {

class SteppingThroughTheGame : public test::WindowTest {
protected:
  WindowDisplay& display() { return frame().display(); }
  const ChessClock& clock() { return display().clock(); }
  bool waitForPersonToMove() {
    return QTest::qWaitFor(
        [this] { return !game().engineToMove() && !game().searchInProgress() && !display().moveAnimationRunning(); },
        10000);
  }
  // Plays e2-e4 and waits for the engine's answer.
  void playOneMoveEach() {
    drag(E2, E4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().index() == 2; }, 10000));
    ASSERT_TRUE(waitForPersonToMove());
  }
  void step(Command command) {
    frame().run(command);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !display().moveAnimationRunning(); }, 5000));
  }
  // Whose clock runs: WHITE, BLACK, or -1 for none.
  int runningClock() { return clock().running() ? clock().current() : -1; }
};

// Only the clock of the side to move runs; none while Tarn's side waits for
// Tarn to be asked.
TEST_F(SteppingThroughTheGame, OnlyTheSideToMovesClockRuns) {
  playOneMoveEach();
  ASSERT_EQ(runningClock(), WHITE);
  const struct {
    const char* name;
    Command command;
    int index;
    int running;
  } steps[] = {
      {"Black's reply taken back: Tarn's side waits", Command::TakeBackLast, 1, -1},
      {"e4 taken back: White thinks", Command::TakeBackLast, 0, WHITE},
      {"e4 replayed", Command::ReplayLast, 1, -1},
      {"the reply replayed", Command::ReplayLast, 2, WHITE},
      {"all taken back", Command::TakeBackAll, 0, WHITE},
      {"all replayed", Command::ReplayAll, 2, WHITE},
  };
  for (const auto& [name, command, index, running] : steps) {
    step(command);
    EXPECT_EQ(game().gameLog().index(), index) << name;
    EXPECT_EQ(runningClock(), running) << name;
  }
}

// Going to the start and back to the end keeps each side's time.
TEST_F(SteppingThroughTheGame, StepsKeepTheClocksTotals) {
  QTest::qWait(60);
  playOneMoveEach();
  QTest::qWait(60);
  step(Command::TakeBackLast); // White's thinking time is charged
  step(Command::TakeBackLast);
  const std::uint32_t white = clock().total(WHITE), black = clock().total(BLACK);
  ASSERT_GT(white, 0u);

  step(Command::ReplayAll);
  step(Command::TakeBackAll);
  EXPECT_GE(clock().total(WHITE), white);
  EXPECT_GE(clock().total(BLACK), black);
  step(Command::ReplayAll);
  EXPECT_GE(clock().total(WHITE), white);
  EXPECT_GE(clock().total(BLACK), black);
  // The panel shows the totals, not zero.
  EXPECT_GE(clock().shownTime(WHITE), white);
}

// After the engine's move the panel and the status bar show its search; once
// the position changes any other way, they show nothing of it.
TEST_F(SteppingThroughTheGame, SearchFiguresGoWithTheirPosition) {
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"take back", [&] { frame().run(Command::TakeBackLast); }},
      {"take back all", [&] { frame().run(Command::TakeBackAll); }},
      {"new game", [&] { frame().run(Command::NewGame); }},
      {"a position pasted",
       [&] {
         QGuiApplication::clipboard()->setText(QStringLiteral("8/8/8/4k3/8/8/8/4K3 w - - 0 1"));
         frame().run(Command::Paste);
       }},
      {"a game opened", [&] { openGame("[Event \"e\"]\n\n1. d4 d5 *\n"); }},
  };
  const QString emptySearch = QStringLiteral("Depth 0 Score 0.00");
  frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    frame().run(Command::NewGame);
    playOneMoveEach();
    ASSERT_TRUE(frame().statusText().startsWith("Best line: "));
    ASSERT_FALSE(frame().view().panelLines().contains(emptySearch));
    change.change();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !display().moveAnimationRunning(); }, 5000));
    EXPECT_FALSE(frame().statusText().startsWith("Best line: ")) << frame().statusText().toStdString();
    EXPECT_TRUE(frame().view().panelLines().contains(emptySearch));
    EXPECT_FALSE(display().lineAnimationRunning());
  }
  EXPECT_TRUE(answers.unexpected.empty());
}

// TARN.LOG marks the book's moves "(book)"; a person's move has no figures.
TEST_F(SteppingThroughTheGame, TheLogMarksNoPersonsMoveAsBook) {
  playOneMoveEach();
  frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
  frame().run(Command::NewGame); // the last move's line is written before the next header
  std::ifstream file(folder.filePath(GameLogFile::FILE_NAME).toStdString());
  std::stringstream text;
  text << file.rdbuf();
  const std::string log = text.str();
  const std::size_t e4 = log.find("1. e4");
  ASSERT_NE(e4, std::string::npos) << log;
  const std::string line = log.substr(e4, log.find('\n', e4) - e4);
  EXPECT_EQ(line.find("(book)"), std::string::npos) << line;
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
