/*
 * Checks how a stored window rectangle and a list of screens become the rectangle a window opens
 * with. No window is made: windowPlacement gets plain numbers, and its result is compared whole. A
 * usable rectangle comes back unchanged, an oversized one is fitted to its screen, and a hopeless
 * one gives way to the centred default.
 */
#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

namespace tarn {
namespace {

struct PlacementCase {
  const char* name;
  WindowRect stored;
  QRect expected;
};

// The second screen adjoins the first on the right, so its x values start at 1920.
const QList<QRect> SCREENS = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
// The default size centred on the primary screen.
const QRect CENTRED((1920 - DEFAULT_WINDOW_WIDTH) / 2, (1080 - DEFAULT_WINDOW_HEIGHT) / 2, DEFAULT_WINDOW_WIDTH,
                    DEFAULT_WINDOW_HEIGHT);

// Only the side that is too long changes: at 900 by 1200, x and width stay while y and height are
// fitted.
TEST(WindowPlacement, KeepsAUsableRectangleAndReplacesTheRest) {
  const PlacementCase cases[] = {
      {"stored on the primary screen", {100, 50, 800, 600}, QRect(100, 50, 800, 600)},
      {"stored on the second screen", {2000, 100, 900, 700}, QRect(2000, 100, 900, 700)},
      {"partly off the screen, title bar reachable", {-300, -10, 800, 600}, QRect(-300, -10, 800, 600)},
      // Older versions grew the window by its frame at every start, past the screen's bottom.
      {"taller than its screen", {100, 50, 900, 1200}, QRect(100, FRAME_TITLE_HEIGHT, 900, 1080 - 40)},
      {"wider than the second screen", {2000, 100, 1400, 700}, QRect(1920 + FRAME_BORDER, 100, 1280 - 16, 700)},
      {"larger than the screen both ways",
       {0, 0, 2500, 1500},
       QRect(FRAME_BORDER, FRAME_TITLE_HEIGHT, 1920 - 2 * FRAME_BORDER, 1080 - FRAME_TITLE_HEIGHT - FRAME_BORDER)},
      {"first start: nothing stored", {0, 0, 0, 0}, CENTRED},
      {"negative size", {10, 10, -800, -600}, CENTRED},
      {"too small to use", {10, 10, 50, 20}, CENTRED},
      {"off every screen", {5000, 3000, 800, 600}, CENTRED},
      {"overflowing numbers", {INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX}, CENTRED},
      {"most negative numbers", {INT32_MIN, INT32_MIN, 800, 600}, CENTRED},
  };
  for (const PlacementCase& c : cases) EXPECT_EQ(windowPlacement(c.stored, SCREENS), c.expected) << c.name;
}

TEST(WindowPlacement, TheDefaultFitsASmallScreen) {
  // An empty rectangle counts as nothing stored, and the expected 720 by 540 is nine tenths of the
  // screen each way.
  const QRect placed = windowPlacement({}, {QRect(0, 0, 800, 600)});
  EXPECT_EQ(placed.size(), QSize(720, 540));
  EXPECT_EQ(placed.center(), QRect(0, 0, 800, 600).center());
}

} // namespace
} // namespace tarn
