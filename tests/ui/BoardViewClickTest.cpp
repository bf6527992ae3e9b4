/*
 * Drives a shown BoardView through QTest mouse and key events and checks the moves made by
 * clicking first a piece and then a square. Clicks go to the middle of squares as the view's own
 * drawer reports them, and the results are read back from the recorded handler calls, the selected
 * square and the piece placement of the shown position. One table covers the ordinary click
 * sequences. The remaining tests cover Escape, shaky clicks, an engine to move, and the painted
 * mark of the selection.
 */
#include "ui/BoardView.h"

#include "board/Fen.h"
#include "settings/IniSettings.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarn {
namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int OFF_BOARD = -1; // a click on the panel, right of the board

struct HandledMove {
  int from, to, promotion;
  // Lets the assertions compare a whole move at once, promotion piece included.
  bool operator==(const HandledMove&) const = default;
};

// A shown view, both sides played by a person, recording what reaches the move handler.
class BoardViewClick : public ::testing::Test {
protected:
  void SetUp() override {
    settings.players[WHITE].whoPlays = PlayerSettings::PERSON;
    settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
    view = std::make_unique<BoardView>(settings);
    // The board is a square bounded by the height, so it cannot reach past x = 500, and the
    // off-board point (700, 300) lies on the panel.
    view->resize(900, 500);
    view->setMoveHandler([this](int from, int to, int promotion) { handled.push_back({from, to, promotion}); });
    view->setPromotionChooser([this](QWidget*, int side) {
      chooserSide = side;
      ++chooserCalls;
      return chooserAnswer;
    });
    view->show();
    // A fatal failure here makes GoogleTest skip the test body, so no test sends events to a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }

  // The assertion leaves only this helper, not the calling test: after a bad FEN the test is
  // marked failed but runs on with the position shown before.
  void setPosition(const char* fen) {
    Position position;
    ASSERT_EQ(SetFromFen(position, fen), 1) << fen;
    view->showPosition(position);
  }
  // OFF_BOARD is sorted out before the drawer is asked, because it has no square rectangle.
  QPoint pointOf(int square) const {
    return square == OFF_BOARD ? QPoint(700, 300) : view->mainDrawer().squareRect(square).center();
  }
  void click(int square) { QTest::mouseClick(view.get(), Qt::LeftButton, {}, pointOf(square)); }
  // Keeps the FEN only up to its first blank, so the expected strings hold just the pieces and
  // leave out the side to move and the castling rights.
  std::string placement() const {
    const std::string fen = WriteFen(view->shownPosition(), false);
    return fen.substr(0, fen.find(' '));
  }
  QImage grab() const { return view->grab().toImage(); }

  // Declared before the view so that it is destroyed after it. Tests change it once the view
  // exists and expect the view to follow.
  IniSettings settings;
  std::unique_ptr<BoardView> view;
  std::vector<HandledMove> handled;
  int chooserAnswer = QUEEN;
  int chooserCalls = 0;
  int chooserSide = -1;
};

struct ClickCase {
  const char* name;
  const char* fen;
  // Clicked in this order; OFF_BOARD may stand among the squares.
  std::vector<int> clicks;
  int chooserAnswer;
  std::optional<HandledMove> expected; // nullopt: no move
  int selectedAfter;
  const char* placementAfter; // nullptr: unchanged
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BoardViewClickMove : public BoardViewClick, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(BoardViewClickMove, ClicksFollowTheRulesOfADrag) {
  const ClickCase& c = GetParam();
  setPosition(c.fen);
  chooserAnswer = c.chooserAnswer;
  // Taken after setPosition, so a case without a move is compared with its own position.
  const std::string before = placement();
  for (const int square : c.clicks) click(square);

  if (c.expected) {
    // Must be fatal: front() on an empty vector is undefined.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled.front(), *c.expected);
  } else {
    EXPECT_TRUE(handled.empty());
  }
  EXPECT_EQ(view->selectedSquare(), c.selectedAfter);
  EXPECT_FALSE(view->isDragging());
  // Both branches become a std::string, so the text is compared and not the pointers.
  EXPECT_EQ(placement(), c.placementAfter ? c.placementAfter : before);
  // A pawn going from A7 to A8 must ask exactly once, while a plain move such as E2 to E4, or a
  // refused one, must not ask at all.
  const bool promotes = c.expected && c.expected->promotion != NO_PIECE_TYPE;
  EXPECT_EQ(chooserCalls, promotes ? 1 : 0);
}

// The names become part of the test names, so they must be unique and made of characters
// GoogleTest accepts. In the case with E2, E5, E4 the first click selects, the second is illegal
// and cancels, and the third finds nothing selected, so no move results. The pinned knight on e2
// stands between its king on e1 and the rook on e7, so c3 is refused.
INSTANTIATE_TEST_SUITE_P(
    BoardView, BoardViewClickMove,
    ::testing::Values(
        ClickCase{"PieceThenItsSquare",
                  START,
                  {E2, E4},
                  QUEEN,
                  HandledMove{E2, E4, NO_PIECE_TYPE},
                  NO_SQUARE,
                  "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
        ClickCase{"OneClickSelects", START, {G1}, QUEEN, std::nullopt, G1, nullptr},
        ClickCase{"IllegalEmptySquareCancels", START, {E2, E5}, QUEEN, std::nullopt, NO_SQUARE, nullptr},
        ClickCase{"OpponentsPieceOutOfReachCancels", START, {E2, E7}, QUEEN, std::nullopt, NO_SQUARE, nullptr},
        ClickCase{"OffTheBoardCancels", START, {E2, OFF_BOARD}, QUEEN, std::nullopt, NO_SQUARE, nullptr},
        ClickCase{"TheSelectedPieceAgainLetsItGo", START, {E2, E2}, QUEEN, std::nullopt, NO_SQUARE, nullptr},
        ClickCase{"AnotherOwnPieceIsSelectedInstead", START, {E2, G1}, QUEEN, std::nullopt, G1, nullptr},
        ClickCase{"TheOtherPieceThenMoves",
                  START,
                  {E2, G1, F3},
                  QUEEN,
                  HandledMove{G1, F3, NO_PIECE_TYPE},
                  NO_SQUARE,
                  "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R"},
        ClickCase{"AfterACancelTheTargetIsJustASquare", START, {E2, E5, E4}, QUEEN, std::nullopt, NO_SQUARE, nullptr},
        ClickCase{"TheSideNotToMoveIsNotSelected", START, {E7, E5}, QUEEN, std::nullopt, NO_SQUARE, nullptr},
        ClickCase{"Capture",
                  "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1",
                  {E4, D5},
                  QUEEN,
                  HandledMove{E4, D5, NO_PIECE_TYPE},
                  NO_SQUARE,
                  "4k3/8/8/3P4/8/8/8/4K3"},
        ClickCase{"CastlingByTheKing",
                  "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
                  {E8, C8},
                  QUEEN,
                  HandledMove{E8, C8, NO_PIECE_TYPE},
                  NO_SQUARE,
                  "2kr3r/8/8/8/8/8/8/R3K2R"},
        ClickCase{"PinnedPieceCannotLeaveTheLine",
                  "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1",
                  {E2, C3},
                  QUEEN,
                  std::nullopt,
                  NO_SQUARE,
                  nullptr},
        ClickCase{"PromotionAsksForThePiece",
                  "8/P6k/8/8/8/8/8/K7 w - - 0 1",
                  {A7, A8},
                  KNIGHT,
                  HandledMove{A7, A8, KNIGHT},
                  NO_SQUARE,
                  "N7/7k/8/8/8/8/8/K7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardViewClick, EscapeLetsTheSelectionGo) {
  click(E2);
  ASSERT_EQ(view->selectedSquare(), E2);
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(view->selectedSquare(), NO_SQUARE);
  // A legal target for the pawn: a selection that had merely stopped being reported would still
  // move it here.
  click(E4);
  EXPECT_TRUE(handled.empty());
}

// Escape during a drag puts the piece back; the release that follows drops nothing.
TEST_F(BoardViewClick, EscapeDuringADragPutsThePieceBack) {
  const QImage before = grab();
  QTest::mousePress(view.get(), Qt::LeftButton, {}, pointOf(E2));
  QTest::mouseMove(view.get(), pointOf(E3));
  ASSERT_TRUE(view->isDragging());
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_FALSE(view->isDragging());
  // Comparing whole images also catches a carried figure or a mark left behind.
  EXPECT_EQ(grab(), before);
  // E4 would have been a legal drop, so the empty list shows that Escape really ended the drag.
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, pointOf(E4));
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(view->selectedSquare(), NO_SQUARE);
}

// A hand that shakes a little during a click still clicks; a real drag back
// to the origin selects nothing, as before.
TEST_F(BoardViewClick, AWobbleIsAClickAndADragBackIsNot) {
  const QPoint e2 = pointOf(E2);
  // Half the distance stays below Qt's drag threshold: with a distance of 10 the pointer moves 5
  // pixels.
  const QPoint wobble = e2 + QPoint(QApplication::startDragDistance() / 2, 0);
  QTest::mousePress(view.get(), Qt::LeftButton, {}, e2);
  QTest::mouseMove(view.get(), wobble);
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, wobble);
  EXPECT_EQ(view->selectedSquare(), E2);

  // Clears the selection left by the wobble. Otherwise the next press would land on the selected
  // piece, and a click there also ends with NO_SQUARE, so the last checks could pass for the wrong
  // reason.
  click(OFF_BOARD);
  QTest::mousePress(view.get(), Qt::LeftButton, {}, e2);
  // The trip to E4 makes this a drag, although press and release fall on the same point.
  QTest::mouseMove(view.get(), pointOf(E4));
  QTest::mouseMove(view.get(), e2);
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, e2);
  EXPECT_EQ(view->selectedSquare(), NO_SQUARE);
  EXPECT_TRUE(handled.empty());
}

TEST_F(BoardViewClick, NothingIsSelectedWhileTheEngineIsToMove) {
  // Changed after the view was built and without applySettings: the view has to look at the player
  // when the click comes.
  settings.players[WHITE].whoPlays = PlayerSettings::ENGINE;
  click(E2);
  EXPECT_EQ(view->selectedSquare(), NO_SQUARE);
  click(E4);
  EXPECT_TRUE(handled.empty());
}

// Without the highlights the selected square is still marked (a click must
// show that it was taken), but nothing else is.
TEST_F(BoardViewClick, TheSelectedSquareIsMarkedEvenWithoutHighlights) {
  ASSERT_FALSE(view->showsHighlights());
  const QImage before = grab();
  const QRect e2 = view->mainDrawer().squareRect(E2);
  // Near the corner and away from the pawn in the middle, so a change of colour here comes from
  // the mark.
  const QPoint corner = e2.topLeft() + QPoint(3, 3);
  click(E2);
  const QImage selected = grab();
  EXPECT_NE(selected.pixel(corner), before.pixel(corner));
  // E4 is a legal target of the selected pawn, the kind of square that highlights would mark.
  EXPECT_EQ(selected.pixel(pointOf(E4)), before.pixel(pointOf(E4))) << "no target marks";
  EXPECT_EQ(view->marks().targets, std::vector<int>{});

  // A new position lets the selection go.
  setPosition(START);
  EXPECT_EQ(view->selectedSquare(), NO_SQUARE);
  EXPECT_EQ(grab(), before);
}

} // namespace
} // namespace tarn
