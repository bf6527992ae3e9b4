// The move list beside the board: its rows, clicks and keys that go to a
// move through the controller, and the View option that shows or hides it.

#include "ui/MoveListView.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "ui/BoardView.h"
#include "ui/MainFrame.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTestFixture.h"

#include <QDockWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace tarn {
namespace {

// Ten plies of a Ruy Lopez.
constexpr const char* GAME = "[Event \"t\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *\n";
constexpr int GAME_PLIES = 10;

// The cell texts and states of the rows, as "1. e4 e5" with "*" after the
// current move and "~" after a taken-back one.
std::vector<std::string> describe(const std::vector<MoveListRow>& rows) {
  auto cellText = [](const MoveListCell& cell) {
    if (cell.state == MoveListCell::EMPTY_CELL) return std::string("..");
    return cell.text + (cell.state == MoveListCell::CURRENT ? "*" : cell.state == MoveListCell::TAKEN_BACK ? "~" : "");
  };
  std::vector<std::string> lines;
  for (const MoveListRow& row : rows)
    lines.push_back(std::to_string(row.number) + ". " + cellText(row.white) + " " +
                    (row.black.state == MoveListCell::EMPTY_CELL && row.black.text.empty() ? "" : cellText(row.black)));
  return lines;
}

TEST(MoveListRows, NumberedPairsWithTheCurrentAndTakenBackMovesMarked) {
  struct Case {
    const char* name;
    const char* fen;
    std::vector<const char*> moves;
    int takenBack;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the whole game on the board", nullptr, {"e2e4", "e7e5", "g1f3"}, 0, {"1. e4 e5", "2. Nf3* "}},
      {"two moves taken back", nullptr, {"e2e4", "e7e5", "g1f3"}, 2, {"1. e4* e5~", "2. Nf3~ "}},
      {"all taken back", nullptr, {"e2e4", "e7e5"}, 2, {"1. e4~ e5~"}},
      {"Black moves first",
       "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1",
       {"e8d7", "e2e4", "d7d6"},
       1,
       {"1. .. Kd7", "2. e4* Kd6~"}},
      {"no moves", nullptr, {}, 0, {}},
  };
  for (const Case& c : cases) {
    Position position;
    if (c.fen) {
      ASSERT_TRUE(SetFromFen(position, c.fen));
    }
    const int firstMover = position.sideToMove;
    GameLog log;
    for (const char* text : c.moves) {
      const Move move = ParseEngineMove(position, text);
      log.AppendMove(position, move, MoveToSan(position, move), nullptr, false);
      MakeMove(position, move);
    }
    for (int i = 0; i < c.takenBack; ++i) log.StepBack();
    EXPECT_EQ(describe(moveListRows(log, firstMover)), c.expected) << c.name;
    EXPECT_EQ(firstMoverOf(position.sideToMove, int(c.moves.size())), firstMover) << c.name;
  }
}

class MoveListTest : public test::WindowTest {
protected:
  std::string fen() { return WriteFen(game().position(), false); }
  void click(int movesAfter) {
    MoveListView& list = frame().moveList();
    const QRect cell = list.moveRect(movesAfter);
    ASSERT_FALSE(cell.isEmpty()) << "move " << movesAfter << " is not in the list";
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
  }
  bool animationEnded() {
    return QTest::qWaitFor([this] { return !frame().display().moveAnimationRunning(); }, 5000);
  }
};

TEST_F(MoveListTest, ClickingAMoveGoesThereAndReplayingGivesTheSameGame) {
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  openGame(GAME);
  const std::string finalFen = fen();
  const std::vector<std::string> moves = record();
  ASSERT_EQ(int(moves.size()), GAME_PLIES);
  EXPECT_EQ(describe(frame().moveList().rows()).back(), "5. O-O Be7*");

  // Back to White's third move: the record keeps every move, the board and the history hold three.
  click(5);
  EXPECT_EQ(game().gameLog().index(), 5);
  EXPECT_EQ(record(), moves);
  EXPECT_EQ(state->history.Count(), 5);
  EXPECT_EQ(fen(), "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -");
  EXPECT_EQ(WriteFen(frame().view().shownPosition(), false), fen());
  EXPECT_EQ(describe(frame().moveList().rows())[2], "3. Bb5* a6~");
  EXPECT_EQ(game().moveText(), "Bb5");

  // One move forward slides; a jump does not.
  click(6);
  EXPECT_EQ(game().gameLog().index(), 6);
  EXPECT_TRUE(frame().display().moveAnimationRunning());
  click(2);
  EXPECT_EQ(game().gameLog().index(), 2);
  EXPECT_FALSE(frame().display().moveAnimationRunning());

  // Replaying everything gives the same game.
  click(GAME_PLIES);
  EXPECT_EQ(game().gameLog().index(), GAME_PLIES);
  EXPECT_EQ(record(), moves);
  EXPECT_EQ(fen(), finalFen);
  EXPECT_EQ(state->history.Count(), GAME_PLIES);
  EXPECT_EQ(describe(frame().moveList().rows()).back(), "5. O-O Be7*");
  EXPECT_TRUE(answers.unexpected.empty());
}

TEST_F(MoveListTest, KeysStepBackForwardToTheStartAndToTheEnd) {
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  openGame(GAME);
  frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
  struct Step {
    Qt::Key key;
    int movesOnBoard;
  };
  const Step steps[] = {
      {Qt::Key_Left, 9},  {Qt::Key_Left, 8}, // a second press while the first still slides counts too
      {Qt::Key_Right, 9}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0},   // nothing before the start
      {Qt::Key_Right, 1}, {Qt::Key_End, 10}, {Qt::Key_Right, 10}, // nothing after the end
      {Qt::Key_Home, 0},  {Qt::Key_End, 10},
  };
  const std::vector<std::string> moves = record();
  const std::string finalFen = fen();
  for (const Step& step : steps) {
    QTest::keyClick(frame().windowHandle(), step.key);
    EXPECT_EQ(game().gameLog().index(), step.movesOnBoard) << QKeySequence(step.key).toString().toStdString();
    EXPECT_EQ(state->history.Count(), step.movesOnBoard);
  }
  EXPECT_EQ(record(), moves);
  EXPECT_EQ(fen(), finalFen);
}

// While the engine thinks on its move, going back stops its search and no move of it is played.
TEST_F(MoveListTest, GoingBackStopsTheEnginesSearch) {
  PlayerSettings slow = test::engineAtDepth(1);
  slow.searchMode = PlayerSettings::EXACT_TIME;
  slow.timeLimit = 60 * 100; // a minute: it only ends when stopped
  state->settings.players[BLACK] = slow;
  openGame("[Event \"t\"]\n\n1. e4 e5 2. Nf3 *\n");
  frame().run(Command::TarnToMove);
  ASSERT_TRUE(game().searchInProgress());
  click(1);
  EXPECT_EQ(game().gameLog().index(), 1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !game().searchInProgress(); }, 10000));
  QTest::qWait(100); // a move posted by the stopped search would show up now
  EXPECT_EQ(game().gameLog().count(), 3);
  EXPECT_EQ(game().gameLog().index(), 1);
}

TEST_F(MoveListTest, TheViewOptionShowsOrHidesTheListAndIsKeptInTheProfile) {
  QAction* option = frame().action(Command::MoveList);
  ASSERT_TRUE(option->isCheckable());
  EXPECT_TRUE(option->isChecked());
  EXPECT_FALSE(frame().moveListDock()->isHidden());

  frame().run(Command::MoveList);
  EXPECT_FALSE(option->isChecked());
  EXPECT_TRUE(frame().moveListDock()->isHidden());
  EXPECT_EQ(state->preferences.showMoveList, 0);

  // Shut-down writes the preference to the profile; the next start reads it back.
  state->preferences.save(profile);
  state->preferences = ProfilePreferences::load(profile);
  frame_.reset();
  EXPECT_TRUE(frame().moveListDock()->isHidden());
  EXPECT_FALSE(frame().action(Command::MoveList)->isChecked());
  frame().run(Command::MoveList);
  EXPECT_FALSE(frame().moveListDock()->isHidden());
  EXPECT_EQ(state->preferences.showMoveList, 1);
}

// The move just played is marked, moves taken back are greyed, and both follow the game as it goes.
TEST_F(MoveListTest, TheListFollowsMovesTakeBacksAndANewGame) {
  openGame(GAME);
  frame().run(Command::TakeBackLast);
  ASSERT_TRUE(animationEnded());
  const MoveListView& list = frame().moveList();
  const QTableWidgetItem* current = list.item(4, 1);
  const QTableWidgetItem* takenBack = list.item(4, 2);
  EXPECT_EQ(current->text(), "O-O");
  EXPECT_TRUE(current->font().bold());
  EXPECT_EQ(takenBack->text(), "Be7");
  EXPECT_FALSE(takenBack->font().bold());
  EXPECT_EQ(takenBack->foreground().color(), list.palette().color(QPalette::Disabled, QPalette::Text));

  answers.thenPress(QMessageBox::Yes); // "Lose current game?"
  frame().run(Command::NewGame);
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
