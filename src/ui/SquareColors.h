#pragma once

// The settings keep colours as 0x00BBGGRR numbers; the window draws with QColor.

#include <QColor>

#include <cstdint>

namespace tarn {

// The opaque colour of a 0x00BBGGRR value; the top byte is ignored.
QColor colorFromSetting(std::uint32_t value);
// The 0x00BBGGRR value of a colour (alpha dropped).
std::uint32_t settingFromColor(const QColor& color);

} // namespace tarn
