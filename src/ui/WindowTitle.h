#pragma once

// The program's name in the main window's caption and in its message boxes.

namespace tarn {

constexpr const char* WINDOW_TITLE = "Tarn 3.0";

} // namespace tarn
