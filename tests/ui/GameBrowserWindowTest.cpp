// The Select Game browser from the window: opening a file of several games,
// Cancel (also while the file is still read), File > Next game and Previous
// game through the browser's list, and the list kept for an unchanged file.

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "game/GameIndexCache.h"
#include "game/GameIndexer.h"
#include "game/PgnTag.h"
#include "platform/FileStamp.h"
#include "ui/GameBrowserDialog.h"
#include "ui/GameListModel.h"
#include "ui/MainFrame.h"
#include "ui/MoveListView.h"
#include "ui/WindowTestFixture.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarn {
namespace {

// How long a test waits for the browser's reading (a generated file of
// tens of thousands of games) to end.
constexpr int BROWSER_READ_WAIT_MS = 30000;

// Five games told apart by White, with their first moves, WhiteElo and event.
struct BrowserWindowGame {
  const char* white;
  int whiteElo;
  const char* event;
  const char* moves; // movetext
  std::vector<std::string> record;
};
const std::vector<BrowserWindowGame> BROWSER_WINDOW_GAMES = {
    {"Anand", 2700, "Club", "1. e4 e5", {"e2e4", "e7e5"}},
    {"Bareev", 2500, "Open", "1. d4 d5", {"d2d4", "d7d5"}},
    {"Chiburdanidze", 2600, "Club", "1. c4 c5", {"c2c4", "c7c5"}},
    {"Dreev", 2550, "Open", "1. Nf3 Nf6", {"g1f3", "g8f6"}},
    {"Euwe", 2650, "Club", "1. g3 g6", {"g2g3", "g7g6"}},
};

std::string browserWindowPgn() {
  std::string pgn;
  for (const BrowserWindowGame& g : BROWSER_WINDOW_GAMES)
    pgn += std::string("[Event \"") + g.event + "\"]\n[White \"" + g.white +
           "\"]\n[Black \"Black\"]\n[Result \"*\"]\n" + "[WhiteElo \"" + std::to_string(g.whiteElo) + "\"]\n\n" +
           g.moves + " *\n\n";
  return pgn;
}

// Games numbered from `first`, each about 100 bytes: 70,000 of them make a
// file of several megabytes, read by the browser while it is open, in more
// than one batch.
constexpr int BROWSER_GENERATED_GAMES = 70000;
// A file the browser is sure to be still reading when its first games show
// (about 70 MB): the first games are handed on after some milliseconds, and
// even a fast machine reads this for far longer.
constexpr int BROWSER_STILL_READING_GAMES = 700000;
std::string browserGeneratedGames(int count, int first = 0) {
  std::string pgn;
  pgn.reserve(std::size_t(count) * 110);
  for (int i = first; i < first + count; ++i)
    pgn += "[Event \"Generated\"]\n[White \"Player " + std::to_string(i) +
           "\"]\n[Black \"Other\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n\n";
  return pgn;
}

// A game of `plies` legal moves (fewer when one side has none left), each
// chosen from the legal ones by a fixed sequence: long enough that the move
// list scrolls.
std::string browserLongGame(const std::string& white, int plies, unsigned seed) {
  Position position;
  SetFromFen(position, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::string moves;
  for (int ply = 0; ply < plies; ++ply) {
    Move legal[MAX_MOVES];
    const int count = GenerateLegalMoves(position, legal);
    if (count == 0) break;
    seed = seed * 1103515245u + 12345u;
    const Move move = legal[(seed >> 16) % unsigned(count)];
    if (ply % 2 == 0) moves += std::to_string(ply / 2 + 1) + ". ";
    moves += MoveToSan(position, move) + " ";
    MakeMove(position, move);
  }
  return "[Event \"Long\"]\n[White \"" + white + "\"]\n[Black \"Black\"]\n[Result \"*\"]\n\n" + moves + "*\n\n";
}

void browserClickHeadingOf(GameBrowserDialog& dialog, GameColumn column) {
  QHeaderView* header = dialog.table()->horizontalHeader();
  const QPoint centre(header->sectionViewportPosition(int(column)) + header->sectionSize(int(column)) / 2,
                      header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

std::vector<std::uint32_t> browserRowsOf(const GameBrowserDialog& dialog) {
  return std::vector<std::uint32_t>(dialog.model()->rows().begin(), dialog.model()->rows().end());
}

class GameBrowserWindowTest : public test::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // No engine moves after a game is opened: the games stay as read.
    state->settings.players[WHITE].whoPlays = PlayerSettings::PERSON;
    state->settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
  }

  QString writeGames(const QString& name, const std::string& pgn) {
    const QString path = folder.filePath(name);
    std::ofstream(path.toStdString(), std::ios::binary) << pgn;
    return path;
  }
  std::string white() { return TagValue(game().gameLog().tags(), "White"); }
  int gameNumber() { return game().gameSource().gameNumber; }

  // Opens the file; the browser that comes up goes to `act`, which must close it.
  void openThroughBrowser(const QString& path, std::function<void(GameBrowserDialog&)> act) {
    bool browsed = false;
    answers.then([&](QDialog& dialog) {
      auto* browser = qobject_cast<GameBrowserDialog*>(&dialog);
      if (!browser) {
        ADD_FAILURE() << "not the browser: " << dialog.windowTitle().toStdString();
        dialog.reject();
        return;
      }
      browsed = true;
      EXPECT_EQ(browser->windowTitle(), QStringLiteral("Select Game"));
      act(*browser);
    });
    frame().openFile(path);
    EXPECT_TRUE(browsed) << "no browser for " << path.toStdString();
    answers.clear();
  }
  static bool waitForReadingEnd(GameBrowserDialog& browser) {
    return QTest::qWaitFor([&browser] { return !browser.reading(); }, BROWSER_READ_WAIT_MS);
  }
  static void ok(GameBrowserDialog& browser) { browser.buttons()->button(QDialogButtonBox::Ok)->click(); }
  static void cancel(GameBrowserDialog& browser) { browser.buttons()->button(QDialogButtonBox::Cancel)->click(); }
};

TEST_F(GameBrowserWindowTest, TheGameChosenInTheBrowserIsLoaded) {
  const QString path = writeGames("five.pgn", browserWindowPgn());
  int listed = 0;
  openThroughBrowser(path, [&](GameBrowserDialog& browser) {
    listed = browser.model()->rowCount();
    const QTableView* table = browser.table();
    const QPoint row = table->visualRect(browser.model()->index(2, int(GameColumn::WHITE_PLAYER))).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
    ok(browser);
  });
  EXPECT_EQ(listed, 5);
  EXPECT_EQ(white(), "Chiburdanidze");
  EXPECT_EQ(record(), BROWSER_WINDOW_GAMES[2].record);
  EXPECT_EQ(gameNumber(), 3);
  EXPECT_EQ(game().gameSource().gameCount, 5);
  EXPECT_TRUE(answers.unexpected.empty());
}

// Cancel leaves the game on the board as it was, whether the file's list was
// read before the browser opened (a small file) or is still being read.
TEST_F(GameBrowserWindowTest, CancelKeepsTheCurrentGame) {
  openGame("[Event \"Kept\"]\n[White \"Kept\"]\n\n1. a3 a6 2. h3 *\n");
  const std::vector<std::string> kept = record();
  ASSERT_EQ(kept, (std::vector<std::string>{"a2a3", "a7a6", "h2h3"}));
  ASSERT_EQ(white(), "Kept");

  struct Case {
    const char* name;
    QString path;
    std::function<void(GameBrowserDialog&)> act;
  };
  bool readingWhenCancelled = false;
  const Case cases[] = {
      {"a small file, listed at once", writeGames("five.pgn", browserWindowPgn()),
       [](GameBrowserDialog& browser) {
         EXPECT_FALSE(browser.reading());
         browser.table()->selectRow(3);
         cancel(browser);
       }},
      {"a large file, Escape", writeGames("large-escape.pgn", browserGeneratedGames(BROWSER_GENERATED_GAMES)),
       [](GameBrowserDialog& browser) {
         ASSERT_TRUE(waitForReadingEnd(browser));
         browser.table()->selectRow(3);
         QTest::keyClick(&browser, Qt::Key_Escape);
       }},
      {"a large file, still being read", writeGames("large.pgn", browserGeneratedGames(BROWSER_STILL_READING_GAMES)),
       [&readingWhenCancelled](GameBrowserDialog& browser) {
         // Cancel as soon as the first games are listed.
         ASSERT_TRUE(QTest::qWaitFor([&browser] { return browser.model()->rowCount() > 0; }, BROWSER_READ_WAIT_MS));
         readingWhenCancelled = browser.reading();
         browser.table()->selectRow(1);
         cancel(browser);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openThroughBrowser(c.path, c.act);
    EXPECT_EQ(record(), kept);
    EXPECT_EQ(white(), "Kept");
    EXPECT_EQ(std::filesystem::path(game().gameSource().path).filename(), "game.pgn");
  }
  EXPECT_TRUE(readingWhenCancelled) << "the whole file was read before Cancel";
  // A list read in part is never kept; the reading may have ended before the Cancel took effect.
  const std::filesystem::path large = folder.filePath("large.pgn").toStdString();
  if (const std::optional<FileStamp> stamp = stampOf(large)) {
    const std::optional<GameIndex> kept = LoadGameIndex(GameIndexCachePath(state->folder, large), large, *stamp);
    EXPECT_EQ(kept ? kept->size() : BROWSER_STILL_READING_GAMES, std::size_t(BROWSER_STILL_READING_GAMES));
  }
  EXPECT_TRUE(answers.unexpected.empty());
}

// A large file that turns out to hold one game opens it as a small one does,
// and one that holds none says so: the browser closes itself once the file is read.
TEST_F(GameBrowserWindowTest, ALargeFileOfOneGameOrNoneNeedsNoChoice) {
  const std::string longComment = "{" + std::string(std::size_t(3) << 19, 'x') + "}";
  const struct {
    const char* name;
    std::string pgn;
    const char* message; // the message box that follows, if any
  } cases[] = {
      {"one game", "[Event \"Only\"]\n[White \"Solo\"]\n\n1. e4 " + longComment + " e5 2. Nf3 *\n", nullptr},
      {"no game", longComment + "\n", "File "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = writeGames(QString("large-") + (c.message ? "none" : "one") + ".pgn", c.pgn);
    // The browser may come up for a moment while the file is read; it closes itself.
    answers.then([](QDialog& dialog) {
      EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, BROWSER_READ_WAIT_MS));
    });
    if (c.message) answers.thenPress(QMessageBox::Ok);
    frame().openFile(path);
    answers.clear();
    if (c.message) {
      ASSERT_EQ(answers.texts.size(), 1u);
      EXPECT_EQ(answers.texts.front().rfind(c.message, 0), 0u) << answers.texts.front();
    } else {
      EXPECT_EQ(white(), "Solo");
      EXPECT_EQ(record(), (std::vector<std::string>{"e2e4", "e7e5", "g1f3"}));
    }
    answers.texts.clear();
  }
  EXPECT_TRUE(answers.unexpected.empty());
}

// Next game and Previous game follow the list as the browser showed it when
// a game was chosen: its order and its filter. Opening the file again shows
// the same list with the current game selected.
TEST_F(GameBrowserWindowTest, NextAndPreviousGameFollowTheBrowsersOrderAndFilter) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(GameBrowserDialog&)> arrange;
    std::vector<std::uint32_t> list; // the games (from 0) listed
  };
  const Case cases[] = {
      {"file order", "order-file.pgn", [](GameBrowserDialog&) {}, {0, 1, 2, 3, 4}},
      {"WhiteElo, highest first",
       "order-elo.pgn",
       [](GameBrowserDialog& browser) {
         browserClickHeadingOf(browser, GameColumn::WHITE_ELO);
         browserClickHeadingOf(browser, GameColumn::WHITE_ELO);
       },
       {0, 4, 2, 3, 1}},
      {"the Open only",
       "order-open.pgn",
       [](GameBrowserDialog& browser) { QTest::keyClicks(browser.filterBox(), "open"); },
       {1, 3}},
      {"the Club by White, last first",
       "order-club.pgn",
       [](GameBrowserDialog& browser) {
         QTest::keyClicks(browser.filterBox(), "CLUB");
         browserClickHeadingOf(browser, GameColumn::WHITE_PLAYER);
         browserClickHeadingOf(browser, GameColumn::WHITE_PLAYER);
       },
       {4, 2, 0}},
  };
  const auto expectGame = [this](std::uint32_t game) {
    EXPECT_EQ(white(), BROWSER_WINDOW_GAMES[game].white);
    EXPECT_EQ(record(), BROWSER_WINDOW_GAMES[game].record);
    EXPECT_EQ(gameNumber(), int(game) + 1);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = writeGames(c.file, browserWindowPgn());
    std::vector<std::uint32_t> shown;
    openThroughBrowser(path, [&](GameBrowserDialog& browser) {
      c.arrange(browser);
      shown = browserRowsOf(browser);
      browser.table()->selectRow(0);
      ok(browser);
    });
    ASSERT_EQ(shown, c.list);
    expectGame(c.list.front());

    for (std::size_t i = 1; i < c.list.size(); ++i) {
      frame().run(Command::NextGame);
      expectGame(c.list[i]);
    }
    frame().run(Command::NextGame);
    EXPECT_EQ(frame().statusText(), QStringLiteral("This is the last game of the list."));
    expectGame(c.list.back());

    for (std::size_t i = c.list.size() - 1; i-- > 0;) {
      frame().run(Command::PreviousGame);
      expectGame(c.list[i]);
    }
    frame().run(Command::PreviousGame);
    EXPECT_EQ(frame().statusText(), QStringLiteral("This is the first game of the list."));
    expectGame(c.list.front());

    // The second game of the list, then the browser again: the same list, that game selected.
    if (c.list.size() > 1) frame().run(Command::NextGame);
    const std::uint32_t current = c.list[c.list.size() > 1 ? 1 : 0];
    std::optional<std::uint32_t> selected;
    openThroughBrowser(path, [&](GameBrowserDialog& browser) {
      shown = browserRowsOf(browser);
      selected = browser.selectedGame();
      cancel(browser);
    });
    EXPECT_EQ(shown, c.list);
    EXPECT_EQ(selected, std::optional<std::uint32_t>(current));
    expectGame(current);
  }
  EXPECT_TRUE(answers.unexpected.empty());
}

// A game opened through the browser, or by Next and Previous game, shows on
// the board at its last move: the move list scrolls to that move and marks it.
TEST_F(GameBrowserWindowTest, TheMoveListShowsTheMoveOnTheBoardOfAGameOpened) {
  const QString path = writeGames("long.pgn", browserLongGame("First", 110, 1) + browserLongGame("Second", 131, 2) +
                                                  browserLongGame("Third", 96, 3));
  frame().resize(900, 480);
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  MoveListView& list = frame().moveList();
  const auto expectLastMoveShown = [&](const char* white) {
    SCOPED_TRACE(white);
    ASSERT_EQ(this->white(), white);
    ASSERT_GT(game().gameLog().count(), 90);
    EXPECT_EQ(game().gameLog().index(), game().gameLog().count());
    QCoreApplication::processEvents();
    int currentRow = -1;
    int currentColumn = -1;
    for (int row = 0; row < int(list.rows().size()); ++row) {
      const MoveListRow& shown = list.rows()[std::size_t(row)];
      if (shown.white.state == MoveListCell::CURRENT) currentRow = row, currentColumn = 1;
      if (shown.black.state == MoveListCell::CURRENT) currentRow = row, currentColumn = 2;
    }
    ASSERT_GE(currentRow, 0) << "no move is marked";
    const MoveListRow& marked = list.rows()[std::size_t(currentRow)];
    EXPECT_EQ((currentColumn == 1 ? marked.white : marked.black).node, &game().gameLog().currentNode());
    const QRect cell = list.visualRect(list.model()->index(currentRow, currentColumn));
    EXPECT_TRUE(list.viewport()->rect().contains(cell))
        << "row " << currentRow << " of " << list.rowCount() << " at y " << cell.y() << ", the list "
        << list.viewport()->height() << " high";
  };
  openThroughBrowser(path, [&](GameBrowserDialog& browser) {
    browser.table()->selectRow(1);
    ok(browser);
  });
  expectLastMoveShown("Second");
  frame().run(Command::NextGame);
  expectLastMoveShown("Third");
  frame().run(Command::PreviousGame);
  frame().run(Command::PreviousGame);
  expectLastMoveShown("First");
  EXPECT_TRUE(answers.unexpected.empty());
}

// A file of more than a megabyte read whole is kept in the program's folder
// and listed from there while it is unchanged; once it changed, the kept
// list is refused and the file read again.
TEST_F(GameBrowserWindowTest, AnUnchangedFileIsListedFromItsKeptIndex) {
  const QString path = writeGames("kept.pgn", browserGeneratedGames(BROWSER_GENERATED_GAMES));
  const std::filesystem::path file = path.toStdString();
  ASSERT_GT(std::filesystem::file_size(file), std::uintmax_t(1) << 20);
  const std::filesystem::path cache = GameIndexCachePath(state->folder, file);
  ASSERT_FALSE(std::filesystem::exists(cache));

  // Opens the file (after another, so that the window's own list is not the
  // file's) and gives the count of games listed once the reading ended.
  const auto listedAfterOpening = [&] {
    openGame("[Event \"Other\"]\n\n1. e4 *\n");
    int listed = -1;
    openThroughBrowser(path, [&](GameBrowserDialog& browser) {
      EXPECT_TRUE(waitForReadingEnd(browser));
      listed = browser.model()->rowCount();
      cancel(browser);
    });
    return listed;
  };

  EXPECT_EQ(listedAfterOpening(), BROWSER_GENERATED_GAMES);
  ASSERT_TRUE(std::filesystem::exists(cache)) << "the list read whole is kept";
  const std::optional<FileStamp> stamp = stampOf(file);
  ASSERT_TRUE(stamp);
  ASSERT_TRUE(LoadGameIndex(cache, file, *stamp));

  // A kept index of other games, for the file as it is: listed as it is, not read again.
  ASSERT_TRUE(SaveGameIndex(cache, file, *stamp, IndexGames(browserWindowPgn())));
  EXPECT_EQ(listedAfterOpening(), int(BROWSER_WINDOW_GAMES.size()));

  // One game more in the file: the kept index is refused.
  std::ofstream(file, std::ios::binary | std::ios::app) << browserGeneratedGames(1, BROWSER_GENERATED_GAMES);
  EXPECT_EQ(listedAfterOpening(), BROWSER_GENERATED_GAMES + 1);
  const std::optional<FileStamp> changed = stampOf(file);
  ASSERT_TRUE(changed);
  const std::optional<GameIndex> rekept = LoadGameIndex(cache, file, *changed);
  ASSERT_TRUE(rekept) << "the new reading is kept in its place";
  EXPECT_EQ(rekept->size(), std::size_t(BROWSER_GENERATED_GAMES + 1));
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
