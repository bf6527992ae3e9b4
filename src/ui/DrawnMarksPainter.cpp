#include "ui/DrawnMarksPainter.h"

#include "ui/BoardDrawer.h"
#include "ui/MoveArrow.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tarn {

namespace {
constexpr double MARK_OPACITY = 0.7;
// The ring's pen width, and its distance from the square's edge, as shares of the square's side.
constexpr double RING_WIDTH = 0.08;
constexpr double RING_INSET = 0.06;
} // namespace

QColor drawnMarkColor(MarkColor color) {
  QColor drawn;
  switch (color) {
  case MarkColor::Green: drawn = QColor(0x15, 0x78, 0x1B); break;
  case MarkColor::Red: drawn = QColor(0x88, 0x20, 0x20); break;
  case MarkColor::Blue: drawn = QColor(0x00, 0x30, 0x88); break;
  case MarkColor::Yellow: drawn = QColor(0xE6, 0x8F, 0x00); break;
  }
  drawn.setAlphaF(MARK_OPACITY);
  return drawn;
}

void drawDrawnMarks(QPainter& painter, const BoardDrawer& board, const DrawnMarks& marks) {
  const double side = std::min(board.squareWidth(), board.squareHeight());
  if (side <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  for (const DrawnCircle& circle : marks.circles) {
    // The pen straddles the path, so the path sits half a pen inside the inset.
    const double inward = (RING_INSET + RING_WIDTH / 2) * side;
    const QRectF ring = QRectF(board.squareRect(circle.square)).adjusted(inward, inward, -inward, -inward);
    painter.setPen(QPen(drawnMarkColor(circle.color), RING_WIDTH * side));
    painter.drawEllipse(ring);
  }
  painter.restore();
  for (const DrawnArrow& arrow : marks.arrows)
    drawMoveArrow(painter, board, arrow.from, arrow.to, drawnMarkColor(arrow.color));
}

} // namespace tarn
