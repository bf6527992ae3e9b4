#pragma once

// The move list beside the board: the game's own line numbered in rows of
// White's and Black's move, with comments and variations in note rows
// across the table (see moveListRows). The move last played is marked,
// moves taken back (still in the game record, ready to be replayed) are
// greyed. A click on any move, of the game or of a variation, asks to go
// there; a right click asks for the move's commands. The keys that step
// through the game belong to the window, so the list never takes the
// keyboard focus. GUI thread only.

#include "game/GameRecord.h"
#include "ui/MoveListRows.h"

#include <QTableWidget>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTextDocument;

namespace tarn {

class QtTaskPoster;

class MoveListView final : public QTableWidget {
  Q_OBJECT
public:
  explicit MoveListView(QWidget* parent = nullptr);

  // Shows the record (see moveListRows) and scrolls the move last played into view.
  void showGame(const GameLog& log);
  // Called with the move clicked (a node of the record shown).
  void setMoveChosen(std::function<void(const GameNode& node)> moveChosen);
  // Fills the context menu of a move; the node is valid until the menu's commands have run.
  void setMoveMenu(std::function<void(QMenu& menu, const GameNode& node)> fillMenu);
  // Tasks posted to it wait while the context menu is open. May be null.
  void setTaskPoster(QtTaskPoster* poster) { poster_ = poster; }

  // The context menu of a move, as a right click on it opens it.
  std::unique_ptr<QMenu> moveMenu(const GameNode& node);

  const std::vector<MoveListRow>& rows() const { return rows_; }
  // Where the move is shown, in the viewport's coordinates: its cell, or its
  // text in a note row. Empty when it is not in the list.
  QRect moveRect(const GameNode& node) const;
  // The move shown at a point of the viewport, or null.
  const GameNode* moveAt(QPoint point) const;

  QSize sizeHint() const override;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  enum Column { NUMBER_COLUMN, WHITE_COLUMN, BLACK_COLUMN, COLUMN_COUNT };

  QTableWidgetItem* moveItem(const MoveListCell& cell) const;
  QTableWidgetItem* noteItem(const MoveListRow& row) const;
  QString noteHtml(const MoveListRow& row) const;
  // The note row laid out as it is painted, within its cell's rectangle.
  void layOutNote(QTextDocument& document, int row) const;
  // Note rows are as high as their wrapped text.
  void fitNoteRows();

  std::vector<MoveListRow> rows_;
  std::function<void(const GameNode&)> moveChosen_;
  std::function<void(QMenu&, const GameNode&)> fillMenu_;
  QtTaskPoster* poster_ = nullptr;
  const GameNode* pressed_ = nullptr; // the move under the last left press
  bool refitQueued_ = false;
};

} // namespace tarn
