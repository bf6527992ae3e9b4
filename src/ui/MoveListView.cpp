#include "ui/MoveListView.h"

#include <QHeaderView>

namespace tarn {

namespace {

// Wide enough for "188." and two long moves ("exd8=Q+") side by side.
constexpr int PREFERRED_WIDTH = 210;
constexpr int PREFERRED_HEIGHT = 300;
constexpr int ROW_PADDING = 6; // pixels above and below a move's text, together

} // namespace

MoveListView::MoveListView(QWidget* parent) : QTableWidget(0, COLUMN_COUNT, parent) {
  setHorizontalHeaderLabels({QString(), tr("White"), tr("Black")});
  verticalHeader()->hide();
  // Rows as tight as a list's: a long game should fit without scrolling for as long as it can.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + ROW_PADDING);
  horizontalHeader()->setSectionResizeMode(NUMBER_COLUMN, QHeaderView::ResizeToContents);
  horizontalHeader()->setSectionResizeMode(WHITE_COLUMN, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(BLACK_COLUMN, QHeaderView::Stretch);
  horizontalHeader()->setHighlightSections(false);
  setShowGrid(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The current move is marked by its own colours; a selection would only compete with it.
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(false);
  connect(this, &QTableWidget::cellClicked, this, &MoveListView::chooseCell);
}

QSize MoveListView::sizeHint() const { return {PREFERRED_WIDTH, PREFERRED_HEIGHT}; }

void MoveListView::setMoveChosen(std::function<void(int)> moveChosen) { moveChosen_ = std::move(moveChosen); }

QTableWidgetItem* MoveListView::moveItem(const MoveListCell& cell) const {
  auto* item = new QTableWidgetItem(QString::fromStdString(cell.text));
  switch (cell.state) {
  case MoveListCell::CURRENT: {
    QFont bold = font();
    bold.setBold(true);
    item->setFont(bold);
    item->setBackground(palette().color(QPalette::Active, QPalette::Highlight));
    item->setForeground(palette().color(QPalette::Active, QPalette::HighlightedText));
    break;
  }
  case MoveListCell::TAKEN_BACK: item->setForeground(palette().color(QPalette::Disabled, QPalette::Text)); break;
  case MoveListCell::PLAYED:
  case MoveListCell::EMPTY_CELL: break;
  }
  return item;
}

void MoveListView::showGame(const GameLog& log, int firstMover) {
  rows_ = moveListRows(log, firstMover);
  setRowCount(int(rows_.size()));
  QTableWidgetItem* current = nullptr;
  for (int row = 0; row < int(rows_.size()); ++row) {
    const MoveListRow& shown = rows_[std::size_t(row)];
    // "1." for a row that starts with White's move, "1..." for one that starts with Black's.
    const bool blackFirst = shown.white.state == MoveListCell::EMPTY_CELL;
    auto* number = new QTableWidgetItem(QString::number(shown.number) + (blackFirst ? "..." : "."));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    setItem(row, NUMBER_COLUMN, number);
    setItem(row, WHITE_COLUMN, moveItem(shown.white));
    setItem(row, BLACK_COLUMN, moveItem(shown.black));
    if (shown.white.state == MoveListCell::CURRENT) current = item(row, WHITE_COLUMN);
    if (shown.black.state == MoveListCell::CURRENT) current = item(row, BLACK_COLUMN);
  }
  if (current)
    scrollToItem(current);
  else
    scrollToTop();
}

void MoveListView::chooseCell(int row, int column) {
  if (row < 0 || row >= int(rows_.size()) || column == NUMBER_COLUMN) return;
  const MoveListRow& chosen = rows_[std::size_t(row)];
  const MoveListCell& cell = column == WHITE_COLUMN ? chosen.white : chosen.black;
  if (cell.state != MoveListCell::EMPTY_CELL && moveChosen_) moveChosen_(cell.movesAfter);
}

QRect MoveListView::moveRect(int movesAfter) const {
  for (int row = 0; row < int(rows_.size()); ++row) {
    const MoveListRow& shown = rows_[std::size_t(row)];
    if (shown.white.state != MoveListCell::EMPTY_CELL && shown.white.movesAfter == movesAfter)
      return visualItemRect(item(row, WHITE_COLUMN));
    if (shown.black.state != MoveListCell::EMPTY_CELL && shown.black.movesAfter == movesAfter)
      return visualItemRect(item(row, BLACK_COLUMN));
  }
  return {};
}

} // namespace tarn
