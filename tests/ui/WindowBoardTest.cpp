// The board in the window: View > Flip Board and View > Highlights with what
// they keep, the game's last move marked, a click-click move, and Play > Hint.

#include "ui/MainFrame.h"

#include "board/Fen.h"
#include "board/Notation.h"
#include "game/GameRules.h"
#include "ui/BoardView.h"
#include "ui/HintSearch.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTestFixture.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace tarn {
namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// A hint searched this deep comes quickly and does not depend on the machine's speed.
constexpr HintLimits TEST_HINT{0, 3};
// This is an upper bound, not a delay: qWaitFor returns as soon as its condition holds, so only a
// failing test takes the full 20 seconds.
constexpr int WAIT_MS = 20000;

// The helpers reach the board through frame(), which makes the window on first use, so a test that
// changes settings must do so before calling any of them.
class WindowBoardTest : public test::WindowTest {
protected:
  BoardView& view() { return frame().view(); }
  QPoint centre(int square) { return view().mainDrawer().squareRect(square).center(); }
  // Hides the base fixture's drag. The only move event goes to the midpoint, so the target square
  // is first reached by the release.
  void drag(int from, int to) {
    QTest::mousePress(&view(), Qt::LeftButton, {}, centre(from));
    QTest::mouseMove(&view(), (centre(from) + centre(to)) / 2);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, centre(to));
  }
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before openFile reads it.
  bool openPosition(const char* fen) {
    const QString path = folder.filePath("position.fen");
    std::ofstream(path.toStdString()) << fen << "\n";
    return frame().openFile(path);
  }
  std::string fen() { return WriteFen(game().position(), false); }
  // Says nothing about how many moves were played, so tests that need the engine's reply also wait
  // for a log count of 2.
  bool settled() { return !frame().display().moveAnimationRunning() && !game().searchInProgress(); }
  // Asks for a hint and waits for its arrow.
  bool hintShown() {
    frame().hintSearch().setLimits(TEST_HINT);
    frame().run(Command::Hint);
    // Gives false on a timeout, so callers have to assert the result before they read the hint.
    return QTest::qWaitFor([&] { return !view().hint().isNull(); }, WAIT_MS);
  }
};

TEST_F(WindowBoardTest, FlipBoardTurnsBothBoardsAndIsKeptAsTheSetting) {
  for (const int whiteOnBottom : {1, 0}) {
    SCOPED_TRACE(whiteOnBottom ? "White at the bottom" : "Black at the bottom");
    // The old window has to go before the setting changes, because the next frame() call builds a
    // new one from the state.
    frame_.reset();
    state->settings.whiteOnBottom = whiteOnBottom;
    QAction* flip = frame().action(Command::FlipBoard);
    ASSERT_NE(flip, nullptr);
    EXPECT_TRUE(flip->isCheckable());
    EXPECT_EQ(flip->shortcut().toString(), "Ctrl+F");
    // Starting with White at the bottom, the item is expected unchecked, checked, unchecked; with
    // Black there, the reverse. The command also runs after the last check, which is harmless
    // because the next pass sets the setting afresh.
    for (const bool turned : {whiteOnBottom == 0, whiteOnBottom != 0, whiteOnBottom == 0}) {
      EXPECT_EQ(flip->isChecked(), turned);
      EXPECT_EQ(state->settings.whiteOnBottom, turned ? 0 : 1);
      EXPECT_EQ(view().mainDrawer().whiteOnBottom(), !turned);
      EXPECT_EQ(view().smallDrawer().whiteOnBottom(), !turned);
      frame().run(Command::FlipBoard);
    }
  }
}

TEST_F(WindowBoardTest, HighlightsAreOnByDefaultAndKeptInTheProfile) {
  QAction* highlights = frame().action(Command::Highlights);
  ASSERT_NE(highlights, nullptr);
  EXPECT_TRUE(highlights->isCheckable());
  EXPECT_TRUE(highlights->isChecked());
  EXPECT_TRUE(view().showsHighlights());

  frame().run(Command::Highlights);
  EXPECT_FALSE(highlights->isChecked());
  EXPECT_FALSE(view().showsHighlights());
  EXPECT_EQ(state->preferences.showHighlights, 0);

  // The next window opens as the person left it.
  frame_.reset();
  // The action is fetched again because the earlier pointer was the old window's; the state
  // outlived that window and carries the choice over.
  EXPECT_FALSE(frame().action(Command::Highlights)->isChecked());
  EXPECT_FALSE(view().showsHighlights());
}

// The marks show the game's last move: the engine's reply, and after a take-back the move before.
TEST_F(WindowBoardTest, TheLastMoveMarkedIsTheGames) {
  drag(E2, E4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().count() == 2 && settled(); }, WAIT_MS));
  const Move reply = game().lastMove();
  EXPECT_EQ(view().marks().lastFrom, reply.from);
  EXPECT_EQ(view().marks().lastTo, reply.to);

  // Takes back one ply, the engine's reply, so e2-e4 becomes the last move again.
  frame().run(Command::TakeBackLast);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, WAIT_MS));
  EXPECT_EQ(view().marks().lastFrom, E2);
  EXPECT_EQ(view().marks().lastTo, E4);
  EXPECT_TRUE(answers.unexpected.empty());
}

TEST_F(WindowBoardTest, AClickThenAClickPlaysTheMove) {
  QTest::mouseClick(&view(), Qt::LeftButton, {}, centre(G1));
  QTest::mouseClick(&view(), Qt::LeftButton, {}, centre(F3));
  // At least one, not exactly one, since the engine may already have replied; the assertion also
  // guards record(0) below.
  ASSERT_GE(game().gameLog().count(), 1);
  EXPECT_EQ(game().gameLog().record(0).text, "Nf3");
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, WAIT_MS));
}

// The hint is an arrow and a line in the status bar; the game does not move,
// and the game's own searcher is left alone.
TEST_F(WindowBoardTest, AHintShowsAnArrowAndPlaysNothing) {
  EXPECT_EQ(frame().action(Command::Hint)->shortcut().toString(), "Ctrl+H");
  // Taken before the hint is asked for, as the baseline for both picture comparisons at the end.
  const QImage before = view().grab().toImage();
  frame().hintSearch().setLimits(TEST_HINT);
  frame().run(Command::Hint);
  // Read before the wait below runs the event loop, while the search's result has yet to be shown.
  EXPECT_EQ(frame().statusText(), "Hint: thinking...");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view().hint().isNull(); }, WAIT_MS));

  const Move hint = view().hint();
  const Position start;
  EXPECT_TRUE(IsLegalMove(start, hint.from, hint.to));
  EXPECT_EQ(frame().statusText().toStdString(), "Hint: " + MoveToSan(start, hint));
  EXPECT_EQ(game().gameLog().count(), 0);
  EXPECT_EQ(fen(), WriteFen(start, false));
  EXPECT_EQ(game().searchesStarted(), 0);

  // The arrow's shaft crosses the middle between the two squares.
  const QPoint middle = (centre(hint.from) + centre(hint.to)) / 2;
  EXPECT_NE(view().grab().toImage().pixel(middle), before.pixel(middle));
  view().clearHint();
  // The whole picture is compared, so clearing the hint may not leave even one pixel of the arrow
  // behind.
  EXPECT_EQ(view().grab().toImage(), before);
}

TEST_F(WindowBoardTest, TheHintStaysWhenTheBoardTurnsAndGoesWithAMove) {
  ASSERT_TRUE(hintShown());
  const Move hint = view().hint();
  const QString hintText = frame().statusText();
  frame().run(Command::FlipBoard);
  EXPECT_EQ(view().hint(), hint);
  EXPECT_EQ(frame().statusText(), hintText);

  drag(E2, E4);
  // Checked with no wait after the release: the person's own move removes the hint, not the
  // engine's reply.
  EXPECT_TRUE(view().hint().isNull());
  EXPECT_FALSE(frame().statusText().startsWith("Hint"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().count() == 2 && settled(); }, WAIT_MS));
  EXPECT_TRUE(view().hint().isNull());
}

// There is no wait between the command and the drag, so the move comes before any arrow is seen.
// The checks are repeated after the reply to catch a late result that would still draw its arrow
// or write its line.
TEST_F(WindowBoardTest, AHintStillThinkingIsDroppedByAMove) {
  frame().hintSearch().setLimits(TEST_HINT);
  frame().run(Command::Hint);
  drag(E2, E4);
  EXPECT_FALSE(frame().statusText().startsWith("Hint"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().count() == 2 && settled(); }, WAIT_MS));
  EXPECT_TRUE(view().hint().isNull());
  EXPECT_FALSE(frame().statusText().startsWith("Hint"));
}

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
struct NoHintCase {
  const char* name;
  const char* fen;
  const char* status;
};

class WindowNoHint : public WindowBoardTest, public ::testing::WithParamInterface<NoHintCase> {};

TEST_P(WindowNoHint, TheCommandSaysWhyAndDoesNothing) {
  const NoHintCase& c = GetParam();
  ASSERT_TRUE(openPosition(c.fen));
  const std::string before = fen();
  frame().hintSearch().setLimits(TEST_HINT);
  frame().run(Command::Hint);
  EXPECT_EQ(frame().statusText(), c.status);
  // Checked straight after the command, so a search that was started and then dropped later would
  // fail here.
  EXPECT_FALSE(frame().hintSearch().running());
  EXPECT_TRUE(view().hint().isNull());
  EXPECT_EQ(fen(), before);
  EXPECT_EQ(game().searchesStarted(), 0);
  EXPECT_TRUE(answers.unexpected.empty());
}

// The engine plays Black, so Black to move is its turn. In the second case the rook on d1 checks
// along the first rank and the king is shut in by its own pawns. In the stalemate Black is also to
// move, so the finished game has to be reported ahead of the engine's turn.
INSTANTIATE_TEST_SUITE_P(
    WindowBoard, WindowNoHint,
    ::testing::Values(NoHintCase{"TheEnginesTurn", "4k3/8/8/8/8/8/8/4K2R b K - 0 1", "No hint: it is Tarn's move"},
                      NoHintCase{"ThePersonIsMated", "6k1/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", "No hint: the game is over"},
                      NoHintCase{"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "No hint: the game is over"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
