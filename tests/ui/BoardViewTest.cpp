/*
 * Renders a BoardView into an image and checks its layout and pixels. A test usually changes the
 * settings, applies them, grabs the view and then looks at areas whose position comes from the
 * view's own drawers, so no font size is written into the expectations. Text is recognised only as
 * pixels that differ from the window colour, not by what it says.
 */
#include "ui/BoardView.h"

#include "settings/IniSettings.h"
#include "ui/PieceImages.h"
#include "ui/SquareColors.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tarn {
namespace {

// What the view paints at 900 x 500, read back from a grab.
class BoardViewPaint : public ::testing::Test {
protected:
  // The view is never shown: grab() renders a hidden widget as well.
  void SetUp() override {
    view = std::make_unique<BoardView>(settings);
    view->resize(900, 500);
    view->setCaptions("Anna", "Tarn (5s/move)");
  }

  // In this format each pixel is opaque, so it can be compared directly with the value from
  // QColor::rgb().
  QImage grab() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QColor background() const { return view->palette().color(QPalette::Window); }

  // Pixels in an area that differ from the window colour.
  int inkIn(const QImage& image, QRect area) const {
    int count = 0;
    const QRgb window = background().rgb();
    // Reading a pixel outside the image is invalid. An area wholly outside becomes an empty
    // rectangle, and the loops then count 0.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) != window;
    return count;
  }

  IniSettings settings;
  std::unique_ptr<BoardView> view;
};

TEST_F(BoardViewPaint, FirstLayoutAlreadyHasItsMargin) {
  const BoardDrawer& board = view->mainDrawer();
  // Truncated to whole pixels: an average width of 7 gives 16.8 and so 16.
  const int m = int(2.4 * board.avgCharWidth());
  ASSERT_GT(board.avgCharWidth(), 0);
  ASSERT_GT(board.charHeight(), 0);
  (void)grab();
  // The file letters' line keeps its room under the board.
  ASSERT_GT(board.roomBelowBoard(), m);
  // Whole division drops the rest. With 23 pixels below the board a square is 477 / 8 = 59 wide
  // and the board 472, while the small board is placed from the undivided 477.
  EXPECT_EQ(board.squareWidth(), (500 - board.roomBelowBoard()) / 8);
  EXPECT_EQ(board.panelLeft(), 8 * board.squareWidth() + 2 * board.avgCharWidth());
  EXPECT_EQ(view->smallDrawer().squareRect(A8).left(), m + 500 - board.roomBelowBoard());
}

TEST_F(BoardViewPaint, BoardColoursAndFiguresOnTheirSquares) {
  // Red sits in the lowest byte. The three channels differ in both colours, so a swapped order
  // would fail the test.
  settings.whiteSquareColor = 0x4080C0; // light: red C0, green 80, blue 40
  settings.blackSquareColor = 0x102030;
  view->applySettings();
  const QImage image = grab();
  const BoardDrawer& board = view->mainDrawer();
  const QColor light(0xC0, 0x80, 0x40), dark(0x30, 0x20, 0x10);
  EXPECT_EQ(image.pixelColor(2, 2), light) << "a8 is light, top-left";
  EXPECT_EQ(image.pixelColor(board.squareRect(B8).topLeft() + QPoint(2, 2)), dark);
  EXPECT_EQ(image.pixelColor(board.squareRect(H1).topLeft() + QPoint(2, 2)), light);

  // The black queen on d8 (light) and the white knight on g1 (dark).
  for (const int square : {D8, G1}) {
    const Position start;
    const QRect rect = board.squareRect(square);
    // Squares are light where row and file add up to an even number.
    const QColor squareColor = (rowOf(square) + fileOf(square) + 1) % 2 ? light : dark;
    // Made at the size of a square, so mask and square coordinates agree one to one.
    const QImage mask = pieceMask(start.board[square], board.squareWidth());
    ASSERT_FALSE(mask.isNull());
    int figurePixels = 0;
    for (int y = 1; y < rect.height() - 1; ++y)
      for (int x = 1; x < rect.width() - 1; ++x) {
        const QColor pixel = image.pixelColor(rect.left() + x, rect.top() + y);
        // A set mask pixel must differ from the square's colour and a clear one must equal it
        // exactly, so the figure may not blend into its surroundings.
        if (mask.pixelIndex(x, y)) {
          ++figurePixels;
          ASSERT_NE(pixel, squareColor) << square << " at " << x << "," << y;
        } else {
          ASSERT_EQ(pixel, squareColor) << square << " at " << x << "," << y;
        }
      }
    // Without this a mask with no figure in it would pass the loop.
    EXPECT_GT(figurePixels, 100) << square;
  }
}

TEST_F(BoardViewPaint, CoordinatesOnlyWhenShown) {
  // Shown first and hidden second, so the later pass also proves that the old coordinates vanish.
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    settings.boardcoords = shown ? 1 : 0;
    view->applySettings();
    const QImage image = grab();
    const BoardDrawer& board = view->mainDrawer();
    const int boardSide = 8 * board.squareWidth();
    // The strip between board and panel. With squares of 60 and a panel starting at 494 it covers
    // the columns 481 to 493.
    const QRect rightOfBoard(boardSide + 1, 0, board.panelLeft() - boardSide - 1, boardSide);
    const QRect belowBoard(0, boardSide + 1, boardSide, 500 - boardSide - 1);
    EXPECT_EQ(inkIn(image, rightOfBoard) > 0, shown);
    EXPECT_EQ(inkIn(image, belowBoard) > 0, shown);
  }
}

// A view whose height bounds the board (no status bar, no move list) keeps
// the file letters whole: the board shrinks to leave them their line.
TEST_F(BoardViewPaint, FileLettersStayWholeUnderAHeightBoundBoard) {
  settings.boardcoords = 1;
  view->applySettings();
  // At a width of 1600 the height is what limits the board at each of these sizes.
  for (const int height : {300, 500, 760}) {
    SCOPED_TRACE(height);
    view->resize(1600, height);
    const QImage image = grab();
    const BoardDrawer& board = view->mainDrawer();
    const int boardBottom = board.squareRect(A1).bottom();
    // Everything from the first row under the board down to the view's bottom edge: with a board
    // ending at row 479 and a height of 500, the rows 480 to 499.
    const QRect letters(0, boardBottom + 1, board.squareRect(H1).right(), height - boardBottom - 1);
    EXPECT_GT(inkIn(image, letters), 0);
    // Nothing of the letters reaches the last two rows: none is cut off.
    EXPECT_EQ(inkIn(image, QRect(0, height - 2, letters.width(), 2)), 0);
  }
}

// Each panel line appears only with its content; the middle band of a line
// belongs to that line alone.
TEST_F(BoardViewPaint, PanelLinesFollowTheirContent) {
  const BoardDrawer& board = view->mainDrawer();
  auto band = [&](int line) {
    const QRect rect = board.panelLine(line);
    return QRect(rect.left(), rect.top() + rect.height() / 3, rect.width(), rect.height() / 3);
  };
  settings.searchStatistics = 0;
  view->applySettings();
  QImage image = grab();
  EXPECT_GT(inkIn(image, band(1)), 0) << "White's caption";
  EXPECT_GT(inkIn(image, band(2)), 0) << "Black's caption";
  for (int line = 3; line <= 7; ++line) EXPECT_EQ(inkIn(image, band(line)), 0) << "line " << line;

  settings.searchStatistics = 1;
  view->applySettings();
  view->setSearchInfo(6, 123456, "+0.50", 3);
  view->setLastMove("e4", 1);
  view->setMessageLine("King's Pawn Game");
  image = grab();
  EXPECT_EQ(inkIn(image, band(3)), 0) << "the clocks' line stays free";
  for (int line = 4; line <= 7; ++line) EXPECT_GT(inkIn(image, band(line)), 0) << "line " << line;

  view->setLastMove("", 0);
  view->setMessageLine("");
  image = grab();
  EXPECT_EQ(inkIn(image, band(4)), 0);
  EXPECT_EQ(inkIn(image, band(7)), 0);
}

TEST_F(BoardViewPaint, SmallBoardOnlyWithBestLineAnimation) {
  const QRect small = view->smallDrawer().squareRect(A8);
  // The sample point lies 2 pixels inside the square, so the square has to be larger than that.
  ASSERT_GT(small.width(), 4);
  const QPoint inside = small.topLeft() + QPoint(2, 2);

  // No applySettings here: the next paint has to pick up the changed setting by itself.
  settings.bestLineAnimation = 1;
  EXPECT_EQ(grab().pixelColor(inside), colorFromSetting(settings.whiteSquareColor));
  settings.bestLineAnimation = 0;
  EXPECT_EQ(grab().pixelColor(inside), background());
}

} // namespace
} // namespace tarn
