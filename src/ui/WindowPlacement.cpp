#include "ui/WindowPlacement.h"

#include <algorithm>

namespace tarn {

namespace {

bool visibleOn(const QRect& rect, const QRect& screen) {
  const QRect shown = rect.intersected(screen);
  return shown.width() >= MIN_VISIBLE_WIDTH && shown.height() >= MIN_VISIBLE_HEIGHT;
}

// A side longer than the screen's (less a frame's room) becomes that long,
// its frame starting where the screen starts; a side that fits stays as it is.
QRect fittedTo(const QRect& rect, const QRect& screen) {
  QRect fitted = rect;
  const int insideWidth = std::max(screen.width() - 2 * FRAME_BORDER, MIN_WINDOW_WIDTH);
  const int insideHeight = std::max(screen.height() - FRAME_TITLE_HEIGHT - FRAME_BORDER, MIN_WINDOW_HEIGHT);
  if (rect.width() > insideWidth) fitted.setRect(screen.left() + FRAME_BORDER, rect.y(), insideWidth, rect.height());
  if (rect.height() > insideHeight)
    fitted.setRect(fitted.x(), screen.top() + FRAME_TITLE_HEIGHT, fitted.width(), insideHeight);
  return fitted;
}

QRect centredDefault(const QList<QRect>& screens) {
  if (screens.isEmpty()) return {0, 0, DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT};
  const QRect screen = screens.front();
  // Nine tenths of a small screen, so the whole frame stays in view.
  const int width = std::min(DEFAULT_WINDOW_WIDTH, screen.width() * 9 / 10);
  const int height = std::min(DEFAULT_WINDOW_HEIGHT, screen.height() * 9 / 10);
  QRect rect(0, 0, std::max(width, 1), std::max(height, 1));
  rect.moveCenter(screen.center());
  return rect;
}

} // namespace

QRect windowPlacement(const WindowRect& stored, const QList<QRect>& screens) {
  // Values from a hand-edited settings file may be anything: work in 64 bits.
  const long long right = (long long)stored.x + stored.width;
  const long long bottom = (long long)stored.y + stored.height;
  const bool sizeUsable = stored.width >= MIN_WINDOW_WIDTH && stored.height >= MIN_WINDOW_HEIGHT &&
                          right <= INT32_MAX / 2 && bottom <= INT32_MAX / 2 && stored.x >= INT32_MIN / 2 &&
                          stored.y >= INT32_MIN / 2;
  if (!sizeUsable) return centredDefault(screens);
  const QRect rect(stored.x, stored.y, stored.width, stored.height);
  if (screens.isEmpty()) return rect;
  const auto screen = std::find_if(screens.begin(), screens.end(),
                                   [&rect](const QRect& candidate) { return visibleOn(rect, candidate); });
  if (screen == screens.end()) return centredDefault(screens);
  return fittedTo(rect, *screen);
}

} // namespace tarn
