// Edit > Copy FEN, Copy PGN and Paste: the game through the clipboard.

#include "ui/GameClipboard.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "ui/GameBrowserDialog.h"
#include "ui/GameListModel.h"
#include "ui/MainFrame.h"

#include "ui/WindowTestFixture.h"
#include <QTableView>

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace tarn {
namespace {

// The window, the game and the queued dialog answers come from WindowTest; this class adds the
// position as FEN, a silent new game and the clipboard.
class EditCommandsTest : public test::WindowTest {
protected:
  std::string fen() { return game().positionFen(); }
  void newGame() {
    // Answers the save question in advance, so that starting a new game opens no dialog. The
    // answer stays set for the commands that follow.
    frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
    frame().run(Command::NewGame);
  }
  // There is one clipboard for the whole application, so its text outlives a test; each test puts
  // its own text there before it pastes.
  QClipboard& clipboard() { return *QGuiApplication::clipboard(); }
};

TEST_F(EditCommandsTest, CopiedGamesAndPositionsComeBackThroughPaste) {
  struct Case {
    const char* name;
    const char* pgn;
    Command copy;
  };
  const Case cases[] = {
      {"a game, as PGN", "[Event \"t\"]\n\n1. e4 c5 2. Nf3 d6 3. d4 cxd4 1/2-1/2\n", Command::CopyPgn},
      {"a game from its own position, as PGN",
       "[Event \"t\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 Kd7 2. e5 *\n",
       Command::CopyPgn},
      {"a position, as FEN", "[Event \"t\"]\n\n1. d4 Nf6 2. c4 *\n", Command::CopyFen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newGame();
    openGame(c.pgn);
    // Position and record now differ. In the last case the position is the one after 1. d4 Nf6,
    // while the record still holds 2. c4.
    frame().run(Command::TakeBackLast); // a taken-back move stays in the copied record
    const std::string copiedFen = fen();
    const std::vector<std::string> copiedRecord = record();
    const std::string result = game().gameLog().LastResult();
    frame().run(c.copy);
    const std::string text = clipboard().text().toStdString();

    newGame();
    // Proves that the old game is gone, so what is found after Paste can only come from the
    // clipboard.
    ASSERT_EQ(game().gameLog().count(), 0);
    frame().run(Command::Paste);
    // A FEN holds one position and no moves, so the log must stay empty. The PGN cases must bring
    // back the moves and the result as well.
    if (c.copy == Command::CopyFen) {
      EXPECT_EQ(text, copiedFen);
      EXPECT_EQ(fen(), copiedFen);
      EXPECT_EQ(game().gameLog().count(), 0);
    } else {
      // A game read from a file keeps its own tags.
      EXPECT_EQ(text.rfind("[Event \"t\"]\n", 0), 0u) << text;
      // The source text has no White tag, and copying must not add one.
      EXPECT_EQ(text.find("[White \""), std::string::npos) << text;
      // Pasting replays the whole record, as opening a game does.
      EXPECT_EQ(record(), copiedRecord);
      // The index is at the end of the record: the first case was copied with five of its six
      // half-moves played, and after Paste all six are.
      EXPECT_EQ(game().gameLog().index(), int(copiedRecord.size()));
      EXPECT_EQ(game().gameLog().LastResult(), result);
    }
  }
  EXPECT_TRUE(answers.unexpected.empty());
}

TEST_F(EditCommandsTest, RefusedTextKeepsTheGameAndSaysWhy) {
  openGame("[Event \"t\"]\n\n1. e4 e5 2. Nf3 *\n");
  const std::string before = fen();
  const std::vector<std::string> moves = record();
  struct Case {
    const char* text;
    const char* message;
  };
  // The wording follows the shape of the text: empty or ordinary text is refused as a game, while
  // text laid out like a FEN is refused as a position, here because both kings are absent.
  const Case cases[] = {
      {"", "The clipboard does not contain a valid pgn game."},
      {"shopping list", "The clipboard does not contain a valid pgn game."},
      {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w - - 0 1", // no kings
       "The clipboard does not contain a valid fen position description."},
  };
  for (const Case& c : cases) {
    clipboard().setText(QString::fromUtf8(c.text));
    // Cleared for each case, so that the comparison below sees the message of this case alone.
    answers.texts.clear();
    // Queued before the command runs, because the message box has to be answered while Paste is
    // still at work.
    answers.thenPress(QMessageBox::Ok);
    frame().run(Command::Paste);
    EXPECT_EQ(answers.texts, std::vector<std::string>{c.message}) << c.text;
    EXPECT_EQ(fen(), before) << c.text;
    EXPECT_EQ(record(), moves) << c.text;
  }
  EXPECT_TRUE(answers.unexpected.empty());
}

// Several games in the text: Select Game lists them; Cancel keeps the game.
TEST_F(EditCommandsTest, PastedTextWithSeveralGamesGoesThroughSelectGame) {
  clipboard().setText("[Event \"One\"]\n\n1. e4 *\n\n[Event \"Two\"]\n\n1. d4 d5 *\n");
  // Set inside the handler; if the dialog never opens it stays 0 and the check after Paste fails.
  int listed = 0;
  answers.then([&listed](QDialog& dialog) {
    auto* select = qobject_cast<GameBrowserDialog*>(&dialog);
    ASSERT_NE(select, nullptr);
    listed = select->model()->rowCount();
    // Rows count from 0, so this picks the second game, whose moves are d4 d5.
    select->table()->selectRow(1);
    dialog.accept();
  });
  frame().run(Command::Paste);
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(record(), (std::vector<std::string>{"d2d4", "d7d5"}));

  // The clipboard still holds both games, so the list opens again; this time the game already on
  // the board must survive.
  answers.then([](QDialog& dialog) { dialog.reject(); });
  frame().run(Command::Paste);
  EXPECT_EQ(record(), (std::vector<std::string>{"d2d4", "d7d5"}));
  EXPECT_TRUE(answers.unexpected.empty());
}

// The shortcuts of the Edit menu reach their commands.
TEST_F(EditCommandsTest, CtrlCCopiesTheFenAndCtrlVPastesIt) {
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  frame().activateWindow();
  // Qt gives shortcuts only to an active window, so the keys must wait until the window has the
  // focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
  openGame("[Event \"t\"]\n\n1. e4 e5 *\n");
  const std::string played = fen();
  // The key goes to the native window, not straight to a widget or command, so the menu's shortcut
  // has to catch it.
  QTest::keyClick(frame().windowHandle(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard().text().toStdString(), played);
  clipboard().setText("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  QTest::keyClick(frame().windowHandle(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(fen(), "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
}

} // namespace
} // namespace tarn
