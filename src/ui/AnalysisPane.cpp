/*
 * Turns analysis reports into a table of clickable lines and passes a person's choices out through
 * two callbacks. showReport keeps the raw moves in lines_ with the report's generation, and draws
 * each line as rich text whose links carry move indexes. A click or row activation is turned back
 * into moves by movesUpTo and delivered with that generation, so the receiver can tell whether the
 * position has changed since. showMessage empties lines_ and the table together, which keeps row
 * numbers matching between the two.
 */
#include "ui/AnalysisPane.h"

#include "game/AnalysisLine.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarn {

namespace {

// A link's target names the index of its move in the line.
const QString MOVE_LINK_PREFIX = QStringLiteral("move:");

// Shortens large counts: 2,500,000 gives 2.50 M, 35,400 gives 35.4 k, and 9,999 is written in
// full.
QString countText(std::uint64_t count) {
  if (count >= 1'000'000) return QString::number(double(count) / 1e6, 'f', 2) + " M";
  if (count >= 10'000) return QString::number(double(count) / 1e3, 'f', 1) + " k";
  return QString::number(count);
}

// The moves as links that do not look like links: the line reads as text.
QString linkedLine(const std::vector<NumberedMove>& moves) {
  QString html;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (i > 0) html += ' ';
    // The number stays outside the link and is not counted, so the link's index matches the place
    // in the line's move list: the third move links to move:2.
    if (!moves[i].number.empty()) html += QString::fromStdString(moves[i].number).toHtmlEscaped() + ' ';
    html += QString("<a href=\"%1%2\" style=\"text-decoration:none; color:palette(text)\">%3</a>")
                .arg(MOVE_LINK_PREFIX)
                .arg(i)
                .arg(QString::fromStdString(moves[i].san).toHtmlEscaped());
  }
  return html;
}

QString plainLine(const std::vector<NumberedMove>& moves) {
  QStringList words;
  for (const NumberedMove& move : moves) {
    if (!move.number.empty()) words << QString::fromStdString(move.number);
    words << QString::fromStdString(move.san);
  }
  return words.join(' ');
}

QTableWidgetItem* readOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

} // namespace

QString analysisHeaderText(const AnalysisReport& report) {
  // The blank before each unit comes from the arguments, not the template: 2,500,000 nodes fill %4
  // with 2.50 M and a blank.
  return QString("Depth %1/%2   %3nodes/s   %4nodes")
      .arg(report.depth)
      .arg(report.selectiveDepth)
      .arg(countText(report.nodesPerSecond) + ' ')
      .arg(countText(report.nodes) + ' ');
}

AnalysisPane::AnalysisPane(QWidget* parent) : QWidget(parent) {
  header_ = new QLabel;
  header_->setAccessibleName(tr("Search figures"));
  table_ = new QTableWidget(0, COLUMN_COUNT);
  table_->setAccessibleName(tr("Analysis"));
  table_->setHorizontalHeaderLabels({tr("Score"), tr("Depth"), tr("Line")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setWordWrap(false);
  table_->setShowGrid(false);
  // Rows as high as a line of text: five lines fit under the move list.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(SCORE_COLUMN, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(DEPTH_COLUMN, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  // Enter or a double click on a row plays the line's first move.
  connect(table_, &QTableWidget::itemActivated, this, [this](QTableWidgetItem* item) { chooseLater(item->row(), 0); });

  engine_ = new QComboBox;
  engine_->setAccessibleName(tr("Analysis engine"));
  engine_->setToolTip(tr("The engine that analyses: Tarn, or one added in Settings > Engines..."));
  // activated fires for a person's choice, not for setCurrentIndex. Index 0 is the built-in
  // engine, reported as an empty name.
  connect(engine_, &QComboBox::activated, this, [this](int index) {
    if (engineChosen_) engineChosen_(index == 0 ? std::string() : engine_->itemText(index).toStdString());
  });
  auto* engineRow = new QHBoxLayout;
  auto* engineLabel = new QLabel(tr("Engine:"));
  engineLabel->setBuddy(engine_);
  engineRow->addWidget(engineLabel);
  engineRow->addWidget(engine_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(engineRow);
  layout->addWidget(header_);
  layout->addWidget(table_, 1);
  clear(false);
}

void AnalysisPane::setEngines(const std::vector<std::string>& names, const std::string& current) {
  // Refilling the list changes the current index, and the blocker keeps those changes from being
  // signalled.
  const QSignalBlocker quiet(engine_);
  engine_->clear();
  engine_->addItem(tr("Tarn"));
  for (const std::string& name : names) engine_->addItem(QString::fromStdString(name));
  const int chosen = current.empty() ? 0 : engine_->findText(QString::fromStdString(current));
  // findText gives -1 for a name not in the list, which becomes 0, the built-in engine. With two
  // names and the second one current, the index is 2.
  engine_->setCurrentIndex(std::max(chosen, 0));
}

void AnalysisPane::clear(bool waiting) {
  showMessage(waiting ? tr("Analysing...") : tr("Analysis is off (Ctrl+Shift+A)"));
}

void AnalysisPane::showMessage(const QString& text) {
  lines_.clear();
  // Removing the rows takes their labels with them, which is why clicks are delivered through the
  // queued call in chooseLater.
  table_->setRowCount(0);
  header_->setText(text);
  setAccessibleDescription(text);
}

void AnalysisPane::showReport(const AnalysisReport& report) {
  header_->setText(analysisHeaderText(report));
  setAccessibleDescription(header_->text());
  generation_ = report.generation;
  const int rows = int(report.lines.size());
  // The rows stay where they are: only their texts change, so the pane does not flicker as the search deepens.
  if (table_->rowCount() != rows) table_->setRowCount(rows);
  lines_.assign(std::size_t(rows), {});
  for (int row = 0; row < rows; ++row) {
    const AnalysisLine& line = report.lines[std::size_t(row)];
    lines_[std::size_t(row)] = line.moves;
    const std::vector<NumberedMove> moves = NumberedMoves(report.position, report.moveNumber, line.moves);
    // The side to move is passed along because the score is shown from White's side, whoever is to
    // move.
    const QString score = QString::fromStdString(WhiteScoreText(line.value, report.position.sideToMove));
    table_->setItem(row, SCORE_COLUMN, readOnlyItem(score));
    table_->setItem(row, DEPTH_COLUMN, readOnlyItem(QString::number(line.depth)));
    // The cell shows its label; a screen reader reads the cell's text.
    QTableWidgetItem* lineItem = readOnlyItem(QString());
    lineItem->setData(Qt::AccessibleTextRole, plainLine(moves));
    lineItem->setToolTip(plainLine(moves));
    table_->setItem(row, LINE_COLUMN, lineItem);
    auto* label = lineLabel(row);
    // A label is made once for a row and reused by later reports, so its signal is connected only
    // once.
    if (!label) {
      label = new QLabel;
      label->setTextFormat(Qt::RichText);
      label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
      label->setContentsMargins(3, 0, 3, 0);
      connect(label, &QLabel::linkActivated, this, [this, label](const QString& link) {
        if (!link.startsWith(MOVE_LINK_PREFIX)) return;
        // The row is looked up from the label at the click instead of being stored in the handler.
        for (int at = 0; at < table_->rowCount(); ++at)
          if (lineLabel(at) == label) chooseLater(at, link.mid(MOVE_LINK_PREFIX.size()).toInt());
      });
      table_->setCellWidget(row, LINE_COLUMN, label);
    }
    label->setText(linkedLine(moves));
  }
}

QLabel* AnalysisPane::lineLabel(int row) const { return qobject_cast<QLabel*>(table_->cellWidget(row, LINE_COLUMN)); }

std::vector<Move> AnalysisPane::movesUpTo(int row, int moveIndex) const {
  // An empty result means there is no such row or move, and both callers then do nothing.
  if (row < 0 || row >= int(lines_.size()) || moveIndex < 0) return {};
  const std::vector<Move>& line = lines_[std::size_t(row)];
  if (moveIndex >= int(line.size())) return {};
  // The chosen move is included: index 2 returns the first three moves.
  return {line.begin(), line.begin() + moveIndex + 1};
}

// Calls back at once, unlike chooseLater. movesUpTo returns a copy, so the moves stay valid if the
// callback empties lines_.
void AnalysisPane::chooseMove(int row, int moveIndex) {
  const std::vector<Move> moves = movesUpTo(row, moveIndex);
  if (!moves.empty() && chosen_) chosen_(generation_, moves);
}

// The moves played change the position, which empties the table: the label or
// row clicked must not go while it still handles its click. The moves are
// those shown at the click.
void AnalysisPane::chooseLater(int row, int moveIndex) {
  std::vector<Move> moves = movesUpTo(row, moveIndex);
  if (moves.empty()) return;
  // Queued with the pane as context, so the call is dropped if the pane is destroyed first. The
  // generation is captured with the moves, as a newer report may replace generation_ before the
  // call runs.
  QMetaObject::invokeMethod(
      this,
      [this, generation = generation_, moves = std::move(moves)] {
        if (chosen_) chosen_(generation, moves);
      },
      Qt::QueuedConnection);
}

} // namespace tarn
