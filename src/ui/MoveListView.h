#pragma once

// The move list beside the board: the game's moves numbered in rows of
// White's and Black's move, the move last played marked, moves taken back
// (still in the game record, ready to be replayed) greyed. A click on a move
// asks to go there; the keys that step through the game belong to the
// window, so the list never takes the keyboard focus. GUI thread only.

#include "game/GameRecord.h"
#include "ui/MoveListRows.h"

#include <QTableWidget>

#include <functional>
#include <vector>

namespace tarn {

class MoveListView final : public QTableWidget {
  Q_OBJECT
public:
  explicit MoveListView(QWidget* parent = nullptr);

  // Shows the record (see moveListRows) and scrolls the move last played into view.
  void showGame(const GameLog& log, int firstMover);
  // Called with the number of moves of the record to have on the board when a move is clicked.
  void setMoveChosen(std::function<void(int movesOnBoard)> moveChosen);

  const std::vector<MoveListRow>& rows() const { return rows_; }
  // Where the move that leaves movesAfter moves on the board is shown, in the
  // viewport's coordinates; empty when it is not in the list.
  QRect moveRect(int movesAfter) const;

  QSize sizeHint() const override;

private:
  enum Column { NUMBER_COLUMN, WHITE_COLUMN, BLACK_COLUMN, COLUMN_COUNT };

  QTableWidgetItem* moveItem(const MoveListCell& cell) const;
  void chooseCell(int row, int column);

  std::vector<MoveListRow> rows_;
  std::function<void(int)> moveChosen_;
};

} // namespace tarn
