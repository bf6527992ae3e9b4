// The board turned round (Black at the bottom): where squares stand, which
// square a point falls on, the coordinates, what both boards paint, a drag
// and a sliding piece.

#include "ui/BoardDrawer.h"

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "settings/IniSettings.h"
#include "ui/BoardView.h"
#include "ui/MoveAnimation.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarn {
namespace {

constexpr int AVG_CHAR_WIDTH = 8;
constexpr int CHAR_HEIGHT = 17;
constexpr int SQUARE = 60; // a 481-pixel board

BoardDrawer laidOutDrawer(bool whiteOnBottom, QRect board = QRect(0, 0, 481, 481)) {
  BoardDrawer drawer;
  drawer.setTextMetrics(AVG_CHAR_WIDTH, CHAR_HEIGHT);
  drawer.layout(board, QSize(900, 500));
  drawer.setWhiteOnBottom(whiteOnBottom);
  return drawer;
}

struct HitCase {
  bool whiteOnBottom;
  QPoint point;
  int square;
};

TEST(BoardOrientation, PointsFallOnTheSquaresAsTheBoardFaces) {
  const HitCase cases[] = {
      {true, {0, 0}, A8},
      {true, {479, 479}, H1},
      {true, {4 * SQUARE, 6 * SQUARE}, E2},
      {false, {0, 0}, H1},
      {false, {479, 479}, A8},
      {false, {SQUARE, 0}, G1},
      {false, {0, SQUARE}, H2},
      {false, {3 * SQUARE + 5, SQUARE + 5}, E2},
      {false, {480, 10}, NO_SQUARE},
      {false, {-1, 10}, NO_SQUARE},
  };
  for (const HitCase& c : cases) {
    const BoardDrawer drawer = laidOutDrawer(c.whiteOnBottom);
    EXPECT_EQ(drawer.squareAt(c.point), c.square)
        << (c.whiteOnBottom ? "white" : "black") << " at the bottom, " << c.point.x() << "," << c.point.y();
  }
}

// Every square's rectangle holds the point that hits it, and a turned board
// puts each square where its counterpart stood.
TEST(BoardOrientation, SquareRectsAndHitTestingAgree) {
  for (const bool whiteOnBottom : {true, false}) {
    const BoardDrawer drawer = laidOutDrawer(whiteOnBottom);
    const BoardDrawer turned = laidOutDrawer(!whiteOnBottom);
    for (int square = 0; square < 64; ++square) {
      const QRect rect = drawer.squareRect(square);
      EXPECT_EQ(drawer.squareAt(rect.center()), square) << square;
      EXPECT_EQ(rect, turned.squareRect(63 - square)) << square;
    }
  }
  EXPECT_EQ(laidOutDrawer(false).squareRect(A8), QRect(7 * SQUARE, 7 * SQUARE, SQUARE, SQUARE));
}

// The slide of a move is measured with White at the bottom; on a turned
// board the centre of each square still lands on that square's centre, for
// even and odd square sizes.
TEST(BoardOrientation, AnimationPointsLandOnTheTurnedSquares) {
  for (const int side : {SQUARE, 31}) {
    const BoardDrawer drawer = laidOutDrawer(false, QRect(5, 7, 8 * side, 8 * side));
    for (int square = 0; square < 64; ++square) {
      const QPoint measured(fileOf(square) * side + side / 2, rowOf(square) * side + side / 2);
      EXPECT_EQ(drawer.boardPoint(measured.x(), measured.y()),
                drawer.squareRect(square).topLeft() + QPoint(side / 2, side / 2))
          << side << " " << square;
    }
  }
}

QImage paintBoard(const BoardDrawer& drawer, const Position& position) {
  QImage image(900, 500, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  drawer.drawBoard(painter, position.board);
  return image;
}

// The digit of a rank and the letter of a file move with their squares: the
// label beside screen row r of the turned board is the one beside row 7 - r
// of the upright board, pixel for pixel.
TEST(BoardOrientation, CoordinatesFollowTheBoard) {
  BoardDrawer upright = laidOutDrawer(true);
  BoardDrawer turned = laidOutDrawer(false);
  upright.setShowCoordinates(true);
  turned.setShowCoordinates(true);
  const Position start;
  const QImage up = paintBoard(upright, start);
  const QImage down = paintBoard(turned, start);
  const int boardSide = 8 * SQUARE;
  const int marginWidth = upright.panelLeft() - boardSide;
  for (int k = 0; k < 8; ++k) {
    const QRect digitUp(boardSide + 1, (7 - k) * SQUARE, marginWidth - 1, SQUARE);
    const QRect digitDown(boardSide + 1, k * SQUARE, marginWidth - 1, SQUARE);
    EXPECT_EQ(down.copy(digitDown), up.copy(digitUp)) << "rank label in row " << k;
    const QRect letterUp((7 - k) * SQUARE, boardSide + 1, SQUARE, 500 - boardSide - 1);
    const QRect letterDown(k * SQUARE, boardSide + 1, SQUARE, 500 - boardSide - 1);
    EXPECT_EQ(down.copy(letterDown), up.copy(letterUp)) << "file label in column " << k;
  }
  EXPECT_NE(down.copy(QRect(boardSide + 1, 0, marginWidth - 1, SQUARE)),
            up.copy(QRect(boardSide + 1, 0, marginWidth - 1, SQUARE)))
      << "the top row's labels differ";
}

// A view both of whose sides a person plays, with Black at the bottom.
class TurnedView : public ::testing::Test {
protected:
  void SetUp() override {
    settings.players[WHITE].whoPlays = PlayerSettings::PERSON;
    settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
    settings.whiteOnBottom = 0;
    view = std::make_unique<BoardView>(settings);
    view->resize(900, 500);
    view->setMoveHandler([this](int from, int to, int) { handled.push_back({from, to}); });
    view->applySettings();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  QImage grab() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The screen cell's inside (the outline is the same on every square).
  static QRect inside(const BoardDrawer& board, int row, int column) {
    return board.squareRect(row, column).adjusted(1, 1, -1, -1);
  }

  IniSettings settings;
  std::unique_ptr<BoardView> view;
  std::vector<std::pair<int, int>> handled;
};

// Both boards show, in each screen cell, what the upright board shows in the
// opposite cell.
TEST_F(TurnedView, BothBoardsPaintTheHalfTurn) {
  Position position;
  ASSERT_EQ(SetFromFen(position, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"), 1);
  view->showPosition(position);
  const QImage down = grab();
  settings.whiteOnBottom = 1;
  view->applySettings();
  const QImage up = grab();
  for (const BoardDrawer* board : {&view->mainDrawer(), &view->smallDrawer()})
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        ASSERT_EQ(down.copy(inside(*board, row, column)), up.copy(inside(*board, 7 - row, 7 - column)))
            << (board == &view->mainDrawer() ? "main" : "small") << " board, cell " << row << "," << column;
}

// Pressed in the cell where e2 stands when turned (second row from the top)
// and released two rows further down: e2-e4.
TEST_F(TurnedView, ADragEntersTheMoveOfTheTurnedSquares) {
  const BoardDrawer& board = view->mainDrawer();
  const QPoint e2 = board.squareRect(1, 3).center();
  const QPoint e4 = board.squareRect(3, 3).center();
  QTest::mousePress(view.get(), Qt::LeftButton, {}, e2);
  QTest::mouseMove(view.get(), (e2 + e4) / 2);
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, e4);
  EXPECT_EQ(handled, (std::vector<std::pair<int, int>>{{E2, E4}}));
}

// Turning the board lets go of a piece picked up on the board as it faced.
TEST_F(TurnedView, TurningLetsThePickedPieceGo) {
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->mainDrawer().squareRect(E2).center());
  ASSERT_EQ(view->selectedSquare(), E2);
  settings.whiteOnBottom = 1;
  view->applySettings();
  EXPECT_EQ(view->selectedSquare(), NO_SQUARE);
}

// Halfway through e2-e4 the pawn is over e3, which on the turned board is in
// the third row from the top.
TEST_F(TurnedView, ASlidingPieceCrossesTheTurnedBoard) {
  MoveAnimation animation;
  animation.setSquareSize(view->mainDrawer().squareWidth());
  const Position start;
  AnimationRequest request;
  request.position = start;
  request.moves = {MoveFromSquares(start, E2, E4, NO_PIECE_TYPE)};
  animation.request(request);
  ASSERT_EQ(animation.slideSteps(request.moves[0]), 2);
  animation.start();
  animation.advance(); // the first step
  ASSERT_TRUE(animation.carrying());
  view->setAnimations(&animation, nullptr);

  const QImage image = grab();
  const BoardDrawer& board = view->mainDrawer();
  auto inkIn = [&](int square) {
    const QRect rect = board.squareRect(square).adjusted(1, 1, -1, -1);
    const QRgb plain = image.pixel(rect.topLeft());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) count += image.pixel(x, y) != plain;
    return count;
  };
  EXPECT_EQ(board.squareRect(E3).top(), 2 * board.squareHeight());
  EXPECT_GT(inkIn(E3), 100) << "the pawn on its way";
  EXPECT_EQ(inkIn(E2), 0) << "its square empty";
  EXPECT_EQ(inkIn(D6), 0) << "where e3 would be upright";
  view->setAnimations(nullptr, nullptr);
}

} // namespace
} // namespace tarn
