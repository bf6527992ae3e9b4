#pragma once

// How the board shows the arrows and circles a person drew: arrows shaped
// like the hint's, circles as a ring inside the square, each in its mark
// colour and translucent, over the pieces.

#include "game/DrawnMarks.h"

#include <QColor>

class QPainter;

namespace tarn {

class BoardDrawer;

// The mark colour as drawn, translucent so the pieces underneath stay readable.
QColor drawnMarkColor(MarkColor color);

// The marks on the board as it faces.
void drawDrawnMarks(QPainter& painter, const BoardDrawer& board, const DrawnMarks& marks);

} // namespace tarn
