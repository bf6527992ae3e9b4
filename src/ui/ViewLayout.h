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
// average character width. Sizes are never negative, however small the area.
ViewLayout computeViewLayout(int clientWidth, int clientHeight, int avgCharWidth);

} // namespace tarn
