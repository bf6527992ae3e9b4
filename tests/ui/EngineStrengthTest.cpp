// The engine's strength in "Chess engine settings": full, or an Elo of its
// levels; the choice reaches the game's searcher and shows in the caption.

#include "ui/EngineSettingsDialog.h"

#include "engine/SearchRequest.h"
#include "engine/StrengthLevels.h"
#include "ui/MainFrame.h"
#include "ui/WindowTestFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(EngineStrength, TheLevelsStepDownFromBelowFullStrengthToTheWeakest) {
  const std::vector<int> levels = strengthLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_LT(levels.front(), MaxStrengthElo());
  EXPECT_EQ(levels.back(), MIN_STRENGTH_ELO);
  for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(levels[i - 1] - levels[i], STRENGTH_STEP);
  EXPECT_EQ(strengthText(FULL_STRENGTH), "Full strength");
  EXPECT_EQ(strengthText(MaxStrengthElo()), "Full strength");
  EXPECT_EQ(strengthText(1500), "1500 Elo");
}

TEST(EngineStrength, TheDialogOffersTheLevelsAndAppliesTheChoice) {
  struct Case {
    const char* name;
    int stored;    // strengthElo before
    int chosen;    // the item picked; -1: none
    bool ok;       // OK, else Cancel
    int expected;  // strengthElo after
    QString shown; // the item shown when the dialog opens
  };
  const Case cases[] = {
      {"full strength opens as such", FULL_STRENGTH, -1, true, FULL_STRENGTH, "Full strength"},
      {"a level is chosen", FULL_STRENGTH, 1400, true, 1400, "Full strength"},
      {"back to full strength", 1400, FULL_STRENGTH, true, FULL_STRENGTH, "1400 Elo"},
      {"cancel keeps the level", 1400, 1100, false, 1400, "1400 Elo"},
      {"a level between the steps is kept and offered", 1450, -1, true, 1450, "1450 Elo"},
      {"a stored Elo of full strength or above is full strength", MaxStrengthElo() + 300, -1, true, FULL_STRENGTH,
       "Full strength"},
  };
  for (const Case& c : cases) {
    IniSettings settings;
    settings.strengthElo = c.stored;
    EngineSettingsDialog dialog(settings);
    dialog.show();
    QComboBox* box = dialog.strengthBox();
    EXPECT_EQ(box->currentText(), c.shown) << c.name;
    EXPECT_GE(box->count(), int(strengthLevels().size()) + 1) << c.name;
    if (c.chosen >= 0) {
      const int index = box->findData(c.chosen);
      ASSERT_GE(index, 0) << c.name;
      box->setCurrentIndex(index);
    }
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == (c.ok ? "OK" : "Cancel")) button->click();
    dialog.apply(settings);
    EXPECT_EQ(settings.strengthElo, c.expected) << c.name;
  }
}

class EngineStrengthWindowTest : public test::WindowTest {};

// Chosen in the dialog, the level goes into the caption and into the engine's
// searches: at its weakest the engine stops on its node budget long before a
// search of 30 plies would end.
TEST_F(EngineStrengthWindowTest, ALimitedStrengthReachesTheGamesSearcher) {
  state->settings.players[BLACK] = test::engineAtDepth(30);
  EXPECT_EQ(frame().windowTitle(), "Tarn 3.0");
  answers.then([](QDialog& dialog) {
    auto* settings = qobject_cast<EngineSettingsDialog*>(&dialog);
    ASSERT_NE(settings, nullptr);
    settings->strengthBox()->setCurrentIndex(settings->strengthBox()->findData(MIN_STRENGTH_ELO));
    settings->accept();
  });
  frame().run(Command::EngineSettings);
  EXPECT_EQ(state->settings.strengthElo, MIN_STRENGTH_ELO);
  EXPECT_EQ(frame().windowTitle(), "Tarn 3.0 (1000 Elo)");

  frame().run(Command::SwitchSides); // the engine plays White now, and moves first
  frame().run(Command::TarnToMove);
  ASSERT_TRUE(QTest::qWaitFor([this] { return game().gameLog().count() == 1 && !game().searchInProgress(); }, 20000))
      << "a search of 30 plies at full strength would still run";
  EXPECT_LT(game().stats().depth, 30);
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
