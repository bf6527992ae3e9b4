#include "ui/BoardMarks.h"

#include "board/Attacks.h"
#include "board/MoveGeneration.h"
#include "ui/BoardDrawer.h"

#include <QLineF>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace tarn {

namespace {
// Sizes as shares of the square's side.
constexpr double TARGET_DOT_RADIUS = 0.15;
constexpr double TARGET_RING_RADIUS = 0.45;
constexpr double TARGET_RING_WIDTH = 0.08;
// A light rim keeps a dark dot visible on dark squares of any colour.
const QColor TARGET_RIM(255, 255, 255, 110);
constexpr double TARGET_RIM_WIDTH = 0.02;
// The gradient's edges blur over about a pixel, as antialiasing would.
constexpr double RING_EDGE_PIXELS = 1.0;
// The check glows red round the king and fades towards the square's corners;
// the figure covers the middle, so the glow stays strong well beyond it.
constexpr double CHECK_FULL_UNTIL = 0.45; // of the distance from the middle to a corner

// A square's inside: the one-pixel outline stays black under every tint.
QRect insideOf(const QRect& square) { return square.adjusted(1, 1, -1, -1); }

void tint(QPainter& painter, const BoardDrawer& board, int square, const QColor& color) {
  if (square == NO_SQUARE) return;
  painter.fillRect(insideOf(board.squareRect(square)), color);
}

// Filled shapes only: stroking a curve with a wide pen costs ten times as
// much, and the marks are painted at every pointer move of a drag.
void drawTargetDot(QPainter& painter, QPointF centre, double side) {
  const double radius = TARGET_DOT_RADIUS * side;
  const double rim = std::max(1.0, TARGET_RIM_WIDTH * side);
  painter.setBrush(TARGET_RIM);
  painter.drawEllipse(centre, radius + rim, radius + rim);
  painter.setBrush(TARGET_MARK);
  painter.drawEllipse(centre, radius, radius);
}

// A ring near the square's edge, clear of most of the figure: a radial
// gradient, transparent inside and outside its band.
void drawTargetRing(QPainter& painter, const QRect& square, double side) {
  const QPointF centre = QRectF(square).center();
  const double outer = TARGET_RING_RADIUS * side;
  const double inner = outer - TARGET_RING_WIDTH * side;
  const double edge = RING_EDGE_PIXELS / outer;
  QColor clear = TARGET_MARK;
  clear.setAlpha(0);
  QRadialGradient ring(centre, outer);
  ring.setColorAt(0, clear);
  ring.setColorAt(std::max(0.0, inner / outer - edge), clear);
  ring.setColorAt(inner / outer, TARGET_MARK);
  ring.setColorAt(1 - edge, TARGET_MARK);
  ring.setColorAt(1, clear);
  painter.fillRect(insideOf(square), ring);
}

void drawCheckGlow(QPainter& painter, const BoardDrawer& board, int square) {
  const QRect rect = insideOf(board.squareRect(square));
  const QPointF middle = QRectF(rect).center();
  QRadialGradient glow(middle, QLineF(middle, QRectF(rect).topLeft()).length());
  QColor faded = CHECK_GLOW;
  faded.setAlpha(0);
  glow.setColorAt(0, CHECK_GLOW);
  glow.setColorAt(CHECK_FULL_UNTIL, CHECK_GLOW);
  glow.setColorAt(1, faded);
  painter.fillRect(rect, glow);
}

} // namespace

std::vector<int> legalTargets(const Position& position, int from) {
  std::vector<int> targets;
  if (from < 0 || from >= 64) return targets;
  const PieceCode piece = position.board[from];
  if (piece == EMPTY || pieceSide(piece) != position.sideToMove) return targets;
  Position scratch = position;
  Move moves[MAX_MOVES];
  const int count = GenerateLegalMoves(scratch, moves);
  for (int i = 0; i < count; ++i) {
    // The four promotions of one pawn step lead to one square.
    if (moves[i].from != from || std::find(targets.begin(), targets.end(), moves[i].to) != targets.end()) continue;
    targets.push_back(moves[i].to);
  }
  return targets;
}

int checkedKingSquare(const Position& position) {
  const int side = position.sideToMove;
  const int king = position.kingSquare[side];
  if (king == NO_SQUARE || !IsAttacked(position, king, opponent(side))) return NO_SQUARE;
  return king;
}

void drawMarksUnderPieces(QPainter& painter, const BoardDrawer& board, const BoardMarks& marks) {
  painter.save();
  tint(painter, board, marks.lastFrom, LAST_MOVE_TINT);
  tint(painter, board, marks.lastTo, LAST_MOVE_TINT);
  tint(painter, board, marks.picked, PICKED_TINT);
  if (marks.checkedKing != NO_SQUARE) drawCheckGlow(painter, board, marks.checkedKing);
  painter.restore();
}

void drawTargetMarks(QPainter& painter, const BoardDrawer& board, const BoardMarks& marks,
                     const PieceCode squares[64]) {
  if (marks.targets.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double side = board.squareWidth();
  for (const int square : marks.targets) {
    const QRect rect = board.squareRect(square);
    if (squares[square] == EMPTY)
      drawTargetDot(painter, QRectF(rect).center(), side);
    else
      drawTargetRing(painter, rect, side);
  }
  painter.restore();
}

} // namespace tarn
