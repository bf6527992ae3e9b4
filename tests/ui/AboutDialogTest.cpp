/*
 * Checks the about dialog through its child widgets, found by object name, and the program icon
 * through the pixels of its drawn image. The two tests share no state.
 */
#include "ui/AboutDialog.h"

#include "ui/ProgramIcon.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

namespace tarn {
namespace {

TEST(AboutDialog, ShowsTheIconAndVersionAndClosesWithOk) {
  AboutDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About tarn"));
  const auto* version = dialog.findChild<QLabel*>(QStringLiteral("version"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), QStringLiteral("Tarn Chess Version 3.0"));
  const auto* icon = dialog.findChild<QLabel*>(QStringLiteral("icon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());

  const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons.front()->text(), QStringLiteral("OK"));
  dialog.show();
  // click() runs the connected slots before it returns, so visibility and result can be read on
  // the next lines without waiting.
  buttons.front()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The icon is drawn, not loaded: check that the drawing shows a frame, a
// light square and a dark knight at every size.
TEST(AboutDialog, ProgramIconIsDrawnAtEverySize) {
  const QIcon icon = programIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    const QImage image = programIconImage(size);
    ASSERT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size));
    const QColor corner = image.pixelColor(0, 0);
    const QColor edge = image.pixelColor(size / 2, 0);
    EXPECT_LT(corner.alpha(), 255) << "the corners are rounded";
    EXPECT_EQ(edge.rgb(), QColor(0x80, 0x80, 0x40).rgb()) << "dark frame";
    bool light = false;
    bool knight = false;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QColor c = image.pixelColor(x, y);
        light = light || c.rgb() == QColor(0xff, 0xff, 0x80).rgb();
        // The alpha test matters because a fully transparent pixel reads as black and would
        // otherwise pass for the knight. The frame colour does not count either: its lightness is
        // (0x80 + 0x40) / 2 = 96, above the limit of 64.
        knight = knight || (c.alpha() == 255 && c.lightness() < 64);
      }
    }
    EXPECT_TRUE(light);
    EXPECT_TRUE(knight);
  }
}

} // namespace
} // namespace tarn
