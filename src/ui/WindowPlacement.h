#pragma once

// Where the main window opens: the inside of the window (its frame not
// counted) stored at the last close, or a default size centred on the
// primary screen when the stored one is empty, absurd or no longer on any
// screen (a monitor was unplugged). A stored rectangle larger than its
// screen (older versions stored the frame too and grew at every start) is
// fitted to the screen with room for a frame.

#include "settings/IniSettings.h"

#include <QList>
#include <QRect>

namespace tarn {

// The size a window opens with when nothing usable is stored; smaller screens shrink it.
constexpr int DEFAULT_WINDOW_WIDTH = 1180; // the board, its panel and the move list
constexpr int DEFAULT_WINDOW_HEIGHT = 640;
// A stored rectangle must be at least this big, and at least this much of it on a screen.
constexpr int MIN_WINDOW_WIDTH = 240;
constexpr int MIN_WINDOW_HEIGHT = 180;
constexpr int MIN_VISIBLE_WIDTH = 120;
constexpr int MIN_VISIBLE_HEIGHT = 60;
// What a window manager's frame may add around the inside: a border on each side, and a title bar above.
constexpr int FRAME_BORDER = 8;
constexpr int FRAME_TITLE_HEIGHT = 32;

// The inside rectangle to open with, given the stored one and the available
// area of each screen (the primary screen first; empty: none known).
QRect windowPlacement(const WindowRect& stored, const QList<QRect>& screens);

} // namespace tarn
