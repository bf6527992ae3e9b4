/*
 * Paints a narrow vertical bar split between White's and Black's share, with a short score at one
 * end. showScore, showOutcome and clearScore each replace share and text together and ask for a
 * repaint, so paintEvent works from stored members alone. The bar's place is worked out anew at
 * each paint by barRect, because the board may have moved.
 */
#include "ui/EvaluationBar.h"

#include "board/Types.h"
#include "game/AnalysisLine.h"

#include <QPainter>

#include <algorithm>

namespace tarn {

namespace {

const QColor WHITE_PART(238, 238, 232);
const QColor BLACK_PART(64, 62, 58);
const QColor EVEN_LINE(200, 60, 50);
constexpr int TEXT_PIXELS = 10;
constexpr int TEXT_MARGIN = 3;

} // namespace

QString compactScoreText(const QString& score) {
  if (score == "1/2-1/2") return QString::fromUtf8("\u00bd");
  QString shown = score.startsWith('+') ? score.mid(1) : score;
  bool number = false;
  // "+0.37" loses its plus, parses as 0.37 and becomes "0.4". A mate such as "#3" or a result such
  // as "1-0" does not parse and is returned as it stands.
  const double pawns = shown.toDouble(&number);
  if (!number) return shown;
  shown = QString::number(pawns, 'f', 1);
  // A score that rounds to nothing is even, whichever side its sign was for.
  return shown == QStringLiteral("-0.0") ? QStringLiteral("0.0") : shown;
}

EvaluationBar::EvaluationBar(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Evaluation"));
  setFixedWidth(BAR_WIDTH);
  clearScore();
}

void EvaluationBar::showScore(int value, int sideToMove) {
  whiteShare_ = WhiteBarShare(value, sideToMove);
  scoreText_ = QString::fromStdString(WhiteScoreText(value, sideToMove));
  setAccessibleDescription(scoreText_);
  update();
}

void EvaluationBar::showOutcome(double whiteShare, const QString& result) {
  whiteShare_ = whiteShare;
  scoreText_ = result;
  setAccessibleDescription(result);
  update();
}

void EvaluationBar::clearScore() {
  whiteShare_ = 50;
  scoreText_.clear();
  setAccessibleDescription(tr("No score"));
  update();
}

void EvaluationBar::setWhiteAtBottom(bool whiteAtBottom) {
  if (whiteAtBottom_ == whiteAtBottom) return;
  whiteAtBottom_ = whiteAtBottom;
  update();
}

QRect EvaluationBar::barRect() const {
  QRect whole = rect().adjusted(2, 0, -2, 0);
  if (!span_) return whole;
  const QRect board = span_();
  if (board.isEmpty()) return whole;
  // The board's edges are cut to the widget, as it may reach beyond it. A remaining span shorter
  // than the minimum height gives the whole height instead.
  const int top = std::max(mapFromGlobal(board.topLeft()).y(), 0);
  const int bottom = std::min(mapFromGlobal(board.bottomLeft()).y(), height() - 1);
  if (bottom - top < minimumSizeHint().height()) return whole;
  return QRect(whole.left(), top, whole.width(), bottom - top + 1);
}

void EvaluationBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect bar = barRect();
  // Adding 0.5 rounds to the nearest row: a share of 62.3 in 200 rows gives 125.
  const int whiteHeight = int(bar.height() * whiteShare_ / 100 + 0.5);
  QRect whitePart = bar, blackPart = bar;
  if (whiteAtBottom_) {
    // QRect's edges are inclusive, hence the ones: in rows 0 to 199 with 125 white, White starts
    // at 75 and Black ends at 74.
    whitePart.setTop(bar.bottom() - whiteHeight + 1);
    blackPart.setBottom(whitePart.top() - 1);
  } else {
    whitePart.setBottom(bar.top() + whiteHeight - 1);
    blackPart.setTop(whitePart.bottom() + 1);
  }
  painter.fillRect(blackPart, BLACK_PART);
  painter.fillRect(whitePart, WHITE_PART);
  painter.setPen(BLACK_PART.darker(130));
  painter.drawRect(bar.adjusted(0, 0, -1, -1));
  // A mark at the middle shows how far from even the bar stands.
  const int middle = bar.top() + bar.height() / 2;
  painter.setPen(EVEN_LINE);
  painter.drawLine(bar.left(), middle, bar.left() + 3, middle);
  painter.drawLine(bar.right() - 3, middle, bar.right(), middle);
  if (scoreText_.isEmpty()) return;

  // The number stands at the end of the side that is better, in the other colour.
  QFont font = painter.font();
  font.setPixelSize(TEXT_PIXELS);
  painter.setFont(font);
  const bool whiteBetter = whiteShare_ >= 50;
  // Equal flags mean the bottom: White better and at the bottom, or Black better with White at the
  // top. An even share counts as White's.
  const bool atBottom = whiteBetter == whiteAtBottom_;
  const int textHeight = painter.fontMetrics().height();
  const QRect textRect(bar.left(), atBottom ? bar.bottom() - TEXT_MARGIN - textHeight : bar.top() + TEXT_MARGIN,
                       bar.width(), textHeight);
  painter.setPen(whiteBetter ? BLACK_PART : WHITE_PART);
  painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, compactScoreText(scoreText_));
}

} // namespace tarn
