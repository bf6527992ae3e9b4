// Figures on a screen of more device pixels than pixels: drawn from a figure
// made at the device's size, never stretched from the smaller one.

#include "ui/BoardDrawer.h"

#include "ui/PieceImages.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tarn {
namespace {

struct ScaleCase {
  const char* name;
  double ratio;
  int code;
};

class BoardDrawerScale : public ::testing::TestWithParam<ScaleCase> {};

// Every device pixel of the square is the figure's pixel at the device's
// size, or the background where that figure is transparent.
TEST_P(BoardDrawerScale, FiguresAreMadeAtTheDeviceSize) {
  const ScaleCase& c = GetParam();
  constexpr int SIDE = 48, LEFT = 10, TOP = 20, CANVAS = 100;
  const QColor background(0x40, 0x80, 0xC0);
  QImage canvas(int(CANVAS * c.ratio), int(CANVAS * c.ratio), QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(c.ratio);
  canvas.fill(background);
  {
    QPainter painter(&canvas);
    BoardDrawer().drawFigure(painter, QRect(LEFT, TOP, SIDE, SIDE), c.code);
  }
  const int devicePixels = qRound(SIDE * c.ratio);
  const QImage figure = pieceImage(c.code, devicePixels);
  ASSERT_FALSE(figure.isNull());
  const QPoint origin(qRound(LEFT * c.ratio), qRound(TOP * c.ratio));
  int figurePixels = 0;
  for (int y = 0; y < devicePixels; ++y)
    for (int x = 0; x < devicePixels; ++x) {
      const QRgb source = figure.pixel(x, y);
      const QRgb expected = qAlpha(source) == 0 ? background.rgba() : source;
      figurePixels += qAlpha(source) != 0;
      ASSERT_EQ(canvas.pixel(origin + QPoint(x, y)), expected) << x << "," << y;
    }
  EXPECT_GT(figurePixels, devicePixels * devicePixels / 8);
}

INSTANTIATE_TEST_SUITE_P(BoardDrawer, BoardDrawerScale,
                         ::testing::Values(ScaleCase{"OneToOne", 1.0, makePiece(WHITE, KNIGHT)},
                                           ScaleCase{"Double", 2.0, makePiece(WHITE, KNIGHT)},
                                           ScaleCase{"DoubleBlack", 2.0, makePiece(BLACK, QUEEN)},
                                           ScaleCase{"OneAndAHalf", 1.5, makePiece(BLACK, BISHOP)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
