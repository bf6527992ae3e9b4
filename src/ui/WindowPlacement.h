#pragma once

// Where the main window opens: the outer rectangle stored at the last close,
// or a default size centred on the primary screen when the stored one is
// empty, absurd or no longer on any screen (a monitor was unplugged).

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

// The outer rectangle to open with, given the stored one and the available
// area of each screen (the primary screen first; empty: none known).
QRect windowPlacement(const WindowRect& stored, const QList<QRect>& screens);

} // namespace tarn
