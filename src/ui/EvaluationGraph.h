#pragma once

// The evaluation graph of a reviewed game: White's winning chances from the
// start position to the last ply of the main line, +1 at the top and -1 at the
// bottom. White's advantage is a light area above the middle line, Black's a
// dark one below it; judged plies carry a dot in their mark's colour and the
// position on the board a vertical line. A click, a drag or the keys Left,
// Right, Home and End choose a position; hovering one shows its text.
// Accessible as "Evaluation graph", the position on the board described.
// GUI thread only.

#include "game/MoveJudgement.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace tarn {

class EvaluationGraph final : public QWidget {
  Q_OBJECT
public:
  explicit EvaluationGraph(QWidget* parent = nullptr);

  // A game's review, in place of the one shown: White's winning chances (-1 to +1)
  // of the start position and after each ply (index 0: the start), the judgement
  // of each ply (index 0: ply 1; may be shorter, the rest unjudged) and what
  // hovering each position shows (index 0: the start). No chances: as clear().
  // The current ply stays where it was.
  void setEvaluations(std::vector<double> whiteChances, std::vector<MoveJudgement> judgements,
                      std::vector<QString> plyTexts);
  // No review: an empty graph that chooses nothing.
  void clear();
  // The position on the board, 0 (the start) to plies(); any other value: none.
  void setCurrentPly(int ply);

  int currentPly() const { return currentPly_; }
  // The plies of the game shown; 0 without a review.
  int plies() const { return chances_.empty() ? 0 : int(chances_.size()) - 1; }
  bool isEmpty() const { return chances_.empty(); }
  // The position whose column is nearest to `point`, kept within the game; -1 without a review.
  int plyAt(const QPoint& point) const;
  // Where position `ply` (0 to plies()) is drawn: on the curve, in widget coordinates.
  QPointF plyPoint(int ply) const;

  QSize sizeHint() const override { return {400, 120}; }
  QSize minimumSizeHint() const override { return {120, 60}; }

signals:
  // A person chose position `ply` (0 to plies()); the graph's line has moved there already.
  void plyChosen(int ply);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  QRectF plotRect() const;
  double yOf(double chances) const;
  bool hasPly(int ply) const { return ply >= 0 && ply < int(chances_.size()); }
  QString textOf(int ply) const;
  void choose(int ply);
  void describe();
  void showTextAt(const QPoint& point, const QPoint& globalPoint);
  void paintEmpty(QPainter& painter);
  void paintReview(QPainter& painter);

  std::vector<double> chances_;           // of each position, kept within -1 and +1
  std::vector<MoveJudgement> judgements_; // of plies 1, 2, ...
  std::vector<QString> plyTexts_;         // of each position
  int currentPly_ = -1;                   // -1: none
  int lastChosen_ = -1;                   // during a drag: the ply last emitted
};

} // namespace tarn
