#pragma once

// A small rectangle showing one colour, with a thin black frame. It only
// displays: it takes no focus and lets mouse events through to its parent.

#include <QWidget>

#include <cstdint>

namespace tarn {

class ColorSwatch : public QWidget {
  Q_OBJECT
public:
  explicit ColorSwatch(QWidget* parent = nullptr);

  // The colour shown, as 0x00BBGGRR.
  std::uint32_t color() const { return color_; }
  // Stores the colour (0x00BBGGRR) and schedules a repaint.
  void setColor(std::uint32_t color);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::uint32_t color_ = 0;
};

} // namespace tarn
