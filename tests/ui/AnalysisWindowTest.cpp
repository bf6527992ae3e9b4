// Analysis > Analyse in the window: the pane's lines, the evaluation bar and
// the arrows follow the board and never show a line of another position; a
// click on a move of a line plays the line up to it; the players come back
// when the analysis ends; the choices are kept in the profile.

#include "WindowTestFixture.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "game/Analyser.h"
#include "game/AnalysisLine.h"
#include "game/GameRules.h"
#include "ui/AnalysisPane.h"
#include "ui/EvaluationBar.h"
#include "ui/WindowDisplay.h"

#include <QAccessible>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QTableWidget>

namespace tarn::test {
namespace {

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds, so the full ten
// seconds pass only when a wait fails.
constexpr int ANALYSIS_WAIT_MS = 10000;

// Reads the pane as text and waits for the analyser's reports, which arrive while events are
// processed. The helpers look items up afresh on each call, because the rows are emptied and
// filled again as the position changes.
class AnalysisWindowTest : public WindowTest {
protected:
  AnalysisPane& pane() { return frame().analysisPane(); }
  QTableWidget& table() { return pane().table(); }
  QString cell(int row, int column) {
    // A missing item gives an empty string, which toInt() turns into 0, so waitForLines counts it
    // as a depth not yet reached.
    const QTableWidgetItem* item = table().item(row, column);
    return item ? item->text() : QString();
  }
  QString lineText(int row) {
    // The line is read from the accessible text, plain words such as "4. Qxf7#", while the label
    // that shows it holds links.
    const QTableWidgetItem* item = table().item(row, AnalysisPane::LINE_COLUMN);
    return item ? item->data(Qt::AccessibleTextRole).toString() : QString();
  }
  // Waits until the pane shows `rows` lines of at least `depth` plies.
  bool waitForLines(int rows, int depth = 1) {
    return QTest::qWaitFor(
        [&] {
          // Rows beyond the requested number are ignored, so a test that needs an exact count must
          // check rowCount() itself.
          if (table().rowCount() < rows) return false;
          for (int row = 0; row < rows; ++row)
            if (cell(row, AnalysisPane::DEPTH_COLUMN).toInt() < depth) return false;
          return true;
        },
        ANALYSIS_WAIT_MS);
  }
  void analyse() {
    frame().run(Command::Analyse);
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(game().analysing());
  }
  // Every line shown, and every arrow, starts with a legal move of the position on the board.
  void expectNothingOfAnotherPosition() {
    Position position = frame().view().shownPosition();
    Move legal[MAX_MOVES];
    const int count = GenerateLegalMoves(position, legal);
    // The legal moves are turned into SAN because the pane gives its lines in SAN, so the first
    // word can be compared as text.
    const std::vector<std::string> firsts = [&] {
      std::vector<std::string> sans;
      for (int i = 0; i < count; ++i) sans.push_back(MoveToSan(position, legal[i]));
      return sans;
    }();
    // With no rows and no arrows both loops check nothing, so an empty pane passes. Tests that
    // need lines must wait for them first.
    for (int row = 0; row < table().rowCount(); ++row) {
      QStringList words = lineText(row).split(' ', Qt::SkipEmptyParts);
      while (!words.isEmpty() && words.front().endsWith('.')) words.pop_front(); // the move number
      ASSERT_FALSE(words.isEmpty()) << "row " << row;
      EXPECT_NE(std::find(firsts.begin(), firsts.end(), words.front().toStdString()), firsts.end())
          << words.front().toStdString() << " is no move of " << WriteFen(position, false);
    }
    for (const Move& arrow : frame().view().analysisArrows())
      EXPECT_TRUE(IsLegalMove(position, arrow.from, arrow.to)) << WriteFen(position, false);
  }
};

TEST_F(AnalysisWindowTest, AnalysingShowsLinesBarAndArrowsAndGivesThePlayersBack) {
  // The later check that the players come back proves something only if Black is the engine's
  // before the analysis starts.
  ASSERT_EQ(state->settings.players[BLACK].whoPlays, PlayerSettings::ENGINE);
  // A child widget of a hidden window is never visible, so the isVisible() checks need the window
  // shown.
  frame().show();
  analyse();
  EXPECT_TRUE(frame().action(Command::Analyse)->isChecked());
  EXPECT_TRUE(frame().analysisDock()->isVisible());
  EXPECT_TRUE(frame().evaluationBar().isVisible());
  EXPECT_EQ(state->settings.players[BLACK].whoPlays, PlayerSettings::PERSON) << "both sides are the person's";
  EXPECT_FALSE(frame().action(Command::SelectPlayers)->isEnabled());
  EXPECT_FALSE(frame().action(Command::TarnToMove)->isEnabled());

  ASSERT_TRUE(waitForLines(3, 4)) << "three lines by default";
  EXPECT_EQ(table().rowCount(), 3);
  EXPECT_TRUE(pane().header().text().startsWith("Depth ")) << pane().header().text().toStdString();
  EXPECT_TRUE(lineText(0).startsWith("1. ")) << lineText(0).toStdString();
  EXPECT_EQ(frame().evaluationBar().scoreText(), cell(0, AnalysisPane::SCORE_COLUMN));
  EXPECT_EQ(frame().evaluationBar().accessibleName(), "Evaluation");
  EXPECT_EQ(frame().evaluationBar().accessibleDescription(), cell(0, AnalysisPane::SCORE_COLUMN));
  // One arrow for each of the three lines.
  ASSERT_EQ(frame().view().analysisArrows().size(), 3u);
  expectNothingOfAnotherPosition();

  // Black's moves are the person's too: Tarn does not answer.
  drag(E2, E4);
  drag(E7, E5);
  EXPECT_EQ(record(), (std::vector<std::string>{"e2e4", "e7e5"}));
  // Leaves time for an unwanted reply by Tarn, which would raise the count to 3.
  QTest::qWait(300);
  EXPECT_EQ(game().gameLog().count(), 2);
  EXPECT_FALSE(game().searchInProgress());

  // The same command that started the analysis ends it.
  frame().run(Command::Analyse);
  EXPECT_FALSE(game().analysing());
  EXPECT_FALSE(frame().analyser().running());
  EXPECT_FALSE(frame().analysisDock()->isVisible());
  EXPECT_FALSE(frame().evaluationBar().isVisible());
  EXPECT_TRUE(frame().view().analysisArrows().empty());
  EXPECT_EQ(state->settings.players[BLACK].whoPlays, PlayerSettings::ENGINE) << "the players come back";
  EXPECT_EQ(state->settings.players[WHITE].whoPlays, PlayerSettings::PERSON);
  EXPECT_TRUE(frame().action(Command::SelectPlayers)->isEnabled());
  // Processes events for a while, so that a report still queued when the analysis ended would be
  // delivered and fill the table.
  QTest::qWait(200);
  EXPECT_EQ(table().rowCount(), 0) << "no report of the ended analysis arrives";
}

// Ending the analysis while Tarn has the move lets it move, as Select players does.
TEST_F(AnalysisWindowTest, TarnTakesUpTheSideToMoveWhenTheAnalysisEnds) {
  analyse();
  // Leaves Black, the engine's side, to move. During the analysis both sides are the person's, so
  // the second move can come only after the players are given back.
  drag(E2, E4);
  frame().run(Command::Analyse);
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().count() == 2; }, ANALYSIS_WAIT_MS));
}

// Every change of the position empties the pane, the bar and the arrows at
// once; the lines that come after belong to the new position.
TEST_F(AnalysisWindowTest, NoLineOfAnOldPositionIsShown) {
  openGame("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n");
  analyse();
  ASSERT_TRUE(waitForLines(3));
  struct Change {
    const char* name;
    std::function<void()> make;
    QString firstNumber; // of the lines of the new position
  };
  // The order counts, since each change starts from the position the last one left. From 3... a6,
  // one move back gives Black the move at "3..."; all back gives "1."; one replayed gives "1...";
  // all replayed gives "4."; and Ba4 gives "4...". The last two entries start from other games.
  const Change changes[] = {
      {"take back", [&] { frame().run(Command::TakeBackLast); }, "3..."},
      {"take back all", [&] { frame().run(Command::TakeBackAll); }, "1."},
      {"replay", [&] { frame().run(Command::ReplayLast); }, "1..."},
      {"replay all", [&] { frame().run(Command::ReplayAll); }, "4."},
      {"a move", [&] { drag(B5, A4); }, "4..."},
      {"new game", [&] { frame().run(Command::NewGame); }, "1."},
      {"open", [&] { openGame("1. d4 d5 *\n"); }, "2."},
  };
  // Answers the question about unsaved changes in code, so that replacing the game after Ba4 does
  // not wait for a person.
  frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame().display().moveAnimationRunning(); }, ANALYSIS_WAIT_MS));
    // Lines of the old position must be on show before the change, or the empty table after it
    // would prove nothing.
    ASSERT_TRUE(waitForLines(1));
    const std::string before = WriteFen(frame().view().shownPosition(), false);
    change.make();
    ASSERT_NE(WriteFen(frame().view().shownPosition(), false), before);
    // Before any report of the new position can have arrived.
    EXPECT_EQ(table().rowCount(), 0);
    EXPECT_TRUE(frame().view().analysisArrows().empty());
    EXPECT_TRUE(frame().evaluationBar().scoreText().isEmpty());
    // Looks again after each short wait, some 100 ms in all, because a stale line might show only
    // briefly before a newer report replaces it.
    for (int i = 0; i < 20; ++i) {
      QTest::qWait(5);
      expectNothingOfAnotherPosition();
    }
    ASSERT_TRUE(waitForLines(1));
    expectNothingOfAnotherPosition();
    // The added space tells White's number from Black's: "1... e5" starts with "1." but not with
    // "1. ".
    EXPECT_TRUE(lineText(0).startsWith(change.firstNumber + ' ')) << lineText(0).toStdString();
  }
}

TEST_F(AnalysisWindowTest, AClickOnAMoveOfALinePlaysTheLineUpToIt) {
  analyse();
  // Row 1 must hold at least three links, since the link used below is that of the third move.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (table().rowCount() < 2) return false;
        QLabel* label = pane().lineLabel(1);
        return label && label->text().count("href=") >= 3;
      },
      ANALYSIS_WAIT_MS));
  QLabel* label = pane().lineLabel(1);
  // Taken before the click, because playing the moves changes the position and with it the lines
  // in the table.
  const QStringList words = lineText(1).split(' ');
  // Links count from zero, so "move:2" stands for the third half-move and three moves are played.
  // The signal is emitted directly, with no need to find the link's place on the screen.
  emit label->linkActivated("move:2");
  // The moves are played once the click has been handled.
  EXPECT_EQ(game().gameLog().count(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().count() == 3; }, 1000));
  // Gives a surplus fourth move time to show itself.
  QTest::qWait(100);
  EXPECT_EQ(game().gameLog().count(), 3) << "exactly three moves";
  // The record holds the line's first three moves, by their SAN.
  Position position;
  position.SetStartPosition();
  QStringList played;
  // SAN depends on the position before the move, so each move is written first and made
  // afterwards.
  for (int i = 0; i < 3; ++i) {
    const Move move = game().gameLog().record(i).move;
    played << QString::fromStdString(MoveToSan(position, move));
    MakeMove(position, move);
  }
  QStringList shown = words;
  // Drops the move numbers, so that "1. e4 e5 2. Nf3" becomes e4, e5, Nf3 and matches the list of
  // played moves.
  shown.removeIf([](const QString& word) { return word.endsWith('.'); });
  EXPECT_EQ(played, shown.mid(0, 3)) << lineText(1).toStdString();
  EXPECT_EQ(WriteFen(frame().view().shownPosition(), false), WriteFen(position, false));
}

// A line clicked is played where the game goes on: a new first move starts a variation.
TEST_F(AnalysisWindowTest, ALineDifferentFromTheGameStartsAVariation) {
  openGame("1. a3 a6 *\n");
  // The moves taken back stay in the record, so 1. a3 is still the continuation that a different
  // first move has to branch from.
  frame().run(Command::TakeBackAll);
  analyse();
  ASSERT_TRUE(waitForLines(1, 3));
  // Finds the move whose SAN is the second word, after "1.". value(1) gives an empty string when
  // the line is too short; then nothing matches and NO_MOVE fails the check below.
  const Move first = [&] {
    QStringList words = lineText(0).split(' ');
    Position start;
    start.SetStartPosition();
    Move legal[MAX_MOVES];
    const int count = GenerateLegalMoves(start, legal);
    for (int i = 0; i < count; ++i)
      if (QString::fromStdString(MoveToSan(start, legal[i])) == words.value(1)) return legal[i];
    return NO_MOVE;
  }();
  ASSERT_FALSE(first.isNull());
  // If the line began with a3 it would follow the recorded game, and no variation would be
  // expected.
  ASSERT_NE(MoveToEngineText(first), "a2a3") << "the engine's best first move is not 1. a3";
  pane().chooseMove(0, 0);
  ASSERT_EQ(game().gameLog().index(), 1);
  const GameNode& played = game().gameLog().currentNode();
  EXPECT_TRUE(played.startsVariation());
  EXPECT_EQ(MoveToEngineText(played.record.move), MoveToEngineText(first));
}

TEST_F(AnalysisWindowTest, AMoveLineOfAStaleReportIsNotPlayed) {
  analyse();
  ASSERT_TRUE(waitForLines(1));
  // The generation is noted while the start position is on the board. The drag changes the
  // position, so by the time it is handed to playAnalysisMoves it names an outdated analysis.
  const std::uint64_t shownFor = frame().analyser().generation();
  Position start = frame().view().shownPosition();
  const Move d4 = ParseEngineMove(start, "d2d4");
  ASSERT_FALSE(d4.isNull());
  drag(E2, E4);
  // The result is the number of moves played. None is, and the record keeps just the dragged e4.
  EXPECT_EQ(frame().playAnalysisMoves(shownFor, {d4}), 0);
  EXPECT_EQ(game().gameLog().count(), 1);
}

TEST_F(AnalysisWindowTest, TheMateThreatShowsAsMateInOneForWhite) {
  openGame("1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 *\n");
  analyse();
  ASSERT_TRUE(waitForLines(3, 4)) << "the other lines deepen past the mate";
  // White has 4. Qxf7# at once, so the best line is a mate in one move.
  EXPECT_EQ(cell(0, AnalysisPane::SCORE_COLUMN), "#1");
  EXPECT_TRUE(lineText(0).startsWith("4. Qxf7#")) << lineText(0).toStdString();
  EXPECT_EQ(frame().evaluationBar().whiteShare(), 100.0);
  ASSERT_FALSE(frame().view().analysisArrows().empty());
  // The first arrow belongs to the first row, so it points at the mating square.
  EXPECT_EQ(frame().view().analysisArrows().front().to, F7);
}

TEST_F(AnalysisWindowTest, APositionWithoutMovesSaysWhy) {
  // White is to move and mated. The checks follow without a wait, because the outcome is shown as
  // soon as the analysis is switched on: analysing() is true although the analyser has nothing to
  // search.
  openGame("1. f3 e5 2. g4 Qh4# 0-1\n");
  analyse();
  EXPECT_EQ(table().rowCount(), 0);
  EXPECT_TRUE(pane().header().text().startsWith("Checkmate")) << pane().header().text().toStdString();
  // Black has won, so White's share is nothing at all.
  EXPECT_EQ(frame().evaluationBar().whiteShare(), 0.0);
  EXPECT_FALSE(frame().analyser().running());
}

TEST_F(AnalysisWindowTest, LinesArrowsAndBarAreKeptInTheProfile) {
  analyse();
  // Changed while the analysis runs, so the wait below also shows that the new number takes effect
  // at once.
  frame().run(Command::AnalysisLines5);
  ASSERT_TRUE(waitForLines(5)) << "the analysis starts again with five lines";
  frame().run(Command::AnalysisArrows);
  EXPECT_TRUE(frame().view().analysisArrows().empty());
  frame().run(Command::EvaluationBar);
  EXPECT_FALSE(frame().evaluationBar().isVisible());
  frame().run(Command::Analyse);

  state->preferences.save(profile);
  // The fallback values 0 and "" differ from the expected ones, so an entry missing from the
  // profile fails the test.
  EXPECT_EQ(profile.readInt("Preferences", "Analysis Lines", 0), 5);
  EXPECT_EQ(profile.readString("Preferences", "Show Analysis Arrows", ""), "False");
  EXPECT_EQ(profile.readString("Preferences", "Show Evaluation Bar", ""), "False");

  // A window made from that profile starts with those choices.
  frame_.reset();
  // Loaded after the old window is gone and before frame() is next called, so that the window
  // checked below starts from these preferences.
  state->preferences = ProfilePreferences::load(profile);
  EXPECT_TRUE(frame().action(Command::AnalysisLines5)->isChecked());
  EXPECT_FALSE(frame().action(Command::AnalysisLines3)->isChecked());
  EXPECT_FALSE(frame().action(Command::AnalysisArrows)->isChecked());
  EXPECT_FALSE(frame().action(Command::EvaluationBar)->isChecked());
  EXPECT_EQ(frame().analyser().lineCount(), 5);
}

// Closing the window while analysing leaves the settings with the players as they were.
TEST_F(AnalysisWindowTest, ClosingWhileAnalysingKeepsThePlayers) {
  analyse();
  frame().close();
  EXPECT_FALSE(game().analysing());
  EXPECT_EQ(state->settings.players[BLACK].whoPlays, PlayerSettings::ENGINE);
  // Processes events, so that a search put off until after the close would have begun by the check
  // below.
  QTest::qWait(200);
  EXPECT_FALSE(game().searchInProgress()) << "Tarn does not start a move at the close";
}

// The bar, drawn: White's part is as long as White's share and stands on
// White's side of the board, and follows a flip.
TEST(EvaluationBarTest, WhitesPartStandsOnWhitesSide) {
  // Scores count 64 to the pawn, so this is 128.
  constexpr int TWO_PAWNS = 2 * 64;
  constexpr int HEIGHT = 400;
  struct Case {
    const char* name;
    // The value is seen from the side to move: the same 128 favours White when White is to move
    // and Black when Black is.
    int value, sideToMove;
    bool whiteAtBottom;
  };
  const Case cases[] = {
      {"White better", TWO_PAWNS, WHITE, true},
      {"White better, flipped", TWO_PAWNS, WHITE, false},
      {"Black better", TWO_PAWNS, BLACK, true},
      {"Black better, flipped", TWO_PAWNS, BLACK, false},
      {"even", 0, WHITE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EvaluationBar bar;
    bar.resize(EvaluationBar::BAR_WIDTH, HEIGHT);
    bar.setWhiteAtBottom(c.whiteAtBottom);
    bar.showScore(c.value, c.sideToMove);
    QImage image(bar.size(), QImage::Format_RGB32);
    bar.render(&image);
    // A column left of the number, inside the bar's frame.
    const auto light = [&](int y) { return qGray(image.pixel(4, y)) > 128; };
    int lightRows = 0;
    for (int y = 0; y < HEIGHT; ++y) lightRows += light(y) ? 1 : 0;
    // Compared in percent: a tolerance of 2 is 8 of the 400 rows, which leaves room for the frame
    // and for rounding.
    EXPECT_NEAR(100.0 * lightRows / HEIGHT, bar.whiteShare(), 2.0);
    // Rows count from the top, so with White at the bottom White's end is sampled at 395 and
    // Black's at 5; a flip swaps them. Five pixels in keeps clear of the frame.
    const int whiteEnd = c.whiteAtBottom ? HEIGHT - 5 : 5, blackEnd = c.whiteAtBottom ? 5 : HEIGHT - 5;
    EXPECT_TRUE(light(whiteEnd));
    EXPECT_FALSE(light(blackEnd));
  }
}

TEST(EvaluationBarTest, ScoreAndOutcomeAreItsDescription) {
  EvaluationBar bar;
  // -64 * 3 / 2 is -96, one and a half pawns against White, who is to move; hence "-1.50" and a
  // share below half.
  bar.showScore(-64 * 3 / 2, WHITE);
  EXPECT_EQ(bar.accessibleDescription(), "-1.50");
  EXPECT_LT(bar.whiteShare(), 50);
  bar.showOutcome(100, "1-0");
  EXPECT_EQ(bar.accessibleDescription(), "1-0");
  // Without a score the bar returns to an even split and its text is empty, whatever outcome it
  // showed before.
  bar.clearScore();
  EXPECT_EQ(bar.whiteShare(), 50);
  EXPECT_TRUE(bar.scoreText().isEmpty());
}

} // namespace
} // namespace tarn::test
