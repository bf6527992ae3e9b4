// Edit > Set up position in the window: the dialog opens on the position on
// the board, OK starts a new game from the position set up (side to move and
// counters as set), Cancel keeps the game, and a game with changes not saved
// asks first.

#include "WindowTestFixture.h"

#include "board/Fen.h"

namespace tarn::test {
namespace {

class SetUpPositionWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    state->settings.players[BLACK].whoPlays = PlayerSettings::PERSON; // nothing moves by itself
  }
  std::optional<PositionSetup> offered; // what the dialog was opened on
};

TEST_F(SetUpPositionWindowTest, OkStartsTheGameFromThePositionSetUp) {
  frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
  drag(E2, E4);
  ASSERT_EQ(record().size(), 1u);
  PositionSetup ending;
  std::string error;
  ASSERT_TRUE(ReadSetupFen("8/8/4k3/8/8/8/8/4K2R b K - 5 40", ending, error)) << error;
  frame().chooseSetup = [&](const PositionSetup& initial) {
    offered = initial;
    return std::optional<PositionSetup>(ending);
  };
  frame().run(Command::SetUpPosition);
  ASSERT_TRUE(offered.has_value());
  EXPECT_EQ(SetupFen(*offered), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")
      << "the dialog opens on the board's position and counters";
  EXPECT_EQ(game().positionFen(), "8/8/4k3/8/8/8/8/4K2R b K - 5 40");
  EXPECT_EQ(game().position().sideToMove, BLACK);
  EXPECT_TRUE(record().empty());
  EXPECT_EQ(game().gameLog().startCounters(), (FenCounters{5, 40}));
}

TEST_F(SetUpPositionWindowTest, CancelOrAnUnsavedGameKeptLeavesTheGame) {
  drag(E2, E4);
  const std::string before = game().positionFen();
  frame().chooseSetup = [](const PositionSetup&) { return std::optional<PositionSetup>(); };
  frame().run(Command::SetUpPosition);
  EXPECT_EQ(game().positionFen(), before);
  EXPECT_EQ(record().size(), 1u);

  // OK, but the person keeps the game when asked about its changes.
  bool asked = false;
  frame().askSaveChanges = [&] {
    asked = true;
    return MainFrame::SaveChangesAnswer::Cancel;
  };
  frame().chooseSetup = [](const PositionSetup&) { return std::optional<PositionSetup>(EmptySetup()); };
  frame().run(Command::SetUpPosition);
  EXPECT_TRUE(asked);
  EXPECT_EQ(game().positionFen(), before);
}

} // namespace
} // namespace tarn::test
