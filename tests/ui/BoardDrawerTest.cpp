#include "ui/BoardDrawer.h"

#include "board/Position.h"
#include "ui/PieceImages.h"
#include "ui/SquareColors.h"
#include "ui/ViewLayout.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace tarn {
namespace {

struct LayoutCase {
  const char* name;
  int width, height, avgCharWidth;
  int margin;
  QRect mainBoard, smallBoard;
  int roomBelow = 0; // kept free under the main board
};

class ViewLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ViewLayoutTest, BoardsFollowTheClientSize) {
  const LayoutCase& c = GetParam();
  const ViewLayout layout = computeViewLayout(c.width, c.height, c.avgCharWidth, c.roomBelow);
  EXPECT_EQ(layout.margin, c.margin);
  EXPECT_EQ(layout.mainBoard, c.mainBoard);
  EXPECT_EQ(layout.smallBoard, c.smallBoard);
  for (const QRect& board : {layout.mainBoard, layout.smallBoard}) {
    EXPECT_GE(board.width(), 0);
    EXPECT_EQ(board.width(), board.height());
    EXPECT_GE(board.top(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ViewLayout, ViewLayoutTest,
    ::testing::Values(
        // m = trunc(2.4 * 8) = 19; S = min(594, 500) - 19; T = min(250, 900 - 38 - 481).
        LayoutCase{"WorkedExample", 900, 500, 8, 19, QRect(0, 0, 481, 481), QRect(500, 231, 250, 250)},
        // Taller than wide: S = trunc(0.66 * 400) - 19 = 245, T = 400 - 38 - 245 = 117.
        LayoutCase{"Narrow", 400, 600, 8, 19, QRect(0, 0, 245, 245), QRect(264, 128, 117, 117)},
        LayoutCase{"NoCharWidth", 900, 500, 0, 0, QRect(0, 0, 500, 500), QRect(500, 250, 250, 250)},
        LayoutCase{"Tiny", 10, 10, 8, 19, QRect(0, 0, 0, 0), QRect(19, 0, 0, 0)},
        LayoutCase{"Zero", 0, 0, 8, 19, QRect(0, 0, 0, 0), QRect(19, 0, 0, 0)},
        // A sliver: the small board would rise above the top; it shrinks to the main board's side.
        LayoutCase{"Sliver", 1000, 30, 8, 19, QRect(0, 0, 11, 11), QRect(30, 0, 11, 11)},
        LayoutCase{"NoRoomRight", 100, 500, 8, 19, QRect(0, 0, 47, 47), QRect(66, 32, 15, 15)},
        // The letters need 30 under the board: S = min(500 - 19, 500 - 30) = 470.
        LayoutCase{"RoomForTheLetters", 900, 500, 8, 19, QRect(0, 0, 470, 470), QRect(489, 220, 250, 250), 30},
        // A margin larger than the room asked for is kept.
        LayoutCase{"MarginAlreadyRoomy", 900, 500, 8, 19, QRect(0, 0, 481, 481), QRect(500, 231, 250, 250), 10},
        // Wide enough board that the width bounds it: the room is there already.
        LayoutCase{"WidthBound", 400, 600, 8, 19, QRect(0, 0, 245, 245), QRect(264, 128, 117, 117), 30},
        // A sliver keeps its board: the letters get at most a quarter of the height (7).
        LayoutCase{"SliverKeepsItsBoard", 100, 30, 8, 19, QRect(0, 0, 11, 11), QRect(30, 0, 11, 11), 26}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr int AVG_CHAR_WIDTH = 8;
constexpr int CHAR_HEIGHT = 17;

BoardDrawer laidOutDrawer(QRect board, QSize client) {
  BoardDrawer drawer;
  drawer.setTextMetrics(AVG_CHAR_WIDTH, CHAR_HEIGHT);
  drawer.layout(board, client);
  return drawer;
}

TEST(BoardDrawer, LayoutPlacesSquaresAndPanel) {
  const BoardDrawer drawer = laidOutDrawer(QRect(0, 0, 481, 481), QSize(900, 500));
  EXPECT_EQ(drawer.squareWidth(), 60);
  EXPECT_EQ(drawer.squareHeight(), 60);
  EXPECT_EQ(drawer.squareRect(7, 7), QRect(420, 420, 60, 60));
  EXPECT_EQ(drawer.squareRect(H1), QRect(420, 420, 60, 60));
  EXPECT_EQ(drawer.panelLeft(), 480 + 2 * AVG_CHAR_WIDTH);
  EXPECT_EQ(drawer.panelRight(), 900 - AVG_CHAR_WIDTH);
  EXPECT_EQ(drawer.lineHeight(), CHAR_HEIGHT);
  EXPECT_EQ(drawer.panelLine(1), QRect(496, CHAR_HEIGHT, 892 - 496, CHAR_HEIGHT));
  EXPECT_EQ(drawer.panelLine(4).top(), 4 * CHAR_HEIGHT);
}

TEST(BoardDrawer, UntilTheFirstLayoutTheBoardHasItsDefaults) {
  const BoardDrawer drawer;
  EXPECT_EQ(drawer.squareRect(A8), QRect(10, 10, 48, 48));
  EXPECT_EQ(drawer.squareAt(QPoint(10 + 48 * 8 - 1, 10 + 48 * 8 - 1)), H1);
}

TEST(BoardDrawer, SquareAtEdges) {
  const BoardDrawer main = laidOutDrawer(QRect(0, 0, 481, 481), QSize(900, 500));
  const BoardDrawer small = laidOutDrawer(QRect(500, 231, 250, 250), QSize(900, 500)); // squares of 31
  const struct {
    const BoardDrawer* drawer;
    QPoint point;
    int expected;
  } cases[] = {
      {&main, {0, 0}, A8},
      {&main, {59, 59}, A8},
      {&main, {60, 0}, B8},
      {&main, {0, 60}, A7},
      {&main, {479, 479}, H1},        // last pixel of h1
      {&main, {480, 479}, NO_SQUARE}, // one right (the board's 481st pixel is outside the squares)
      {&main, {479, 480}, NO_SQUARE}, // one below
      {&main, {-1, 0}, NO_SQUARE},
      {&main, {0, -1}, NO_SQUARE},
      {&main, {-59, 30}, NO_SQUARE}, // would truncate to column 0
      {&main, {30, -59}, NO_SQUARE},
      {&main, {-100, -100}, NO_SQUARE},
      {&small, {500, 231}, A8},
      {&small, {499, 231}, NO_SQUARE},
      {&small, {500, 230}, NO_SQUARE},
      {&small, {747, 478}, H1},
      {&small, {748, 478}, NO_SQUARE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.drawer->squareAt(c.point), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(BoardDrawer, SquareAtOnABoardWithNoRoomIsAlwaysOff) {
  const BoardDrawer drawer = laidOutDrawer(QRect(0, 0, 5, 5), QSize(10, 10));
  EXPECT_EQ(drawer.squareWidth(), 0);
  EXPECT_EQ(drawer.squareAt(QPoint(0, 0)), NO_SQUARE);
  EXPECT_EQ(drawer.squareAt(QPoint(3, 3)), NO_SQUARE);
}

TEST(SquareColors, ConvertBothWays) {
  const struct {
    std::uint32_t setting;
    QColor color;
  } cases[] = {
      {0x808080, QColor(128, 128, 128)}, {0x5A6878, QColor(0x78, 0x68, 0x5A)}, {0x0000FF, QColor(255, 0, 0)},
      {0x00FF00, QColor(0, 255, 0)},     {0xFF0000, QColor(0, 0, 255)},        {0x030201, QColor(1, 2, 3)},
      {0x000000, QColor(0, 0, 0)},       {0xFFFFFF, QColor(255, 255, 255)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colorFromSetting(c.setting), c.color) << std::hex << c.setting;
    EXPECT_EQ(settingFromColor(c.color), c.setting) << std::hex << c.setting;
  }
  EXPECT_EQ(colorFromSetting(0xFF00FF00), QColor(0, 255, 0)); // the unused top byte
  EXPECT_EQ(settingFromColor(QColor(1, 2, 3, 77)), 0x030201u);
  EXPECT_EQ(settingFromColor(QColor::fromHsv(0, 255, 255)), 0x0000FFu); // a colour given as hue, saturation, value
}

// Inside the figure every pixel is opaque white or black, outside every pixel
// is transparent; white pieces show mostly white, black pieces mostly black.
TEST(PieceImages, FiguresAreOpaqueExactlyInsideTheirMask) {
  for (const int size : {64, 60, 31, 13}) {
    for (int side = BLACK; side <= WHITE; ++side) {
      for (int type = PAWN; type <= KING; ++type) {
        const int code = makePiece(side, type);
        const QImage image = pieceImage(code, size);
        const QImage mask = pieceMask(code, size);
        ASSERT_EQ(image.size(), QSize(size, size)) << code;
        ASSERT_EQ(mask.size(), QSize(size, size)) << code;
        int inside = 0, white = 0, black = 0;
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (mask.pixelIndex(x, y) == 0) {
              EXPECT_EQ(qAlpha(pixel), 0) << code << " at " << x << "," << y;
              continue;
            }
            ++inside;
            EXPECT_EQ(qAlpha(pixel), 255);
            white += pixel == qRgb(255, 255, 255);
            black += pixel == qRgb(0, 0, 0);
          }
        EXPECT_EQ(white + black, inside) << code;
        EXPECT_GT(inside, size * size / 10) << "code " << code << " size " << size;
        EXPECT_LT(inside, size * size * 3 / 4) << "code " << code << " size " << size;
        // A leak in the flood fill would leave a white figure hollow.
        if (side == WHITE)
          EXPECT_GT(white, inside / 3) << "code " << code << " size " << size;
        else
          EXPECT_GT(black, inside / 2) << "code " << code << " size " << size;
      }
    }
  }
}

TEST(PieceImages, InnerDetailsOfBlackPiecesStayWhite) {
  const QImage king = pieceImage(makePiece(BLACK, KING), 64);
  int white = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) white += king.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_GT(white, 0);
}

TEST(PieceImages, NoFigureForEmptyCodesOrNoRoom) {
  for (const int code : {0, int(EMPTY) | WHITE_FLAG, int(NO_PIECE_TYPE), int(NO_PIECE_TYPE) | WHITE_FLAG}) {
    EXPECT_TRUE(pieceImage(code, 48).isNull()) << code;
    EXPECT_TRUE(pieceMask(code, 48).isNull()) << code;
  }
  EXPECT_TRUE(pieceImage(makePiece(WHITE, QUEEN), 0).isNull());
}

TEST(PieceImages, SameFigureFromAnotherThread) {
  const int code = makePiece(WHITE, KNIGHT), size = 37;
  QImage fromWorker;
  std::thread worker([&] { fromWorker = pieceImage(code, size); });
  const QImage fromGui = pieceImage(code, size);
  worker.join();
  EXPECT_EQ(fromWorker, fromGui);
}

// A board drawn on its own: square colours, outlines, and pieces that change
// only their figure's pixels.
TEST(BoardDrawer, DrawsSquaresOutlinesAndFigures) {
  BoardDrawer drawer = laidOutDrawer(QRect(0, 0, 481, 481), QSize(900, 500));
  const QColor light(200, 180, 150), dark(90, 60, 40);
  drawer.setSquareColors(light, dark);
  const Position start;
  QImage image(900, 500, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  {
    QPainter painter(&image);
    drawer.drawBoard(painter, start.board);
  }
  const int side = drawer.squareWidth();
  for (int square = A8; square <= H1; ++square) {
    const QRect rect = drawer.squareRect(square);
    const bool isLight = (rowOf(square) + fileOf(square) + 1) % 2 != 0;
    const QColor expected = isLight ? light : dark;
    EXPECT_EQ(image.pixelColor(rect.topLeft()), QColor(Qt::black)) << square;
    EXPECT_EQ(image.pixelColor(rect.bottomRight()), QColor(Qt::black)) << square;
    const QImage mask = pieceMask(start.board[square], side);
    for (int y = 1; y < side - 1; ++y)
      for (int x = 1; x < side - 1; ++x) {
        const bool figure = !mask.isNull() && mask.pixelIndex(x, y) == 1;
        const QColor pixel = image.pixelColor(rect.left() + x, rect.top() + y);
        if (figure)
          ASSERT_NE(pixel, expected) << "square " << square << " at " << x << "," << y;
        else
          ASSERT_EQ(pixel, expected) << "square " << square << " at " << x << "," << y;
      }
  }
  // a8 is light, b8 dark, h1 light.
  EXPECT_EQ(image.pixelColor(2, 2), light);
  EXPECT_EQ(image.pixelColor(side + 2, 2), dark);
  EXPECT_EQ(image.pixelColor(7 * side + 2, 7 * side + 2), light);
}

// Both faces give a negative score a sign that cannot pass for "=": never
// the hyphen, and a glyph the face has or a minus sign from a fallback.
TEST(BoardDrawerPanelFace, NegativeScoresReadClearlyInBothFaces) {
  const BoardDrawer::PanelFace before = BoardDrawer::panelFace();
  QString families[2];
  for (const auto face : {BoardDrawer::PanelFace::Blackletter, BoardDrawer::PanelFace::Desktop}) {
    BoardDrawer::setPanelFace(face);
    const QString minus = BoardDrawer::panelMinusSign();
    ASSERT_EQ(minus.size(), 1);
    EXPECT_TRUE(minus == QChar(0x2212) || minus == QChar(0x2013)) << minus.toStdString();
    // No narrower than the hyphen it replaces.
    const QFontMetrics metrics(BoardDrawer::panelFont());
    EXPECT_GE(metrics.horizontalAdvance(minus), metrics.horizontalAdvance(QLatin1Char('-')));
    families[int(face)] = QFontInfo(BoardDrawer::panelFont()).family();
  }
  BoardDrawer::setPanelFace(before);
  EXPECT_NE(families[0], families[1]) << "the desktop face is another font";
}

} // namespace
} // namespace tarn
