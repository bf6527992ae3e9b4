// The board as a screen reader finds it in the window: its name, a
// description of the position that follows the game, and the panel's lines
// as its children.

#include "ui/BoardView.h"
#include "ui/MoveListView.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTestFixture.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace tarn {
namespace {

class BoardAccessibility : public test::WindowTest {
protected:
  QAccessibleInterface* board() { return QAccessible::queryAccessibleInterface(&frame().view()); }
  QString description() { return board()->text(QAccessible::Description); }
  QStringList childNames() {
    QStringList names;
    for (int i = 0; i < board()->childCount(); ++i) names << board()->child(i)->text(QAccessible::Name);
    return names;
  }
};

TEST_F(BoardAccessibility, NameAndDescriptionFollowTheGame) {
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  ASSERT_NE(board(), nullptr);
  EXPECT_EQ(board()->text(QAccessible::Name), QStringLiteral("Board"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&frame().moveList())->text(QAccessible::Name),
            QStringLiteral("Move list"));
  EXPECT_EQ(description(),
            QStringLiteral("White to move. FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));

  drag(E2, E4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().index() == 2 && !game().searchInProgress(); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame().display().moveAnimationRunning(); }, 5000));
  const QString reply = QString::fromStdString(game().gameLog().record(1).text);
  EXPECT_TRUE(description().startsWith("White to move. Last move: 1 ... " + reply + ". FEN: "))
      << description().toStdString();
  // The FEN carries the game's counters: move 2, White to move.
  EXPECT_TRUE(description().endsWith(" w KQkq - 0 2") || description().endsWith(" 1 2")) << description().toStdString();

  // A check is said with the side to move.
  openGame("[Event \"c\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Qxf7+ *\n");
  EXPECT_TRUE(description().startsWith("Black to move, in check. Last move: 3 Qxf7+.")) << description().toStdString();
  EXPECT_TRUE(answers.unexpected.empty());
}

TEST_F(BoardAccessibility, ThePanelsLinesAreTheBoardsChildren) {
  state->settings.players[WHITE].name = "Anna";
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  const QStringList lines = frame().view().panelLines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(childNames(), lines);
  EXPECT_TRUE(lines.front().contains("Anna"));
  for (int i = 0; i < board()->childCount(); ++i) {
    QAccessibleInterface* line = board()->child(i);
    EXPECT_EQ(line->role(), QAccessible::StaticText);
    EXPECT_EQ(line->parent(), board());
    EXPECT_EQ(board()->indexOfChild(line), i);
  }

  // The lines read what the panel shows now.
  drag(E2, E4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().index() == 2 && !game().searchInProgress(); }, 10000));
  EXPECT_EQ(childNames(), frame().view().panelLines());
  EXPECT_TRUE(childNames().contains("1 ... " + QString::fromStdString(game().gameLog().record(1).text)));
}

} // namespace
} // namespace tarn
