#pragma once

// The evaluation bar beside the board: White's share of it is White's winning
// chance from the analysis' best score (a logistic curve of the centipawns,
// so +1 is not drawn like +10; a mate fills it), on White's side of the board,
// with the score written at the end of the side that is better. Accessible
// as "Evaluation", with the score as its description.

#include <QRect>
#include <QWidget>

#include <functional>

namespace tarn {

// The score as the narrow bar shows it: without a plus sign (the side the
// number stands on tells it) and to a tenth of a pawn: "0.4", "-1.2", "#3".
QString compactScoreText(const QString& score);

class EvaluationBar final : public QWidget {
public:
  static constexpr int BAR_WIDTH = 32;

  explicit EvaluationBar(QWidget* parent = nullptr);

  // The score of the best line, in the engine's units for the side to move.
  void showScore(int value, int sideToMove);
  // A game that has ended on the board: White's share and the result ("1-0", "0-1", "1/2-1/2").
  void showOutcome(double whiteShare, const QString& result);
  // No score yet (a new position) or none at all: an even bar without a number.
  void clearScore();
  // White's side of the bar is the bottom while White is at the bottom of the board.
  void setWhiteAtBottom(bool whiteAtBottom);
  // Where the board stands, in global coordinates, so that the bar spans it; empty: the whole height.
  void setBoardSpan(std::function<QRect()> span) { span_ = std::move(span); }

  double whiteShare() const { return whiteShare_; } // 0 to 100
  const QString& scoreText() const { return scoreText_; }
  bool whiteAtBottom() const { return whiteAtBottom_; }
  QSize sizeHint() const override { return {BAR_WIDTH, 200}; }
  QSize minimumSizeHint() const override { return {BAR_WIDTH, 40}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRect barRect() const;

  double whiteShare_ = 50;
  QString scoreText_;
  bool whiteAtBottom_ = true;
  std::function<QRect()> span_;
};

} // namespace tarn
