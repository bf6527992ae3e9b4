// Analysis > Review game in the window: the review runs in the background,
// its marks, scores and best lines go into the game and survive saving and
// opening again, the graph follows the board and takes it to the ply
// clicked, and Next / Previous mistake step through the marked moves.

#include "WindowTestFixture.h"

#include "game/EvalComment.h"
#include "game/GameReviewer.h"
#include "ui/EvaluationGraph.h"
#include "ui/GameReviewDock.h"
#include "ui/MoveListView.h"
#include "ui/ReviewPane.h"

#include <QDockWidget>
#include <QTableWidget>

namespace tarn::test {
namespace {

constexpr int REVIEW_WAIT_MS = 60000;

// 1. e4 e5 2. Nf3 Qh4?? 3. d3?? Nc6??: the queen is left to the knight, which does not take it.
const std::string REVIEWED_GAME = "[Event \"Review\"]\n[White \"Ann\"]\n[Black \"Bo\"]\n[Result \"*\"]\n\n"
                                  "1. e4 e5 2. Nf3 Qh4 3. d3 Nc6 *\n";

class GameReviewWindowTest : public WindowTest {
protected:
  GameReviewDock& review() { return frame().gameReview(); }
  EvaluationGraph& graph() { return review().pane().graph(); }
  // Reviews the open game at a fixed depth and waits for the end.
  void reviewAtDepth(int depth) {
    frame().chooseReviewLimits = [depth](const ReviewLimits&) { return std::optional<ReviewLimits>({0, depth}); };
    frame().run(Command::ReviewGame);
    ASSERT_TRUE(review().running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !review().running(); }, REVIEW_WAIT_MS));
  }
  int mainLineMark(int ply) {
    const GameNode* node = game().gameLog().root().next();
    for (int i = 1; i < ply && node; ++i) node = node->next();
    return node ? node->moveMark() : -1;
  }
};

TEST_F(GameReviewWindowTest, TheReviewGoesIntoTheGameAndComesBackFromItsFile) {
  openGame(REVIEWED_GAME);
  EXPECT_TRUE(review().dock()->isHidden()) << "no review yet";
  reviewAtDepth(5);
  ASSERT_TRUE(review().review().has_value());
  EXPECT_FALSE(review().dock()->isHidden());
  EXPECT_EQ(mainLineMark(4), int(MARK_BLUNDER)) << "2... Qh4";
  EXPECT_EQ(mainLineMark(5), int(MARK_BLUNDER)) << "3. d3";
  EXPECT_EQ(mainLineMark(1), int(NO_MOVE_MARK));
  EXPECT_EQ(graph().plies(), 6);
  EXPECT_EQ(graph().currentPly(), game().gameLog().index()) << "the graph's line is at the board's move";
  EXPECT_TRUE(game().gameLog().hasUnsavedChanges());
  const std::vector<double> chances = [&] {
    std::vector<double> all;
    for (const int white : review().review()->whiteValues) all.push_back(WinningChances(white));
    return all;
  }();

  // Saved, another game opened, and the saved one opened again: the same review, without an engine.
  const QString saved = folder.filePath("reviewed.pgn");
  ASSERT_TRUE(frame().saveFile(saved));
  openGame(REVIEWED_GAME);
  EXPECT_FALSE(review().review().has_value());
  EXPECT_TRUE(review().dock()->isHidden());
  ASSERT_TRUE(frame().openFile(saved));
  ASSERT_TRUE(review().review().has_value());
  EXPECT_FALSE(review().running());
  EXPECT_FALSE(review().dock()->isHidden());
  EXPECT_EQ(mainLineMark(4), int(MARK_BLUNDER));
  std::vector<double> again;
  for (const int white : review().review()->whiteValues) again.push_back(WinningChances(white));
  EXPECT_EQ(again, chances);
  // The best move missed is a variation: 3. Nxh4.
  const GameNode* d3 = game().gameLog().root().next()->next()->next()->next()->next();
  ASSERT_NE(d3, nullptr);
  ASSERT_EQ(d3->parent->children.size(), 2u);
  EXPECT_EQ(d3->parent->children[1]->record.text, "Nxh4");
  // The scores stay out of the move list's notes.
  for (int row = 0; row < frame().moveList().rowCount(); ++row)
    for (int column = 0; column < frame().moveList().columnCount(); ++column)
      if (const QTableWidgetItem* item = frame().moveList().item(row, column))
        EXPECT_FALSE(item->text().contains("%eval")) << item->text().toStdString();
}

// A game ended by its only move (a mate in one set up) reads like a review
// without a score to hold one: the pane shows for it only once it is reviewed.
TEST_F(GameReviewWindowTest, AGameEndedByItsOnlyMoveIsNotShownAsReviewed) {
  const QString position = folder.filePath("mate-in-one.fen");
  std::ofstream(position.toStdString()) << "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\n";
  ASSERT_TRUE(frame().openFile(position));
  ASSERT_TRUE(frame().playTypedMove("Ra8"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameOver(); }, 5000)) << "mate";
  EXPECT_FALSE(review().review().has_value());
  EXPECT_TRUE(review().dock()->isHidden()) << "no review ran";

  reviewAtDepth(3);
  EXPECT_TRUE(review().review().has_value());
  EXPECT_FALSE(review().dock()->isHidden()) << "reviewed now";

  frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
  frame().run(Command::NewGame);
  EXPECT_TRUE(review().dock()->isHidden());
}

TEST_F(GameReviewWindowTest, TheGraphAndTheMistakeKeysMoveTheBoard) {
  openGame(REVIEWED_GAME);
  reviewAtDepth(4);
  ASSERT_TRUE(review().review().has_value());

  // A click on the graph goes to the ply under it.
  graph().resize(400, 120);
  const QPoint third = graph().plyPoint(3).toPoint();
  QTest::mouseClick(&graph(), Qt::LeftButton, {}, third);
  EXPECT_EQ(game().gameLog().index(), 3);
  EXPECT_EQ(graph().currentPly(), 3);

  // From 2. Nf3: the next marked moves are 2... Qh4, 3. d3 and 3... Nc6; then there is none.
  for (const int expected : {4, 5, 6}) {
    frame().run(Command::NextMistake);
    EXPECT_EQ(game().gameLog().index(), expected);
  }
  frame().run(Command::NextMistake);
  EXPECT_EQ(game().gameLog().index(), 6);
  EXPECT_TRUE(frame().statusText().contains("No marked move")) << frame().statusText().toStdString();
  // White's only: back from the end to 3. d3, then none before it.
  frame().run(Command::MistakesOfWhite);
  frame().run(Command::PreviousMistake);
  EXPECT_EQ(game().gameLog().index(), 5);
  frame().run(Command::PreviousMistake);
  EXPECT_EQ(game().gameLog().index(), 5);
}

TEST_F(GameReviewWindowTest, CancelStopsTheReviewAndLeavesTheGameAsItWas) {
  openGame(REVIEWED_GAME);
  const std::uint64_t revision = game().gameLog().revision();
  frame().chooseReviewLimits = [](const ReviewLimits&) { return std::optional<ReviewLimits>({5000, 0}); };
  frame().run(Command::ReviewGame);
  ASSERT_TRUE(review().running());
  EXPECT_FALSE(review().dock()->isHidden()) << "the progress shows";
  review().cancel();
  EXPECT_FALSE(review().running());
  QTest::qWait(200);
  EXPECT_EQ(game().gameLog().revision(), revision);
  EXPECT_FALSE(review().review().has_value());
  EXPECT_TRUE(review().dock()->isHidden());

  // A game without moves has nothing to review.
  frame().run(Command::NewGame);
  frame().chooseReviewLimits = [](const ReviewLimits&) { return std::optional<ReviewLimits>({0, 3}); };
  answers.thenPress(QMessageBox::Ok);
  frame().run(Command::ReviewGame);
  EXPECT_FALSE(review().running());
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "The game has no moves to review.");
}

} // namespace
} // namespace tarn::test
