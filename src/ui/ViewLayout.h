#pragma once

// Where the two boards go in the view's client area. The main board sits at
// the top-left; the small board stands right of it, a margin apart, with the
// bottom edges level. Pure arithmetic, recomputed on every resize.

#include <QRect>

namespace tarn {

struct ViewLayout {
  int margin = 0;
  QRect mainBoard;  // square, at (0, 0)
  QRect smallBoard; // square
};

// The layout for a client area of the given size; avgCharWidth is the view's
// average character width. `roomBelow` is what must stay free under the main
// board (the file letters, when shown): the board shrinks rather than push
// them out of the area, down to a quarter of the height for them. Sizes are never negative, however small the area.
ViewLayout computeViewLayout(int clientWidth, int clientHeight, int avgCharWidth, int roomBelow = 0);

} // namespace tarn
