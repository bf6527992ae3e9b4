#include "ui/ViewLayout.h"

#include <algorithm>

namespace tarn {

namespace {
// The gap between the boards, in average characters.
constexpr double MARGIN_CHARS = 2.4;
// Share of the client width the main board may take.
constexpr double MAIN_BOARD_WIDTH_SHARE = 0.66;
// The room kept under the board is at most this fraction of the height.
constexpr int MAX_ROOM_BELOW_DIVISOR = 4;
} // namespace

ViewLayout computeViewLayout(int clientWidth, int clientHeight, int avgCharWidth, int roomBelow) {
  ViewLayout layout;
  const int m = int(MARGIN_CHARS * avgCharWidth);
  // In a sliver of a window the board comes first: the letters get at most a
  // share of the height.
  const int room = std::min(roomBelow, clientHeight / MAX_ROOM_BELOW_DIVISOR);
  const int mainSide =
      std::max(0, std::min(std::min(int(MAIN_BOARD_WIDTH_SHARE * clientWidth), clientHeight) - m, clientHeight - room));
  // Kept no taller than the main board, so that in a sliver of a window the
  // small board's top never rises above the client area.
  const int smallSide = std::clamp(std::min(clientHeight / 2, clientWidth - 2 * m - mainSide), 0, mainSide);
  layout.margin = m;
  layout.mainBoard = QRect(0, 0, mainSide, mainSide);
  layout.smallBoard = QRect(m + mainSide, mainSide - smallSide, smallSide, smallSide);
  return layout;
}

} // namespace tarn
