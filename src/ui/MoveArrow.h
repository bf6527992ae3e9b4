#pragma once

// An arrow from one square's centre to another's, drawn over the pieces: how
// the board shows a suggested move (the hint) without playing it.

#include <QColor>

class QPainter;

namespace tarn {

class BoardDrawer;

// Translucent, so the pieces under the arrow stay visible.
inline const QColor HINT_ARROW_COLOR(30, 100, 220, 170);
// The analysis' arrows: the best line's, and the others' (thinner and fainter).
inline const QColor BEST_ANALYSIS_ARROW_COLOR(20, 140, 70, 190);
inline const QColor ANALYSIS_ARROW_COLOR(20, 140, 70, 105);
constexpr double OTHER_ANALYSIS_ARROW_WIDTH = 0.6;

// The arrow ends short of the target's centre with its head; nothing when
// either square is NO_SQUARE or both are the same. `width` scales the shaft and the head.
void drawMoveArrow(QPainter& painter, const BoardDrawer& board, int from, int to, const QColor& color,
                   double width = 1.0);

} // namespace tarn
