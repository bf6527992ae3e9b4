#pragma once

// The contents of the game review's pane, top to bottom: the review's
// progress with a Cancel button while it runs, each player's accuracy and
// marks once it is done, and the evaluation graph in the remaining space.
// Takes plain figures; knows nothing of who runs the review. GUI thread only.

#include "game/MoveJudgement.h"

#include <QWidget>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarn {

class EvaluationGraph;

class ReviewPane final : public QWidget {
  Q_OBJECT
public:
  explicit ReviewPane(QWidget* parent = nullptr);

  // Shows the progress row: `done` of `total` positions analysed, about
  // `remainingMs` left (negative: not known yet).
  void showProgress(int done, int total, std::int64_t remainingMs);
  void hideProgress();

  // Shows each player's figures; an empty name leaves just "White" or "Black".
  void setSummary(const SideReview& white, const SideReview& black, const QString& whiteName, const QString& blackName);
  void clearSummary();

  EvaluationGraph& graph() { return *graph_; }

signals:
  // The person pressed Cancel while the review ran.
  void cancelRequested();

private:
  QWidget* progressRow_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* summary_ = nullptr;
  EvaluationGraph* graph_ = nullptr; // all owned by the pane
};

// The progress bar's text: "Reviewing: 23 of 80 positions, about 0:57 left";
// without the time when `remainingMs` is negative.
QString reviewProgressText(int done, int total, std::int64_t remainingMs);

} // namespace tarn
