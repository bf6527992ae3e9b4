/*
 * Drives the visual preferences dialog and its colour swatch by clicking, then checks the outcome
 * in an IniSettings record or in rendered pixels. The dialog is built from a record, and the
 * record gets the new values when apply() is called after OK; after Cancel the same call must
 * change nothing. A scripted chooser handed to the constructor stands in for the colour dialog, so
 * a click on "Choose..." is answered at once. The panel font travels apart from the record,
 * through its own setter and getter. Widgets are found by their visible text, so the captions here
 * must match the dialog's.
 */
#include "ui/VisualSettingsDialog.h"

#include "settings/ProfilePreferences.h"

#include "ui/ColorSwatch.h"
#include "ui/SquareColors.h"

#include "ui/DialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

using test::childWithText;
using test::iniText;

constexpr std::uint32_t TEAL = 0x00A0B010; // 0x00BBGGRR: red 0x10, green 0xB0, blue 0xA0
// In the same byte order as TEAL: red 0x90, green 0x20, blue 0x60.
constexpr std::uint32_t PLUM = 0x00602090;

// The buttons come in the order findChildren meets them. The colour row tests use that position as
// the row number, so the white squares' button must come before the black squares' one.
std::vector<QPushButton*> chooseButtons(const QWidget& dialog) {
  std::vector<QPushButton*> buttons;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Choose...")) buttons.push_back(button);
  return buttons;
}

// grab() renders the widget into a pixmap, so no screen is needed. The point is in image pixels,
// which match widget coordinates at a device pixel ratio of 1.
QColor pixelOf(QWidget& widget, QPoint point) { return widget.grab().toImage().pixelColor(point); }

TEST(ColorSwatch, FillsWithItsColourInsideABlackFrame) {
  ColorSwatch swatch;
  swatch.resize(30, 16);
  swatch.setColor(TEAL);
  EXPECT_EQ(swatch.color(), TEAL);
  const QImage image = swatch.grab().toImage();
  const QColor black(Qt::black);
  // At 30 by 16 the last column is 29 and the last row 15. Besides the four corners, the points
  // take in the middle of the bottom edge and of the right edge.
  for (QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 15), QPoint(29, 15), QPoint(15, 15), QPoint(29, 8)})
    EXPECT_EQ(image.pixelColor(corner), black) << corner.x() << "," << corner.y();
  // (1, 1) and (28, 14) touch the frame's inner corners, so a frame thicker than one pixel fails
  // here.
  for (QPoint inside : {QPoint(1, 1), QPoint(15, 8), QPoint(28, 14)})
    EXPECT_EQ(image.pixelColor(inside), colorFromSetting(TEAL)) << inside.x() << "," << inside.y();

  // A second colour shows that setColor() also replaces one already painted.
  swatch.setColor(PLUM);
  EXPECT_EQ(pixelOf(swatch, {15, 8}), colorFromSetting(PLUM));
  EXPECT_EQ(swatch.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(swatch.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(VisualSettingsDialog, OpensWithTheRecordsValues) {
  const IniSettings settings;
  VisualSettingsDialog dialog(settings);
  // isVisible() is true only once the window itself is shown, so this must come before the
  // visibility checks below.
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Visual preferences"));

  for (const char* text :
       {"Board coordinates", "Best line animation", "Clocks", "Search statistics", "Save settings on exit"}) {
    QCheckBox* box = childWithText<QCheckBox>(dialog, text);
    ASSERT_NE(box, nullptr) << text;
    EXPECT_TRUE(box->isChecked()) << text;
    EXPECT_TRUE(box->isVisible()) << text;
  }
  // This box exists and carries its value but stays hidden, so the record's field still passes
  // through the dialog.
  QCheckBox* whiteOnBottom = childWithText<QCheckBox>(dialog, "White on bottom");
  ASSERT_NE(whiteOnBottom, nullptr);
  EXPECT_TRUE(whiteOnBottom->isChecked());
  EXPECT_FALSE(whiteOnBottom->isVisible());

  const auto groups = dialog.findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups.front()->title(), QStringLiteral("Colors"));
  EXPECT_NE(childWithText<QLabel>(*groups.front(), "White squares"), nullptr);
  EXPECT_NE(childWithText<QLabel>(*groups.front(), "Black squares"), nullptr);
  EXPECT_EQ(chooseButtons(dialog).size(), 2u);
  EXPECT_EQ(dialog.whiteSquareSwatch()->color(), settings.whiteSquareColor);
  EXPECT_EQ(dialog.blackSquareSwatch()->color(), settings.blackSquareColor);
  EXPECT_EQ(pixelOf(*dialog.blackSquareSwatch(), dialog.blackSquareSwatch()->rect().center()),
            colorFromSetting(settings.blackSquareColor));
  EXPECT_NE(childWithText<QPushButton>(dialog, "OK"), nullptr);
  EXPECT_NE(childWithText<QPushButton>(dialog, "Cancel"), nullptr);
}

// Each check box, and only it, reaches its own field on OK, in both directions.
struct FlagCase {
  const char* text;
  // A pointer to member, so that one test body can reach a different field of the record for each
  // case.
  std::int32_t IniSettings::*field;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FlagCase's namespace.
// Failures then show the caption instead of raw bytes.
void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.text; }

class VisualSettingsFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(VisualSettingsFlag, TogglingOneBoxChangesOnlyItsField) {
  // A flag missing from this list is not watched for unwanted changes, so a new check box needs an
  // entry here as well as a FlagCase.
  static constexpr std::int32_t IniSettings::*ALL_FLAGS[] = {
      &IniSettings::boardcoords,      &IniSettings::bestLineAnimation, &IniSettings::displayClocks,
      &IniSettings::searchStatistics, &IniSettings::whiteOnBottom,     &IniSettings::saveSettingsOnExit};
  // Starting from 0 and from 1 covers both switching on and switching off. For "Clocks" from 0,
  // displayClocks must end as 1 and the other five flags as 0; from 1 it is the reverse.
  for (const std::int32_t startValue : {0, 1}) {
    IniSettings settings;
    for (auto flag : ALL_FLAGS) settings.*flag = startValue;
    VisualSettingsDialog dialog(settings);
    dialog.show();
    QCheckBox* box = childWithText<QCheckBox>(dialog, GetParam().text);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), startValue != 0);
    // click() works on a hidden button too, as long as it is enabled, which the "White on bottom"
    // case relies on.
    box->click();
    childWithText<QPushButton>(dialog, "OK")->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    dialog.apply(settings);
    for (auto flag : ALL_FLAGS)
      EXPECT_EQ(settings.*flag, flag == GetParam().field ? 1 - startValue : startValue) << "start " << startValue;
  }
}

INSTANTIATE_TEST_SUITE_P(VisualSettingsDialog, VisualSettingsFlag,
                         ::testing::Values(FlagCase{"Board coordinates", &IniSettings::boardcoords},
                                           FlagCase{"Best line animation", &IniSettings::bestLineAnimation},
                                           FlagCase{"Clocks", &IniSettings::displayClocks},
                                           FlagCase{"Search statistics", &IniSettings::searchStatistics},
                                           FlagCase{"White on bottom", &IniSettings::whiteOnBottom},
                                           FlagCase{"Save settings on exit", &IniSettings::saveSettingsOnExit}));

// A chooser that answers from a script and remembers the colours it was opened with.
struct ScriptedChooser {
  // One answer for each opening, in order; nullopt stands for a cancelled chooser.
  std::vector<std::optional<QColor>> answers;
  std::vector<QColor> initials;

  // The returned function keeps a pointer to this object, so the chooser must stay in place while
  // the dialog can call it. The tests declare it before the dialog, so it is destroyed after it.
  VisualSettingsDialog::ColorChooser function() {
    return [this](QColor initial, QWidget*) {
      initials.push_back(initial);
      // The push above comes first, so the first opening has size 1 and takes answer 0. An opening
      // beyond the script makes at() throw instead of passing unnoticed.
      std::optional<QColor> answer = answers.at(initials.size() - 1);
      return answer;
    };
  }
};

// Row 0 is the white squares, row 1 the black squares.
class VisualSettingsColorRow : public ::testing::TestWithParam<int> {
protected:
  static ColorSwatch& swatchOf(const VisualSettingsDialog& dialog, int row) {
    return row == 0 ? *dialog.whiteSquareSwatch() : *dialog.blackSquareSwatch();
  }
  static std::uint32_t& fieldOf(IniSettings& settings, int row) {
    return row == 0 ? settings.whiteSquareColor : settings.blackSquareColor;
  }
};

TEST_P(VisualSettingsColorRow, ChosenColourShowsAndReachesTheRecordOnOk) {
  const int row = GetParam();
  IniSettings settings;
  // A copy from before apply(), needed at the end to show that the other row's colour did not
  // move.
  IniSettings before = settings;
  ScriptedChooser chooser{{colorFromSetting(TEAL)}, {}};
  VisualSettingsDialog dialog(settings, nullptr, chooser.function());
  dialog.show();
  chooseButtons(dialog).at(std::size_t(row))->click();

  ASSERT_EQ(chooser.initials.size(), 1u);
  // The record has not been applied to yet, so its field still holds the colour the dialog opened
  // with.
  EXPECT_EQ(chooser.initials[0], colorFromSetting(fieldOf(settings, row)));
  ColorSwatch& swatch = swatchOf(dialog, row);
  EXPECT_EQ(swatch.color(), TEAL);
  EXPECT_EQ(pixelOf(swatch, swatch.rect().center()), colorFromSetting(TEAL));
  // 1 - row picks the other row: 0 gives 1 and 1 gives 0.
  ColorSwatch& other = swatchOf(dialog, 1 - row);
  EXPECT_EQ(pixelOf(other, other.rect().center()), colorFromSetting(fieldOf(settings, 1 - row)));

  childWithText<QPushButton>(dialog, "OK")->click();
  dialog.apply(settings);
  EXPECT_EQ(fieldOf(settings, row), TEAL);
  EXPECT_EQ(fieldOf(settings, 1 - row), fieldOf(before, 1 - row));
}

// A cancelled chooser keeps the colour chosen before it, and opens with that colour.
TEST_P(VisualSettingsColorRow, CancelledChooserKeepsTheColour) {
  const int row = GetParam();
  IniSettings settings;
  ScriptedChooser chooser{{colorFromSetting(PLUM), std::nullopt}, {}};
  VisualSettingsDialog dialog(settings, nullptr, chooser.function());
  dialog.show();
  // The same button is clicked twice: the first opening answers PLUM, the second is cancelled. The
  // second must therefore open with PLUM, not with the record's colour.
  QPushButton* choose = chooseButtons(dialog).at(std::size_t(row));
  choose->click();
  choose->click();

  ASSERT_EQ(chooser.initials.size(), 2u);
  EXPECT_EQ(chooser.initials[1], colorFromSetting(PLUM));
  ColorSwatch& swatch = swatchOf(dialog, row);
  EXPECT_EQ(pixelOf(swatch, swatch.rect().center()), colorFromSetting(PLUM));
  childWithText<QPushButton>(dialog, "OK")->click();
  dialog.apply(settings);
  EXPECT_EQ(fieldOf(settings, row), PLUM);
}

// The name generator replaces the bare indices, so failures read WhiteSquares or BlackSquares.
INSTANTIATE_TEST_SUITE_P(VisualSettingsDialog, VisualSettingsColorRow, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "WhiteSquares" : "BlackSquares"; });

// Cancel leaves every field as it was, even when the caller applies the dialog anyway.
TEST(VisualSettingsDialog, CancelAfterChangesKeepsTheRecord) {
  IniSettings settings;
  settings.displayClocks = 0;
  // Comparing the record as text covers more than the fields changed here.
  const std::string before = iniText(settings);
  ScriptedChooser chooser{{colorFromSetting(TEAL), colorFromSetting(PLUM)}, {}};
  VisualSettingsDialog dialog(settings, nullptr, chooser.function());
  dialog.show();
  childWithText<QCheckBox>(dialog, "Clocks")->click();
  childWithText<QCheckBox>(dialog, "Board coordinates")->click();
  // The first button takes TEAL and the second PLUM, the order of the script.
  for (QPushButton* choose : chooseButtons(dialog)) choose->click();
  // Proves that a change did reach the dialog; otherwise an unchanged record after Cancel would
  // say nothing.
  ASSERT_EQ(dialog.whiteSquareSwatch()->color(), TEAL);

  childWithText<QPushButton>(dialog, "Cancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  dialog.apply(settings);
  EXPECT_EQ(iniText(settings), before);
}

// The panel font is the profile's: it opens as given, and only OK changes it.
TEST(VisualSettingsDialog, PanelFontChoice) {
  const struct {
    const char* name;
    std::int32_t start;
    const char* chosen;
    bool ok;
    std::int32_t expected;
  } cases[] = {
      {"ToDesktop", ProfilePreferences::BLACKLETTER_PANEL_FONT, "Desktop font", true,
       ProfilePreferences::DESKTOP_PANEL_FONT},
      {"BackToBlackletter", ProfilePreferences::DESKTOP_PANEL_FONT, "Blackletter", true,
       ProfilePreferences::BLACKLETTER_PANEL_FONT},
      {"CancelKeepsIt", ProfilePreferences::DESKTOP_PANEL_FONT, "Blackletter", false,
       ProfilePreferences::DESKTOP_PANEL_FONT},
      {"NonsenseIsTheBlackletter", 7, "Blackletter", true, ProfilePreferences::BLACKLETTER_PANEL_FONT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IniSettings settings;
    VisualSettingsDialog dialog(settings);
    // The font is given after construction, since the record passed to the constructor does not
    // supply it.
    dialog.setPanelFont(c.start);
    dialog.show();
    auto* combo = dialog.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->accessibleName(), QStringLiteral("Panel font"));
    combo->setCurrentIndex(combo->findText(c.chosen));
    childWithText<QPushButton>(dialog, c.ok ? "OK" : "Cancel")->click();
    // Read from the dialog itself, with no apply(). In CancelKeepsIt the combo box already shows
    // Blackletter, yet the desktop font given at the start must come back.
    EXPECT_EQ(dialog.panelFont(), c.expected);
  }
}

} // namespace
} // namespace tarn
