#pragma once

// What the main board marks besides its pieces: the two squares of the last
// move, the king of the side to move when it is in check, and the piece a
// person has picked up (by pressing on it or by clicking it) with the squares
// it may legally go to. The marks are translucent, so they read on the
// default square colours and on colours a person picks.

#include "board/Position.h"

#include <QColor>

#include <vector>

class QPainter;

namespace tarn {

class BoardDrawer;

// Tints over a whole square, and the colour of the target marks.
inline const QColor LAST_MOVE_TINT(255, 214, 0, 110);
inline const QColor PICKED_TINT(20, 150, 70, 120);
inline const QColor TARGET_MARK(20, 110, 40, 150);
inline const QColor CHECK_GLOW(255, 0, 0, 230);

struct BoardMarks {
  int lastFrom = NO_SQUARE;
  int lastTo = NO_SQUARE;
  int checkedKing = NO_SQUARE;
  int picked = NO_SQUARE;   // the piece held or selected
  std::vector<int> targets; // where it may go, in generation order

  bool operator==(const BoardMarks&) const = default;
};

// The squares the piece on `from` may legally move to (each once, a
// promotion counted once). Empty for an empty square or the side not to move.
std::vector<int> legalTargets(const Position& position, int from);
// The king of the side to move when it is attacked, else NO_SQUARE.
int checkedKingSquare(const Position& position);

// The marks that go under the pieces: the last move, the check, the picked piece.
void drawMarksUnderPieces(QPainter& painter, const BoardDrawer& board, const BoardMarks& marks);
// The targets, over the pieces: a dot on an empty square, a ring round a
// piece that may be taken. `squares` is what the board shows, a8 first.
void drawTargetMarks(QPainter& painter, const BoardDrawer& board, const BoardMarks& marks, const PieceCode squares[64]);

} // namespace tarn
