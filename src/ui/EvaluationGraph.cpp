#include "ui/EvaluationGraph.h"

#include "ui/JudgementColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tarn {

namespace {

const QColor FIELD(206, 206, 201);
const QColor WHITE_AREA(250, 250, 247);
const QColor BLACK_AREA(70, 68, 64);
const QColor CURVE(88, 86, 81);
const QColor MIDDLE_LINE(140, 140, 135);
const QColor CURRENT_LINE(36, 104, 204);
const QColor EMPTY_TEXT(110, 110, 106);
const QColor DOT_RIM(255, 255, 255, 230);

// Room at the sides and at the top and bottom, so that a dot at the first or
// last ply, or at +1 or -1, is drawn whole.
constexpr double SIDE_MARGIN = 6;
constexpr double END_MARGIN = 5;
constexpr double DOT_RADIUS = 3.5;
constexpr double CURVE_WIDTH = 1.5;
constexpr double CURRENT_LINE_WIDTH = 2;

} // namespace

EvaluationGraph::EvaluationGraph(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Evaluation graph"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  describe();
}

void EvaluationGraph::setEvaluations(std::vector<double> whiteChances, std::vector<MoveJudgement> judgements,
                                     std::vector<QString> plyTexts) {
  // An engine's score can be a mate or out of range; the graph only draws -1 to +1.
  for (double& chances : whiteChances) chances = std::isfinite(chances) ? std::clamp(chances, -1.0, 1.0) : 0.0;
  chances_ = std::move(whiteChances);
  judgements_ = std::move(judgements);
  plyTexts_ = std::move(plyTexts);
  lastChosen_ = -1;
  describe();
  update();
}

void EvaluationGraph::clear() { setEvaluations({}, {}, {}); }

void EvaluationGraph::setCurrentPly(int ply) {
  if (ply == currentPly_) return;
  currentPly_ = ply;
  describe();
  update();
}

QRectF EvaluationGraph::plotRect() const {
  return QRectF(SIDE_MARGIN, END_MARGIN, std::max(width() - 2 * SIDE_MARGIN, 1.0),
                std::max(height() - 2 * END_MARGIN, 1.0));
}

double EvaluationGraph::yOf(double chances) const {
  const QRectF plot = plotRect();
  return plot.top() + (1 - chances) / 2 * plot.height();
}

QPointF EvaluationGraph::plyPoint(int ply) const {
  const QRectF plot = plotRect();
  const double x = plies() > 0 ? plot.left() + plot.width() * ply / plies() : plot.left();
  return {x, yOf(hasPly(ply) ? chances_[std::size_t(ply)] : 0.0)};
}

int EvaluationGraph::plyAt(const QPoint& point) const {
  if (isEmpty()) return -1;
  if (plies() == 0) return 0;
  const QRectF plot = plotRect();
  // The pixel's centre, so that a column's pixels split evenly between two plies.
  const double along = (point.x() + 0.5 - plot.left()) / plot.width() * plies();
  return std::clamp(int(std::lround(along)), 0, plies());
}

QString EvaluationGraph::textOf(int ply) const {
  return ply >= 0 && ply < int(plyTexts_.size()) ? plyTexts_[std::size_t(ply)] : QString();
}

void EvaluationGraph::describe() {
  if (isEmpty()) {
    setAccessibleDescription(tr("No review yet"));
  } else if (!hasPly(currentPly_)) {
    setAccessibleDescription(tr("%1 plies reviewed").arg(plies()));
  } else {
    const QString text = textOf(currentPly_);
    QString description = tr("Ply %1 of %2").arg(currentPly_).arg(plies());
    if (!text.isEmpty()) description += QStringLiteral(": ") + text;
    setAccessibleDescription(description);
  }
}

void EvaluationGraph::choose(int ply) {
  lastChosen_ = ply;
  setCurrentPly(ply);
  emit plyChosen(ply);
}

void EvaluationGraph::showTextAt(const QPoint& point, const QPoint& globalPoint) {
  const QString text = textOf(plyAt(point));
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(globalPoint, text, this);
  }
}

void EvaluationGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || isEmpty()) {
    QWidget::mousePressEvent(event);
    return;
  }
  // A click always chooses, even the ply shown: the board may have gone elsewhere meanwhile.
  choose(plyAt(event->position().toPoint()));
  showTextAt(event->position().toPoint(), event->globalPosition().toPoint());
}

void EvaluationGraph::mouseMoveEvent(QMouseEvent* event) {
  if (isEmpty()) return;
  const QPoint point = event->position().toPoint();
  // A drag scrubs through the game, each ply chosen once on the way.
  if (event->buttons() & Qt::LeftButton) {
    const int ply = plyAt(point);
    if (ply != lastChosen_) choose(ply);
  }
  showTextAt(point, event->globalPosition().toPoint());
}

void EvaluationGraph::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) lastChosen_ = -1;
  QWidget::mouseReleaseEvent(event);
}

void EvaluationGraph::leaveEvent(QEvent* event) {
  QToolTip::hideText();
  QWidget::leaveEvent(event);
}

void EvaluationGraph::keyPressEvent(QKeyEvent* event) {
  if (isEmpty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Without a current ply the arrows start from the start position.
  const int from = hasPly(currentPly_) ? currentPly_ : 0;
  int to = from;
  switch (event->key()) {
  case Qt::Key_Left: to = std::max(from - 1, 0); break;
  case Qt::Key_Right: to = hasPly(currentPly_) ? std::min(from + 1, plies()) : 0; break;
  case Qt::Key_Home: to = 0; break;
  case Qt::Key_End: to = plies(); break;
  default: QWidget::keyPressEvent(event); return;
  }
  if (to != currentPly_) choose(to);
  lastChosen_ = -1;
}

void EvaluationGraph::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void EvaluationGraph::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void EvaluationGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), FIELD);
  if (isEmpty()) {
    paintEmpty(painter);
  } else {
    paintReview(painter);
  }
  // Keyboard users see where the keys go.
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

void EvaluationGraph::paintEmpty(QPainter& painter) {
  const double middle = yOf(0);
  painter.setPen(QPen(MIDDLE_LINE, 1));
  painter.drawLine(QPointF(plotRect().left(), middle), QPointF(plotRect().right(), middle));
  painter.setPen(EMPTY_TEXT);
  const QRect above(0, 0, width(), int(middle) - 2);
  painter.drawText(above, Qt::AlignCenter | Qt::TextSingleLine, tr("No review yet"));
}

void EvaluationGraph::paintReview(QPainter& painter) {
  // Step 1. The areas between the curve and the middle line: White's above it, Black's below.
  const double middle = yOf(0);
  QPolygonF curve;
  for (int ply = 0; ply <= plies(); ++ply) curve << plyPoint(ply);
  QPolygonF area = curve;
  area.prepend(QPointF(curve.first().x(), middle));
  area.append(QPointF(curve.last().x(), middle));
  painter.setPen(Qt::NoPen);
  painter.save();
  painter.setClipRect(QRectF(0, 0, width(), middle));
  painter.setBrush(WHITE_AREA);
  painter.drawPolygon(area);
  painter.setClipRect(QRectF(0, middle, width(), height() - middle));
  painter.setBrush(BLACK_AREA);
  painter.drawPolygon(area);
  painter.restore();

  // Step 2. The middle line, then the curve over it.
  painter.setPen(QPen(MIDDLE_LINE, 1));
  painter.drawLine(QPointF(plotRect().left(), middle), QPointF(plotRect().right(), middle));
  painter.setPen(QPen(CURVE, CURVE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(curve);

  // Step 3. The position on the board.
  if (hasPly(currentPly_)) {
    const double x = plyPoint(currentPly_).x();
    painter.setPen(QPen(CURRENT_LINE, CURRENT_LINE_WIDTH));
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
  }

  // Step 4. The judged plies, last so that the line does not hide a mark; a
  // light rim keeps a dot visible on Black's dark area.
  painter.setPen(QPen(DOT_RIM, 1));
  const int judged = std::min(int(judgements_.size()), plies());
  for (int index = 0; index < judged; ++index) {
    const QColor color = JudgementColor(judgements_[std::size_t(index)]);
    if (!color.isValid()) continue;
    painter.setBrush(color);
    painter.drawEllipse(plyPoint(index + 1), DOT_RADIUS, DOT_RADIUS);
  }
}

} // namespace tarn
