#include "ui/ColorSwatch.h"

#include "ui/SquareColors.h"

#include <QPainter>

namespace tarn {

namespace {

constexpr int SWATCH_WIDTH = 48;
constexpr int SWATCH_HEIGHT = 20;

} // namespace

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorSwatch::setColor(std::uint32_t color) {
  color_ = color;
  update();
}

QSize ColorSwatch::sizeHint() const { return {SWATCH_WIDTH, SWATCH_HEIGHT}; }

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colorFromSetting(color_));
  // The frame's right and bottom edges must fall on the last pixel column and row.
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tarn
