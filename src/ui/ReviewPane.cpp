/*
 * Lays out a progress row, a summary label and the evaluation graph, and turns plain figures into
 * their texts. showProgress and setSummary fill their part and reveal it, hideProgress and
 * clearSummary take it away again, and the constructor calls the latter two so that a new pane
 * starts with the graph alone. The texts go both to the screen and to the accessible descriptions,
 * so the two must be changed together. Cancel only emits cancelRequested; the pane stays as it is
 * until its owner calls it.
 */
#include "ui/ReviewPane.h"

#include "ui/EvaluationGraph.h"
#include "ui/JudgementColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarn {

namespace {
constexpr int GRAPH_LEAST_HEIGHT = 110;

constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::int64_t SECONDS_PER_MINUTE = 60;
constexpr std::int64_t SECONDS_PER_HOUR = 3600;

// "0:57", "12:05", "1:02:03"; a part second counts as a second, so that
// work still left never reads as 0:00.
QString durationText(std::int64_t ms) {
  // Adding 999 before the division rounds up: 56001 ms gives 57 seconds, while 0 stays 0. Expects
  // ms not to be negative, which reviewProgressText checks.
  const std::int64_t seconds = (ms + MS_PER_SECOND - 1) / MS_PER_SECOND;
  const std::int64_t hours = seconds / SECONDS_PER_HOUR;
  // For 3723 seconds the hours are 1, the rest 123, so the minutes are 2 and the seconds 3:
  // "1:02:03".
  const std::int64_t minutes = seconds % SECONDS_PER_HOUR / SECONDS_PER_MINUTE;
  const QString secondsText = QStringLiteral("%1").arg(seconds % SECONDS_PER_MINUTE, 2, 10, QLatin1Char('0'));
  if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
  return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
}

QString counted(int count, const char* one, const char* many) {
  // Only exactly 1 takes the singular, so a clean sheet reads "0 mistakes".
  return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

// A player's line twice: as plain text (what a screen reader reads) and as
// rich text with each mark's symbol in its colour, which the graph's dots share.
struct SummaryLine {
  QString plain;
  QString rich;

  // Only the rich copy is escaped: a "<" or "&" in a player's name must show as itself there, and
  // the plain copy would read out the escapes.
  void add(const QString& text) {
    plain += text;
    rich += text.toHtmlEscaped();
  }
  void addMark(MoveJudgement judgement) {
    const QString symbol = QString::fromLatin1(JudgementSymbol(judgement));
    plain += ' ' + symbol;
    rich +=
        QStringLiteral(" <b style=\"color:%1\">%2</b>").arg(JudgementColor(judgement).name(), symbol.toHtmlEscaped());
  }
};

SummaryLine summaryLine(const char* side, const QString& name, const SideReview& review) {
  SummaryLine line;
  line.add(QString::fromLatin1(side));
  // The name is filled in by the last arg of its own string, so a "%1" inside a name is left
  // alone.
  if (!name.isEmpty()) line.add(QStringLiteral(" (%1)").arg(name));
  // The second "%" has no digit after it, so arg keeps it as a percent sign. An accuracy of 86.5
  // shows as 87%.
  line.add(QStringLiteral(": accuracy %1%, ").arg(std::lround(review.accuracy)));
  line.add(counted(review.inaccuracies, "inaccuracy", "inaccuracies"));
  line.addMark(MoveJudgement::Inaccuracy);
  line.add(QStringLiteral(", ") + counted(review.mistakes, "mistake", "mistakes"));
  line.addMark(MoveJudgement::Mistake);
  line.add(QStringLiteral(", ") + counted(review.blunders, "blunder", "blunders"));
  line.addMark(MoveJudgement::Blunder);
  return line;
}

} // namespace

QString reviewProgressText(int done, int total, std::int64_t remainingMs) {
  QString text = QStringLiteral("Reviewing: %1 of %2").arg(done).arg(counted(total, "position", "positions"));
  if (remainingMs >= 0) text += QStringLiteral(", about %1 left").arg(durationText(remainingMs));
  return text;
}

ReviewPane::ReviewPane(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Game review pane"));

  progress_ = new QProgressBar;
  progress_->setAccessibleName(tr("Review progress"));
  progress_->setTextVisible(true);
  cancel_ = new QPushButton(tr("Cancel"));
  connect(cancel_, &QPushButton::clicked, this, &ReviewPane::cancelRequested);
  // The bar and the button share one widget, so a single show or hide moves both and the layout
  // gives up their space.
  progressRow_ = new QWidget;
  auto* progressLayout = new QHBoxLayout(progressRow_);
  progressLayout->setContentsMargins(0, 0, 0, 0);
  progressLayout->addWidget(progress_, 1);
  progressLayout->addWidget(cancel_);

  summary_ = new QLabel;
  summary_->setAccessibleName(tr("Game review"));
  // Set outright, since setSummary always passes HTML with the names already escaped.
  summary_->setTextFormat(Qt::RichText);
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  graph_ = new EvaluationGraph;
  graph_->setMinimumHeight(GRAPH_LEAST_HEIGHT); // the curve stays readable when the window is small

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(progressRow_);
  layout->addWidget(summary_);
  layout->addWidget(graph_, 1);
  hideProgress();
  clearSummary();
}

void ReviewPane::showProgress(int done, int total, std::int64_t remainingMs) {
  const QString text = reviewProgressText(done, total, remainingMs);
  // A total of 0 would turn the bar into a busy indicator.
  progress_->setRange(0, std::max(total, 1));
  // QProgressBar ignores a value outside its range, which would leave the bar at its old place.
  // With 81 of 80 the bar stands full, though the text still says 81.
  progress_->setValue(std::clamp(done, 0, std::max(total, 1)));
  // The text holds no '%', which the format would read as the start of a placeholder.
  progress_->setFormat(text);
  progress_->setAccessibleDescription(text);
  progressRow_->show();
}

void ReviewPane::hideProgress() { progressRow_->hide(); }

void ReviewPane::setSummary(const SideReview& white, const SideReview& black, const QString& whiteName,
                            const QString& blackName) {
  const SummaryLine whiteLine = summaryLine("White", whiteName, white);
  const SummaryLine blackLine = summaryLine("Black", blackName, black);
  // Each copy needs its own line break: a tag for the rich text, a newline for the plain one.
  summary_->setText(whiteLine.rich + QStringLiteral("<br>") + blackLine.rich);
  summary_->setAccessibleDescription(whiteLine.plain + '\n' + blackLine.plain);
  summary_->show();
}

void ReviewPane::clearSummary() {
  summary_->clear();
  // The description is kept apart from the label's text, so clear() alone would leave the old
  // figures in it.
  summary_->setAccessibleDescription(QString());
  summary_->hide();
}

} // namespace tarn
