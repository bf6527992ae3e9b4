#include "ui/MainFrame.h"

#include "app/StartUp.h"
#include "board/Fen.h"
#include "board/Tables.h"
#include "ui/BoardDrawer.h"
#include "ui/BoardView.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTestFixture.h"

#include <QFile>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace tarn {
namespace {

// The window's frame: menus, status bar, file commands, and a game through the board.
class MainFrameTest : public test::WindowTest {
protected:
  std::string fen() { return WriteFen(game().position(), false); }

  // Runs the window's event loop until the condition holds (at most ten seconds).
  bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }
  bool waitForPersonToMove() {
    return waitFor([this] {
      return !game().engineToMove() && !game().searchInProgress() && !frame().display().moveAnimationRunning();
    });
  }

  // Drags a piece on the main board from one square to another, as a person would.
  void drag(int from, int to) {
    BoardView& view = frame().view();
    const BoardDrawer& board = view.mainDrawer();
    const QPoint start = board.squareRect(from).center(), end = board.squareRect(to).center();
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    QTest::mouseMove(&view, (start + end) / 2);
    QTest::mouseMove(&view, end);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, end);
  }

  QString writeFile(const QString& name, const std::string& contents) {
    const QString path = folder.filePath(name);
    std::ofstream(path.toStdString(), std::ios::binary) << contents;
    return path;
  }
};

TEST_F(MainFrameTest, MenusShowEveryCommandWithItsShortcutPromptAndState) {
  struct Expected {
    const char* menu;
    const char* path; // the item, with its submenu first
    const char* shortcut;
    const char* prompt;
    bool enabled;
  };
  const Expected expected[] = {
      {"&File", "&New game", "Ctrl+N", "Start a new game", true},
      {"&File", "&Open game...", "Ctrl+O", "Open an existing game from disk", true},
      {"&File", "&Save game", "Ctrl+S", "Save the current game to disk", true},
      {"&File", "Save game &As...", "Ctrl+Shift+S", "Save the current game to a new file", true},
      {"&File", "E&xit", "", "Quit the application", true},
      {"Edit", "Copy &FEN", "Ctrl+C", "Copy the position to the clipboard as FEN", true},
      {"Edit", "Copy P&GN", "Ctrl+Shift+C", "Copy the whole game to the clipboard as PGN", true},
      {"Edit", "&Paste", "Ctrl+V", "Set up a position or load a game from the clipboard", true},
      {"Play", "Select players...", "Ctrl+P", "Choose who plays black and white players", true},
      {"Play", "Take back move/Last", "Ctrl+T", "Take back the last move made", true},
      {"Play", "Take back move/All", "", "Take back all the moves made", true},
      {"Play", "Replay move/Last", "Ctrl+R", "Replay the last move taken back", true},
      {"Play", "Replay move/All", "", "Replay all the moves taken back", true},
      {"Play", "Tarn to move", "Ctrl+M", "Tell tarn to make a move", true},
      {"Play", "Switch sides", "Ctrl+W", "Switch black and white players", true},
      {"Play", "Resign", "", "Give the game up for the side to move", true},
      {"Play", "Offer draw", "", "Offer Tarn a draw", true},
      {"Play", "Claim draw", "", "Claim a draw by threefold repetition or the fifty-move rule", false},
      {"Analysis", "&Analyse", "Ctrl+Shift+A",
       "Let the engine analyse the position on the board without end; both sides are yours meanwhile", true},
      {"Analysis", "Lines/&3", "", "Show the engine's three best lines", true},
      {"Analysis", "Show A&rrows", "", "Draw the first move of each analysis line on the board, the best one boldest",
       true},
      {"View", "E&valuation Bar", "", "Show beside the board, while analysing, a bar of who is better", true},
      {"View", "&Status Bar", "", "Show or hide the status bar", true},
      {"View", "&Move List", "", "Show or hide the list of the game's moves", true},
      {"Settings", "Visual...", "Alt+V", "Browse/edit visual settings", true},
      {"Settings", "Chess engine...", "Alt+E", "Browse/edit chess engine settings", true},
      {"Clock", "Pause", "", "Pause the clocks for some time, select pause again to resume clocks", true},
      {"Clock", "Restart", "", "Reset the clocks back to time zero", true},
      {"&Help", "&About tarn...", "", "Display program information, version number and copyright", true},
  };
  QStringList titles;
  for (QAction* menu : frame().menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, QStringList({"&File", "Edit", "Play", "Analysis", "View", "Settings", "Clock", "&Help"}));

  // Finds an item by its menu and its path of texts.
  auto find = [this](const QString& menuTitle, const QStringList& path) -> QAction* {
    for (QAction* menuAction : frame().menuBar()->actions()) {
      if (menuAction->text() != menuTitle) continue;
      QMenu* menu = menuAction->menu();
      for (int i = 0; menu && i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* item : menu->actions())
          if (item->text() == path[i]) found = item;
        if (!found) return nullptr;
        if (i + 1 == path.size()) return found;
        menu = found->menu();
      }
    }
    return nullptr;
  };
  for (const Expected& item : expected) {
    SCOPED_TRACE(item.path);
    QAction* action = find(item.menu, QString(item.path).split('/'));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut().toString(), QString(item.shortcut));
    EXPECT_EQ(action->statusTip(), QString(item.prompt));
    EXPECT_EQ(action->isEnabled(), item.enabled);
  }
  EXPECT_EQ(frame().windowTitle(), "Tarn 3.0");
}

// The message pane keeps its text while a menu prompt is shown over it, and shows it again afterwards.
TEST_F(MainFrameTest, StatusPaneShowsReadyAndKeepsItsTextUnderMenuPrompts) {
  EXPECT_EQ(frame().statusText(), "Ready");
  frame().controller().display().setStatusText("Best line: e4 e5");
  QAction* newGame = frame().action(Command::NewGame);
  frame().statusBar()->showMessage(newGame->statusTip());
  EXPECT_EQ(frame().statusBar()->currentMessage(), "Start a new game");
  frame().statusBar()->clearMessage();
  EXPECT_EQ(frame().statusText(), "Best line: e4 e5");

  frame().run(Command::StatusBar);
  EXPECT_TRUE(frame().statusBar()->isHidden());
  frame().run(Command::StatusBar);
  EXPECT_FALSE(frame().statusBar()->isHidden());
}

// Closing keeps the inside of the window, not its frame, and the next window
// opens with that inside: the window keeps its size from start to start
// whatever frame the window manager adds.
TEST_F(MainFrameTest, ClosingStoresTheRectangleTheNextWindowOpensWith) {
  state->settings.setWindowRect({0, 0, 0, 0});
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  const QRect inside(40, 30, 700, 500);
  frame().setGeometry(inside);
  ASSERT_EQ(frame().geometry(), inside);
  for (int start = 1; start <= 3; ++start) {
    frame().close();
    const WindowRect stored = state->settings.getWindowRect();
    EXPECT_EQ(QRect(stored.x, stored.y, stored.width, stored.height), inside) << "start " << start;
    frame_.reset();
    frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    EXPECT_EQ(frame().geometry(), inside) << "start " << start;
  }
}

// A maximized window keeps the rectangle it had before, to open with it next time.
TEST_F(MainFrameTest, AMaximizedWindowStoresItsNormalRectangle) {
  const QRect inside(60, 50, 640, 480);
  state->settings.setWindowRect({inside.x(), inside.y(), inside.width(), inside.height()});
  frame().showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  ASSERT_TRUE(waitFor([&] { return frame().geometry() != inside; })) << "the platform does not maximize";
  frame().close();
  const WindowRect stored = state->settings.getWindowRect();
  EXPECT_EQ(QRect(stored.x, stored.y, stored.width, stored.height), inside);
}

// A person plays three moves by dragging; the engine answers each at depth 1.
TEST_F(MainFrameTest, ShortGameAgainstTheEngineThroughTheBoard) {
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  const std::pair<int, int> moves[] = {{E2, E4}, {G1, F3}, {F1, C4}};
  int plies = 0;
  for (auto [from, to] : moves) {
    if (!game().position().board[from]) break; // the engine's replies took the piece's way
    drag(from, to);
    plies += 2;
    ASSERT_TRUE(waitFor([&] { return game().gameLog().index() == plies; }) && waitForPersonToMove())
        << "after the drag to " << to;
    EXPECT_EQ(WriteFen(frame().view().shownPosition(), false), fen());
  }
  EXPECT_EQ(game().gameLog().record(0).text, "e4");
  EXPECT_EQ(frame().statusText().left(11), "Best line: ");
  EXPECT_TRUE(answers.unexpected.empty());
}

// A search that ends while "Save changes to the game?" is open waits until the box is answered.
TEST_F(MainFrameTest, SearchCompletionWaitsForAnOpenDialog) {
  drag(E2, E4); // the engine starts its reply at once
  ASSERT_EQ(game().gameLog().count(), 1);
  ASSERT_TRUE(game().searchInProgress());
  int pliesWhileOpen = -1;
  answers.then([&](QDialog& box) {
    // Long enough for a search of one ply to end and post its move.
    QTest::qWait(500);
    pliesWhileOpen = game().gameLog().count();
    qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Cancel)->click();
  });
  frame().run(Command::NewGame);
  EXPECT_EQ(pliesWhileOpen, 1);
  ASSERT_TRUE(waitForPersonToMove());
  EXPECT_EQ(game().gameLog().count(), 2); // the engine's reply, after the box closed
}

TEST_F(MainFrameTest, SavesAndOpensGamesThroughTheChosenPaths) {
  drag(E2, E4);
  ASSERT_TRUE(waitForPersonToMove());
  const std::string played = fen();
  const QString pgn = folder.filePath("game.pgn"), position = folder.filePath("position.fen");
  frame().chooseSavePath = [&] { return pgn; };
  frame().run(Command::SaveGame);
  frame().chooseSavePath = [&] { return position; };
  frame().run(Command::SaveGameAs); // Save would write game.pgn again
  ASSERT_TRUE(QFile::exists(pgn));
  ASSERT_TRUE(QFile::exists(position));

  frame().run(Command::NewGame); // the game is saved: nothing to ask
  EXPECT_EQ(game().gameLog().count(), 0);

  frame().chooseOpenPath = [&] { return pgn; };
  frame().run(Command::OpenGame);
  EXPECT_EQ(fen(), played);
  EXPECT_EQ(game().gameLog().count(), 2);
  EXPECT_EQ(WriteFen(frame().view().shownPosition(), false), played);

  frame().chooseOpenPath = [] { return QString(); }; // cancelled: nothing changes
  frame().run(Command::OpenGame);
  EXPECT_EQ(fen(), played);

  ASSERT_TRUE(frame().openFile(position));
  EXPECT_EQ(fen(), played);
  EXPECT_EQ(game().gameLog().count(), 0);

  // The recent files, newest first, open again from the menu.
  ASSERT_EQ(frame().recentFileActions().size(), 2);
  EXPECT_EQ(frame().recentFileActions()[0]->data().toString(), position);
  EXPECT_EQ(frame().recentFileActions()[1]->data().toString(), pgn);
  frame().recentFileActions()[1]->trigger();
  EXPECT_EQ(game().gameLog().count(), 2);
  EXPECT_EQ(frame().recentFileActions()[0]->data().toString(), pgn);
  EXPECT_TRUE(answers.unexpected.empty());
}

// Files that are not games give their message and leave the current game as it was.
// (A game with an illegal move loads the moves before it.)
TEST_F(MainFrameTest, BadFilesKeepTheCurrentGame) {
  drag(E2, E4);
  ASSERT_TRUE(waitForPersonToMove());
  const std::string played = fen();
  struct Case {
    const char* name;
    QString path;
    const char* message; // the start of the first message shown
  };
  std::string huge;
  for (int i = 0; i < 20000; ++i)
    huge += "[Event \"E" + std::to_string(i) + "\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. e4 e5 2. Nf3 *\n\n";
  const Case cases[] = {
      {"not a game", writeFile("notes.txt", "shopping list"), "Unknown file type."},
      {"a picture named .pgn", writeFile("picture.pgn", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), "File "},
      {"a position file without a position", writeFile("empty.fen", "not a position\n"), "File "},
      {"a missing file", folder.filePath("missing.pgn"), "Can't open file \""},
      {"a folder", folder.path() + "/sub.pgn", "Can't open file \""},
      {"many games, the choice cancelled", writeFile("huge.pgn", huge), nullptr},
  };
  QDir(folder.path()).mkdir("sub.pgn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.texts.clear();
    if (c.message) {
      // A file may give several messages; each is answered.
      for (int i = 0; i < 20; ++i) answers.thenPress(QMessageBox::Ok);
    } else {
      answers.then([](QDialog& dialog) { dialog.reject(); }); // Select Game: Cancel
    }
    frame().openFile(c.path);
    if (c.message) {
      ASSERT_FALSE(answers.texts.empty());
      EXPECT_EQ(answers.texts.front().rfind(c.message, 0), 0u) << answers.texts.front();
    }
    answers.clear();
    EXPECT_EQ(fen(), played);
  }
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
