#include "ui/MoveArrow.h"

#include "board/Types.h"
#include "ui/BoardDrawer.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>

namespace tarn {

namespace {
// Sizes as shares of the square's side.
constexpr double SHAFT_WIDTH = 0.2;
constexpr double HEAD_LENGTH = 0.45;
constexpr double HEAD_WIDTH = 0.58;
// The head's tip stops this far before the target's centre.
constexpr double TIP_SHORT_OF_CENTRE = 0.18;
} // namespace

void drawMoveArrow(QPainter& painter, const BoardDrawer& board, int from, int to, const QColor& color, double width) {
  if (from == NO_SQUARE || to == NO_SQUARE || from == to) return;
  const double side = board.squareWidth();
  if (side <= 0) return;
  const QPointF start = QRectF(board.squareRect(from)).center();
  const QPointF centre = QRectF(board.squareRect(to)).center();
  const QLineF whole(start, centre);
  const QPointF unit = (centre - start) / whole.length();
  const QPointF across(-unit.y(), unit.x());
  const QPointF tip = centre - unit * (TIP_SHORT_OF_CENTRE * side);
  const QPointF headBase = tip - unit * (HEAD_LENGTH * side);

  // One outline for shaft and head, so that the translucent colour is laid once.
  const double shaft = width * SHAFT_WIDTH * side / 2, head = width * HEAD_WIDTH * side / 2;
  const QPolygonF arrow{start + across * shaft,   headBase + across * shaft, headBase + across * head, tip,
                        headBase - across * head, headBase - across * shaft, start - across * shaft};
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPolygon(arrow);
  painter.restore();
}

} // namespace tarn
