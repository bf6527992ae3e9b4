/*
 * Converts between QColor and a packed number with red in the lowest byte, using the same shifts
 * both ways.
 */
#include "ui/SquareColors.h"

namespace tarn {

namespace {
constexpr int RED_SHIFT = 0;
constexpr int GREEN_SHIFT = 8;
constexpr int BLUE_SHIFT = 16;
constexpr std::uint32_t CHANNEL = 0xFF;
} // namespace

// For example, 0x000080FF gives red 255, green 128 and blue 0.
QColor colorFromSetting(std::uint32_t value) {
  return QColor(int((value >> RED_SHIFT) & CHANNEL), int((value >> GREEN_SHIFT) & CHANNEL),
                int((value >> BLUE_SHIFT) & CHANNEL));
}

std::uint32_t settingFromColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return (std::uint32_t(rgb.red()) << RED_SHIFT) | (std::uint32_t(rgb.green()) << GREEN_SHIFT) |
         (std::uint32_t(rgb.blue()) << BLUE_SHIFT);
}

} // namespace tarn
