#pragma once

// What a screen reader finds in the board view: the board itself (name
// "Board", its description the position) and, as its children, the panel's
// lines beside it (the players, the clocks, the last move, the search, the
// message), each a piece of static text read as the panel shows it. The
// panel is painted, not made of widgets, so these children are interfaces of
// their own.

#include <QAccessibleWidget>

#include <vector>

namespace tarn {

class BoardView;

// Makes the board view's interface; installed once for the program.
void installBoardViewAccessibility();

class BoardViewAccessible final : public QAccessibleWidget {
public:
  explicit BoardViewAccessible(BoardView* view);
  ~BoardViewAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

private:
  BoardView* view() const;

  // The lines' interfaces, made on first use and kept in Qt's cache (which
  // owns them) until this interface goes.
  mutable std::vector<QAccessible::Id> lineIds_;
};

} // namespace tarn
