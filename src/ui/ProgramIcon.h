#pragma once

// The program's icon, drawn at run time: a knight on a rounded square in the
// board's two colours. Used for the window and the About box.

#include <QIcon>

namespace tarn {

// Holds pixmaps from 16 to 256 pixels. GUI thread only (it makes pixmaps).
QIcon programIcon();

// The icon drawn at one size, as an image (any thread).
QImage programIconImage(int size);

} // namespace tarn
