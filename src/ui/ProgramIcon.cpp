#include "ui/ProgramIcon.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace tarn {

namespace {

constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};
const QColor LIGHT_SQUARE(0xff, 0xff, 0x80);
const QColor DARK_SQUARE(0x80, 0x80, 0x40);
const QColor KNIGHT_COLOR(0x20, 0x20, 0x10);
constexpr char32_t BLACK_KNIGHT = 0x265E;
// Corner radius and frame width as fractions of the icon's size.
constexpr double CORNER_RADIUS = 0.18;
constexpr double FRAME_WIDTH = 0.09;
// The knight's glyph height as a fraction of the light square inside the frame.
constexpr double KNIGHT_SCALE = 0.9;

} // namespace

QImage programIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  // A dark frame around a light square; small icons keep a frame of at least one pixel.
  const QRectF outer(0, 0, size, size);
  painter.setPen(Qt::NoPen);
  painter.setBrush(DARK_SQUARE);
  painter.drawRoundedRect(outer, size * CORNER_RADIUS, size * CORNER_RADIUS);
  const double frame = std::max(1.0, size * FRAME_WIDTH);
  const QRectF inner = outer.adjusted(frame, frame, -frame, -frame);
  painter.setBrush(LIGHT_SQUARE);
  const double innerRadius = std::max(0.0, size * CORNER_RADIUS - frame);
  painter.drawRoundedRect(inner, innerRadius, innerRadius);

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(1, int(inner.height() * KNIGHT_SCALE)));
  painter.setFont(font);
  painter.setPen(KNIGHT_COLOR);
  painter.drawText(inner, Qt::AlignCenter, QString::fromUcs4(&BLACK_KNIGHT, 1));
  return image;
}

QIcon programIcon() {
  QIcon icon;
  for (const int size : ICON_SIZES) icon.addPixmap(QPixmap::fromImage(programIconImage(size)));
  return icon;
}

} // namespace tarn
