// The engine's strength lives in the profile between runs and in the
// settings record while the program runs, where the game reads it.

#include "app/StartUp.h"
#include "board/Tables.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(EngineStrengthProfile, StartUpReadsItAndShutDownWritesItBack) {
  test::TempFolder folder;
  MemoryProfileStore profile;
  profile.writeInt("Preferences", "Strength Elo", 1200);
  StartUpOptions options;
  options.folder = folder.path();
  options.profile = &profile;
  options.showMessage = [](const std::string&) {}; // no book in the folder
  auto state = startUp(options);
  EXPECT_EQ(state->settings.strengthElo, 1200);

  state->settings.strengthElo = 1500;
  shutDown(std::move(state));
  EXPECT_EQ(profile.readInt("Preferences", "Strength Elo", 0), 1500);
  // shutDown frees the board tables, which the other tests of this program still need.
  BuildSquareTables();
  BuildAttackTables();
}

} // namespace
} // namespace tarn
