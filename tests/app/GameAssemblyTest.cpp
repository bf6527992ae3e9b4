#include "app/GameAssembly.h"

#include "board/Tables.h"
#include "game/QuietDisplay.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

class GameAssembly : public ::testing::Test {
protected:
  // shutDown frees the board tables, which the other tests of this program still need.
  void TearDown() override {
    BuildSquareTables();
    BuildAttackTables();
  }
  test::TempFolder folder;
  MemoryProfileStore profile;
  QuietDisplay display;
  EventQueue queue;
};

// The "Advanced" values of the profile reach the game's searches.
TEST_F(GameAssembly, TheProfilesEngineTuningReachesTheSearcher) {
  profile.writeInt("Advanced", "NullDepth", 3);
  profile.writeInt("Advanced", "Killers", 1);
  profile.writeString("Advanced", "History", "False");
  profile.writeString("Advanced", "RecaptureExtensions", "False");
  StartUpOptions options;
  options.folder = folder.path();
  options.profile = &profile;
  auto state = startUp(options);
  {
    GameController controller(assembleGameServices(*state, display, queue));
    const EngineTuning& tuning = controller.searcher().tuning;
    EXPECT_EQ(tuning.nullDepth, 3);
    EXPECT_EQ(tuning.killerSlots, 1);
    EXPECT_FALSE(tuning.useHistory);
    EXPECT_FALSE(tuning.recaptureExtensions);
    EXPECT_TRUE(tuning.checkExtensions);
  }
  shutDown(std::move(state));
}

// The opening names and the seed come with the services; a game without a book never asks one.
TEST_F(GameAssembly, NamesOpeningsAndHonoursTheOptions) {
  StartUpOptions options;
  options.folder = folder.path();
  options.profile = &profile;
  auto state = startUp(options);
  state->settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
  GameAssemblyOptions assembly;
  assembly.useBook = false;
  assembly.seed = 99u;
  const GameServices services = assembleGameServices(*state, display, queue, assembly);
  EXPECT_FALSE(services.probeBook);
  ASSERT_TRUE(services.randomSeed);
  EXPECT_EQ(services.randomSeed(), 99u);
  {
    GameController controller(services);
    for (auto [from, to] : {std::pair{E2, E4}, {C7, C5}}) ASSERT_TRUE(controller.OnUserMove(from, to, NO_PIECE_TYPE));
    EXPECT_EQ(controller.ecoCode(), "B20");
  }
  shutDown(std::move(state));
}

} // namespace
} // namespace tarn
