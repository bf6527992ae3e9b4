// The move list beside the board: its rows and note rows, clicks and keys
// that go to a move of the tree through the controller, the context menu's
// commands, and the View option that shows or hides it.

#include "ui/MoveListView.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "game/PgnReader.h"
#include "ui/BoardDrawer.h"
#include "ui/BoardView.h"
#include "ui/MainFrame.h"
#include "ui/MoveListActions.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTestFixture.h"

#include <QAccessible>
#include <QDockWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tarn {
namespace {

// Ten plies of a Ruy Lopez.
constexpr const char* GAME = "[Event \"t\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *\n";
constexpr int GAME_PLIES = 10;

// A comment before the game, a variation of Black's third move with one of
// its own inside, and a marked move with a comment.
constexpr const char* TREE = "[Event \"t\"]\n\n{Before the game} 1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 "
                             "(3... Nf6 4. d3 {a comment} (4. Nc3) 4... Be7) 4. c3!? {the quiet line} Nf6 *\n";
constexpr int TREE_PLIES = 8;
const std::vector<std::string> TREE_ROWS = {
    "Before the game", "1. e4 e5",       "2. Nf3 Nc6", "3. Bc4 Bc5", "(3... Nf6 4. d3 {a comment} (4. Nc3) 4... Be7)",
    "4. c3!? ",        "the quiet line", "4. .. Nf6*",
};
// The positions after 3... Nf6 4. d3 Be7, and after 4. c3 of the game.
constexpr const char* VARIATION_FEN = "r1bqk2r/ppppbppp/2n2n2/4p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq -";
constexpr const char* AFTER_C3_FEN = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R b KQkq -";

// The rows as text: a move row as "1. e4 e5" with "*" after the current move,
// "~" after a taken-back one and "_" after one off the line ("..": an empty
// cell); a note row as its plain text.
std::vector<std::string> describe(const std::vector<MoveListRow>& rows) {
  auto cellText = [](const MoveListCell& cell) {
    switch (cell.state) {
    case MoveListCell::EMPTY_CELL: return std::string("..");
    case MoveListCell::CURRENT: return cell.text + "*";
    case MoveListCell::TAKEN_BACK: return cell.text + "~";
    case MoveListCell::OFF_LINE: return cell.text + "_";
    case MoveListCell::PLAYED: break;
    }
    return cell.text;
  };
  std::vector<std::string> lines;
  for (const MoveListRow& row : rows) {
    if (row.kind == MoveListRow::NOTE) {
      lines.push_back(noteText(row));
      continue;
    }
    lines.push_back(std::to_string(row.number) + ". " + cellText(row.white) + " " +
                    (row.black.state == MoveListCell::EMPTY_CELL ? "" : cellText(row.black)));
  }
  return lines;
}

// The moves of the note rows with their states, as "4... Be7*" (markers as in describe).
std::vector<std::string> noteMoves(const std::vector<MoveListRow>& rows) {
  std::vector<std::string> moves;
  for (const MoveListRow& row : rows)
    for (const MoveListNotePart& part : row.note) {
      if (part.kind != MoveListNotePart::MOVE) continue;
      const char* marker = part.state == MoveListCell::CURRENT      ? "*"
                           : part.state == MoveListCell::TAKEN_BACK ? "~"
                           : part.state == MoveListCell::OFF_LINE   ? "_"
                                                                    : "";
      moves.push_back(part.text + marker);
    }
  return moves;
}

// The move of the tree at that ply with that notation (first found).
const GameNode* findMove(const GameNode& from, int ply, const std::string& san) {
  if (from.ply() == ply && from.record.text == san) return &from;
  for (const auto& child : from.children)
    if (const GameNode* found = findMove(*child, ply, san)) return found;
  return nullptr;
}

GameLog readGame(const std::string& pgn) {
  GameLog log;
  Position position;
  std::istringstream in(pgn);
  PgnMessages messages;
  EXPECT_TRUE(LoadPgnGame(position, in, log, 0, messages));
  return log;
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
      {"Black moves first at move 41",
       "4k3/8/8/8/8/8/4P3/4K3 b - - 0 41",
       {"e8d7", "e2e4", "d7d6"},
       0,
       {"41. .. Kd7", "42. e4 Kd6*"}},
      {"no moves", nullptr, {}, 0, {}},
  };
  for (const Case& c : cases) {
    Position position;
    if (c.fen) {
      ASSERT_TRUE(SetFromFen(position, c.fen));
    }
    GameLog log;
    log.setStart(position.sideToMove, c.fen ? ReadFenCounters(c.fen) : FenCounters());
    for (const char* text : c.moves) {
      const Move move = ParseEngineMove(position, text);
      log.AppendMove(position, move, MoveToSan(position, move), nullptr, false);
      MakeMove(position, move);
    }
    for (int i = 0; i < c.takenBack; ++i) log.StepBack();
    EXPECT_EQ(describe(moveListRows(log)), c.expected) << c.name;
  }
}

// Comments and variations go in note rows after their move, numbered as a game file numbers them.
TEST(MoveListRows, CommentsAndVariationsInNoteRows) {
  struct Case {
    const char* name;
    std::string pgn;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"nested variations and comments", TREE, TREE_ROWS},
      {"a variation of White's move, numbered again after its comment",
       "[Event \"t\"]\n\n1. e4 (1. d4 {closed} d5 2. c4) (1. c4) 1... e5 2. Nf3 *\n",
       {"1. e4 ", "(1. d4 {closed} 1... d5 2. c4) (1. c4)", "1. .. e5", "2. Nf3* "}},
      {"a game from move 41 with Black to move",
       "[Event \"t\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 41\"]\n\n"
       "41... Kd7 (41... Kf7 42. e4 Ke6) 42. e4 {the pawn goes} Kd6 *\n",
       {"41. .. Kd7", "(41... Kf7 42. e4 Ke6)", "42. e4 ", "the pawn goes", "42. .. Kd6*"}},
      {"marks on the game's moves and in variations",
       "[Event \"t\"]\n\n1. e4! e5?! (1... c5!! 2. Nf3?) 2. Qh5?? *\n",
       {"1. e4! e5?!", "(1... c5!! 2. Nf3?)", "2. Qh5??* "}},
      {"arrows and circles of a comment show on the board, not in the list",
       "[Event \"t\"]\n\n1. e4 {[%cal Ge2e4] strong} e5 {[%csl Rd5]} 2. Nf3 *\n",
       {"1. e4 ", "strong", "1. .. e5", "2. Nf3* "}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(moveListRows(readGame(c.pgn))), c.expected) << c.name;
}

// Moves on the board are played, the line's others taken back, the rest off the line, wherever they stand.
TEST(MoveListRows, MovesOfVariationsFollowTheLine) {
  GameLog log = readGame(TREE);
  const GameNode* d3 = findMove(log.root(), 7, "d3");
  ASSERT_TRUE(d3);
  while (log.index() > 5) log.StepBack();
  ASSERT_TRUE(log.SelectLine(*d3));
  log.StepForward();
  log.StepForward();
  // The game's moves after the branching point are off the line, not taken back.
  EXPECT_EQ(describe(moveListRows(log)),
            (std::vector<std::string>{"Before the game", "1. e4 e5", "2. Nf3 Nc6", "3. Bc4 Bc5_",
                                      "(3... Nf6 4. d3 {a comment} (4. Nc3) 4... Be7)", "4. c3!?_ ", "the quiet line",
                                      "4. .. Nf6_"}));
  EXPECT_EQ(noteMoves(moveListRows(log)), (std::vector<std::string>{"3... Nf6", "4. d3*", "4. Nc3_", "4... Be7~"}));
}

class MoveListTest : public test::WindowTest {
protected:
  std::string fen() { return WriteFen(game().position(), false); }
  const GameNode& move(int ply, const std::string& san) {
    const GameNode* found = findMove(game().gameLog().root(), ply, san);
    EXPECT_TRUE(found) << san << " at ply " << ply;
    return found ? *found : game().gameLog().root();
  }
  // The move of the game's line that leaves movesAfter moves on the board.
  const GameNode& lineMove(int movesAfter) { return game().gameLog().node(movesAfter - 1); }
  void click(const GameNode& node) {
    MoveListView& list = frame().moveList();
    const QRect shown = list.moveRect(node);
    ASSERT_FALSE(shown.isEmpty()) << node.record.text << " is not in the list";
    ASSERT_EQ(list.moveAt(shown.center()), &node);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, shown.center());
  }
  void click(int movesAfter) { click(lineMove(movesAfter)); }
  bool animationEnded() {
    return QTest::qWaitFor([this] { return !frame().display().moveAnimationRunning(); }, 5000);
  }
  std::vector<std::string> rows() { return describe(frame().moveList().rows()); }
  // Runs a command of the move's context menu, as choosing it in the menu would.
  void runCommand(const GameNode& node, const QString& text) {
    std::unique_ptr<QMenu> menu = frame().moveList().moveMenu(node);
    for (QAction* action : menu->actions())
      if (action->text() == text) {
        ASSERT_TRUE(action->isEnabled()) << text.toStdString();
        action->trigger();
        return;
      }
    FAIL() << "no command " << text.toStdString();
  }
  // The texts of the menu's items, "[x] " before a checked one and "(off) " before a disabled one.
  std::vector<std::string> menuItems(const GameNode& node) {
    std::vector<std::string> items;
    const std::unique_ptr<QMenu> menu = frame().moveList().moveMenu(node);
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        items.push_back("--");
        continue;
      }
      items.push_back(std::string(action->isChecked() ? "[x] " : "") + (action->isEnabled() ? "" : "(off) ") +
                      action->text().toStdString());
    }
    return items;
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

// A click on a move of a variation puts its position on the board and the line through it; the keys then step along
// that line.
TEST_F(MoveListTest, ClickingAVariationMoveGoesThereAndTheLineFollows) {
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  openGame(TREE);
  ASSERT_EQ(rows(), TREE_ROWS);

  click(move(8, "Be7"));
  EXPECT_EQ(fen(), VARIATION_FEN);
  EXPECT_EQ(WriteFen(frame().view().shownPosition(), false), fen());
  EXPECT_EQ(game().gameLog().index(), 8);
  EXPECT_EQ(state->history.Count(), 8);
  EXPECT_EQ(game().gameLog().node(5).record.text, "Nf6");
  EXPECT_EQ(rows()[3], "3. Bc4 Bc5_");
  EXPECT_EQ(noteMoves(frame().moveList().rows()),
            (std::vector<std::string>{"3... Nf6", "4. d3", "4. Nc3_", "4... Be7*"}));

  frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
  QTest::keyClick(frame().windowHandle(), Qt::Key_Home);
  EXPECT_EQ(game().gameLog().index(), 0);
  QTest::keyClick(frame().windowHandle(), Qt::Key_End);
  EXPECT_EQ(fen(), VARIATION_FEN);

  // Back to the game's own line, one move shorter.
  click(move(7, "c3"));
  EXPECT_EQ(fen(), AFTER_C3_FEN);
  EXPECT_EQ(game().gameLog().index(), 7);
  EXPECT_EQ(game().gameLog().node(5).record.text, "Bc5");
  EXPECT_EQ(rows()[3], "3. Bc4 Bc5");
  EXPECT_EQ(rows()[5], "4. c3!?* ");
  EXPECT_FALSE(game().gameLog().hasUnsavedChanges());
  EXPECT_TRUE(answers.unexpected.empty());
}

// A screen reader reads a note row as its plain text.
TEST_F(MoveListTest, NoteRowsReadAsTheirText) {
  openGame(TREE);
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&frame().moveList());
  ASSERT_TRUE(table && table->tableInterface());
  for (const int row : {0, 4}) {
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, 0);
    ASSERT_TRUE(cell) << row;
    EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), TREE_ROWS[std::size_t(row)]);
  }
}

TEST_F(MoveListTest, TheMenuOffersTheVariationCommandsOnlyInVariations) {
  openGame(TREE);
  const std::vector<std::string> onTheGame = {"(off) Promote variation",
                                              "(off) Make main line",
                                              "(off) Delete variation",
                                              "Delete moves from here",
                                              "Comment...",
                                              "--",
                                              "! Good move",
                                              "? Mistake",
                                              "!! Brilliant move",
                                              "?? Blunder",
                                              "!? Interesting move",
                                              "?! Dubious move"};
  EXPECT_EQ(menuItems(move(1, "e4")), onTheGame);
  const std::vector<std::string> inAVariation = menuItems(move(7, "Nc3"));
  EXPECT_EQ(std::vector<std::string>(inAVariation.begin(), inAVariation.begin() + 3),
            (std::vector<std::string>{"Promote variation", "Make main line", "Delete variation"}));
  EXPECT_EQ(menuItems(move(7, "c3"))[10], "[x] !? Interesting move");
}

// Each command changes the tree as it says, the list shows it at once and the game counts as changed.
TEST_F(MoveListTest, MenuCommandsEditTheTree) {
  struct Case {
    const char* command;
    int ply;
    const char* san;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Promote variation",
       8,
       "Be7",
       {"Before the game", "1. e4 e5", "2. Nf3 Nc6", "3. Bc4 Nf6_", "(3... Bc5 4. c3!? {the quiet line} 4... Nf6)",
        "4. d3_ ", "{a comment} (4. Nc3)", "4. .. Be7_"}},
      {"Make main line",
       7,
       "Nc3",
       {"Before the game", "1. e4 e5", "2. Nf3 Nc6", "3. Bc4 Nf6_", "(3... Bc5 4. c3!? {the quiet line} 4... Nf6)",
        "4. Nc3_ ", "(4. d3 {a comment} 4... Be7)"}},
      {"Delete variation",
       7,
       "Nc3",
       {"Before the game", "1. e4 e5", "2. Nf3 Nc6", "3. Bc4 Bc5", "(3... Nf6 4. d3 {a comment} 4... Be7)", "4. c3!? ",
        "the quiet line", "4. .. Nf6*"}},
      {"Delete variation",
       8,
       "Be7",
       {"Before the game", "1. e4 e5", "2. Nf3 Nc6", "3. Bc4 Bc5", "4. c3!? ", "the quiet line", "4. .. Nf6*"}},
      {"Delete moves from here",
       7,
       "d3",
       {"Before the game", "1. e4 e5", "2. Nf3 Nc6", "3. Bc4 Bc5", "(3... Nf6 4. Nc3)", "4. c3!? ", "the quiet line",
        "4. .. Nf6*"}},
  };
  for (const Case& c : cases) {
    openGame(TREE);
    ASSERT_FALSE(game().gameLog().hasUnsavedChanges());
    runCommand(move(c.ply, c.san), c.command);
    EXPECT_EQ(rows(), c.expected) << c.command << " on " << c.san;
    EXPECT_TRUE(game().gameLog().hasUnsavedChanges()) << c.command;
    EXPECT_EQ(game().gameLog().index(), TREE_PLIES) << c.command; // nothing on the board was touched
  }
}

// A deletion that reaches the board's moves first goes back to the position before the deleted part.
TEST_F(MoveListTest, DeletingMovesOnTheBoardGoesBackFirst) {
  openGame(TREE);
  runCommand(move(8, "Nf6"), "Delete moves from here");
  EXPECT_EQ(fen(), AFTER_C3_FEN);
  EXPECT_EQ(WriteFen(frame().view().shownPosition(), false), fen());
  EXPECT_EQ(game().gameLog().count(), 7);
  EXPECT_EQ(state->history.Count(), 7);
  EXPECT_EQ(rows().back(), "the quiet line");
  EXPECT_EQ(rows()[5], "4. c3!?* ");

  // On the variation's last move, deleting the variation goes back to where it branched off.
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  click(move(8, "Be7"));
  ASSERT_EQ(fen(), VARIATION_FEN);
  runCommand(move(7, "d3"), "Delete variation");
  EXPECT_EQ(game().gameLog().index(), 5);
  EXPECT_EQ(state->history.Count(), 5);
  EXPECT_EQ(fen(), "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Before the game", "1. e4 e5", "2. Nf3 Nc6", "3. Bc4* Bc5~", "4. c3!?~ ",
                                              "the quiet line"}));
}

TEST_F(MoveListTest, MarksToggleFromTheMenu) {
  openGame(TREE);
  runCommand(move(1, "e4"), "?? Blunder");
  EXPECT_EQ(rows()[1], "1. e4?? e5");
  EXPECT_EQ(menuItems(move(1, "e4"))[9], "[x] ?? Blunder");
  runCommand(move(1, "e4"), "?? Blunder"); // the checked mark goes
  EXPECT_EQ(rows()[1], "1. e4 e5");
  runCommand(move(7, "c3"), "! Good move"); // another mark replaces the one there
  EXPECT_EQ(rows()[5], "4. c3! ");
  runCommand(move(7, "Nc3"), "?! Dubious move");
  EXPECT_EQ(rows()[4], "(3... Nf6 4. d3 {a comment} (4. Nc3?!) 4... Be7)");
  EXPECT_TRUE(game().gameLog().hasUnsavedChanges());
}

// The comment dialog shows the move's comment; OK keeps the text typed (without braces), Cancel changes nothing.
TEST_F(MoveListTest, TheCommentDialogEditsTheCommentAfterTheMove) {
  openGame(TREE);
  std::string shown;
  QString accessibleName;
  auto typeComment = [&](const QString& text, bool accept) {
    return [&, text, accept](QDialog& dialog) {
      auto* edit = dialog.findChild<QPlainTextEdit*>();
      ASSERT_TRUE(edit);
      shown = dialog.windowTitle().toStdString() + ": " + edit->toPlainText().toStdString();
      accessibleName = QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name);
      edit->setPlainText(text);
      accept ? dialog.accept() : dialog.reject();
    };
  };
  answers.then(typeComment("not kept", false));
  runCommand(move(7, "d3"), "Comment...");
  EXPECT_EQ(shown, "Comment: a comment");
  EXPECT_EQ(accessibleName, "Comment");
  EXPECT_FALSE(game().gameLog().hasUnsavedChanges());

  answers.then(typeComment("opens {the} centre", true));
  runCommand(move(1, "e4"), "Comment...");
  EXPECT_EQ(shown, "Comment: ");
  const std::vector<std::string> shownRows = rows();
  EXPECT_EQ(std::vector<std::string>(shownRows.begin() + 1, shownRows.begin() + 4),
            (std::vector<std::string>{"1. e4 ", "opens {the) centre", "1. .. e5"}));
  EXPECT_TRUE(game().gameLog().hasUnsavedChanges());
  EXPECT_TRUE(answers.unexpected.empty());
  EXPECT_EQ(commentText("a } b }"), "a ) b )");

  // The arrows drawn on the board are not the person's to type: they stay.
  openGame("[Event \"t\"]\n\n1. e4 {[%cal Ge2e4] strong} e5 *\n");
  answers.then(typeComment("weak", true));
  runCommand(move(1, "e4"), "Comment...");
  EXPECT_EQ(shown, "Comment: strong");
  EXPECT_EQ(move(1, "e4").comment, "[%cal Ge2e4] weak");
}

// A move played where the game goes on differently starts a variation; the game's moves stay.
TEST_F(MoveListTest, AMoveEnteredEarlierInTheGameStartsAVariation) {
  state->settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  openGame(GAME);
  click(4);
  ASSERT_TRUE(animationEnded());
  drag(D2, D4);
  ASSERT_EQ(game().gameLog().index(), 5);
  EXPECT_EQ(rows(), (std::vector<std::string>{"1. e4 e5", "2. Nf3 Nc6", "3. Bb5_ ", "(3. d4)", "3. .. a6_",
                                              "4. Ba4_ Nf6_", "5. O-O_ Be7_"}));
  EXPECT_EQ(noteMoves(frame().moveList().rows()), std::vector<std::string>{"3. d4*"});
  ASSERT_TRUE(animationEnded());

  click(move(9, "O-O"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"1. e4 e5", "2. Nf3 Nc6", "3. Bb5 ", "(3. d4)", "3. .. a6", "4. Ba4 Nf6",
                                              "5. O-O* Be7~"}));
  EXPECT_EQ(noteMoves(frame().moveList().rows()), std::vector<std::string>{"3. d4_"});
}

} // namespace
} // namespace tarn
