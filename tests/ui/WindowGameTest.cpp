#include "ui/MainFrame.h"

#include "app/StartUp.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/Notation.h"
#include "board/Tables.h"
#include "ui/BoardDrawer.h"
#include "ui/BoardView.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTestFixture.h"

#include <QTemporaryDir>

#include <QTest>
#include <fstream>

#include <gtest/gtest.h>

namespace tarn {
namespace {

// The game as it goes in the window: clocks, the search's lines, the animations.
class WindowGameTest : public test::WindowTest {
protected:
  WindowDisplay& display() { return frame().display(); }
  const GameController& game() { return frame().controller(); }

  // A best line from the game position, as the search reports it.
  SearchStats bestLine(const std::vector<std::string>& moves) {
    SearchStats stats;
    Position position = game().position();
    for (std::size_t i = 0; i < moves.size(); ++i) {
      stats.best_line[i] = ParseEngineMove(position, moves[i]);
      stats.appendMoveText(MoveToSan(position, stats.best_line[i]).c_str());
      MakeMove(position, stats.best_line[i]);
    }
    stats.best_line[moves.size()] = NO_MOVE;
    stats.depth = 3;
    stats.num_nodes = 1234;
    return stats;
  }
};

// Pause belongs to a game being played: it stops whichever clock runs, and a
// game read, only looked at, has none to stop.
TEST_F(WindowGameTest, ThePauseItemFollowsTheClocks) {
  state->settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
  QAction* pause = frame().action(Command::ClockPause);
  struct Step {
    const char* name;
    std::function<void()> act;
    bool running, checked, enabled;
  };
  const Step steps[] = {
      {"a new game: no clock before the first move", [] {}, false, false, true},
      {"each side has moved: White's clock runs",
       [&] {
         drag(E2, E4);
         drag(E7, E5);
       },
       true, false, true},
      {"paused", [&] { frame().run(Command::ClockPause); }, false, true, true},
      {"resumed", [&] { frame().run(Command::ClockPause); }, true, false, true},
      {"a game read is looked at: no clock, nothing to pause", [&] { openGame("1. d4 d5 *\n"); }, false, false, false},
      {"Pause does nothing there", [&] { frame().run(Command::ClockPause); }, false, false, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(display().clock().running(), step.running) << step.name;
    EXPECT_EQ(pause->isChecked(), step.checked) << step.name;
    EXPECT_EQ(pause->isEnabled(), step.enabled) << step.name;
  }
}

// A new line restarts the small board unless its first three characters are the last line's.
// The engine's best line in the status bar belongs to the position it was
// found in: taking the moves back or stepping back to the start makes it go.
TEST_F(WindowGameTest, TheStatusBarsBestLineGoesWhenThePositionChanges) {
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"Take back all", [this] { frame().run(Command::TakeBackAll); }},
      {"Home", [this] { QTest::keyClick(&frame(), Qt::Key_Home); }},
  };
  frame().show();
  for (const auto& c : changes) {
    ASSERT_EQ(game().gameLog().index(), 0) << c.name;
    ASSERT_TRUE(frame().playTypedMove("e4")) << c.name;
    // The engine's reply, once it has slid (the commands wait for the slide).
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return game().gameLog().index() == 2 && !display().moveAnimationRunning(); }, 10000))
        << c.name;
    ASSERT_TRUE(frame().statusText().startsWith("Best line: ")) << c.name;
    c.change();
    EXPECT_EQ(frame().statusText(), QStringLiteral("Ready")) << c.name;
  }
}

TEST_F(WindowGameTest, ANewBestLineRestartsTheSmallBoardUnlessItBeginsTheSame) {
  const Animator& line = display().lineAnimator();
  display().showBestLine(bestLine({"e2e4", "e7e5", "g1f3"}));
  EXPECT_TRUE(line.running());
  EXPECT_EQ(frame().statusText(), "Best line: e4 e5 Nf3 ");
  display().showBestLine(bestLine({"e2e4", "c7c5"}));
  EXPECT_FALSE(line.animation().hasPending()) << "e4 c5 begins as e4 e5 did";
  display().showBestLine(bestLine({"d2d4", "d7d5"}));
  EXPECT_TRUE(line.animation().hasPending());
  display().stopLineAnimation(0);
  EXPECT_FALSE(line.running());
}

// A take-back slides the piece home; the board then shows the captured piece again.
TEST_F(WindowGameTest, TakingBackACaptureSlidesBackAndRestoresThePiece) {
  const QString path = folder.filePath("capture.pgn");
  std::ofstream(path.toStdString()) << "[Event \"t\"]\n\n1. b3 e6 2. Bb2 Qe7 3. Bxg7 *\n";
  ASSERT_TRUE(frame().openFile(path));
  frame().run(Command::TakeBackLast);
  ASSERT_TRUE(display().moveAnimationRunning());
  const MoveAnimation& slide = display().moveAnimator().animation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return slide.carrying(); }, 5000));
  EXPECT_EQ(slide.carriedPiece(), makePiece(WHITE, BISHOP));
  EXPECT_EQ(slide.squares()[G7], EMPTY); // the bishop has left, the pawn not yet back
  ASSERT_TRUE(QTest::qWaitFor([&] { return !display().moveAnimationRunning(); }, 5000));
  EXPECT_EQ(slide.squares()[G7], makePiece(BLACK, PAWN));
  EXPECT_EQ(slide.squares()[B2], makePiece(WHITE, BISHOP));
  EXPECT_EQ(frame().view().shownPosition().board[G7], makePiece(BLACK, PAWN));
}

// While a move slides on the main board, presses on it are ignored.
TEST_F(WindowGameTest, PressesDuringTheMoveAnimationAreIgnored) {
  Position position = game().position();
  display().startMoveAnimation(position, ParseEngineMove(position, "g1f3"), true);
  ASSERT_TRUE(display().moveAnimationRunning());
  BoardView& view = frame().view();
  const QPoint from = view.mainDrawer().squareRect(E2).center(), to = view.mainDrawer().squareRect(E4).center();
  QTest::mousePress(&view, Qt::LeftButton, {}, from);
  QTest::mouseMove(&view, to);
  QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
  EXPECT_EQ(game().gameLog().count(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !display().moveAnimationRunning(); }, 5000));
}

// The engine plays both sides: each move slides, the next search waits for it, the clocks follow the game.
TEST_F(WindowGameTest, SixPliesOfEngineAgainstEngineWithRealTimers) {
  state->settings.players[WHITE] = test::engineAtDepth(1);
  state->settings.bestLineAnimation = 1;
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  int slides = 0;
  bool wasRunning = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const bool running = display().moveAnimationRunning();
    if (running && !wasRunning) ++slides;
    wasRunning = running;
  });
  watch.start(5);
  frame().run(Command::TarnToMove);
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().count() >= 6; }, 30000));
  watch.stop();
  EXPECT_GE(slides, 5); // each move slides before the next one is searched
  EXPECT_EQ(frame().statusText().left(11), "Best line: ");
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
