// Pasted text read as a game or a position, with the messages of the file commands.

#include "GameFileTestSupport.h"
#include "game/GameFileLoader.h"

namespace tarn {
namespace {

using test::GameFileTest;

// The refusal messages begin with this name, as in "The clipboard does not contain a valid pgn
// game.", so the expected texts of the refused cases change with it.
constexpr const char* SOURCE = "The clipboard";

class GameTextLoaderTest : public GameFileTest {};

TEST_F(GameTextLoaderTest, FenTextSetsUpThePositionWithAnEmptyRecord) {
  // Moves are played first so that the empty record checked below proves the old game was
  // replaced, not that there never was one.
  Play({"e2e4", "e7e5"});
  // Counters and a line end after the fields are fine, and so are blanks before them.
  ASSERT_TRUE(OpenGameText(controller(), "  4k3/8/8/8/8/8/4P3/4K3 b - - 3 40\n", SOURCE));
  EXPECT_TRUE(display.boxes.empty());
  // Four fields are compared here; the counters 3 and 40 of the pasted text are not part of what
  // Fen() gives.
  EXPECT_EQ(Fen(), "4k3/8/8/8/8/8/4P3/4K3 b - -");
  EXPECT_EQ(log.count(), 0);
}

TEST_F(GameTextLoaderTest, PgnTextLoadsTheGameAndReplaysIt) {
  ASSERT_TRUE(OpenGameText(controller(), "[Event \"Pasted\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n", SOURCE));
  EXPECT_TRUE(display.dialogs.empty());
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"f2f3", "e7e5", "g2g4", "d8h4"}));
  EXPECT_EQ(log.index(), 4);
  EXPECT_EQ(log.LastResult(), "0-1");
}

TEST_F(GameTextLoaderTest, MovesWithoutTagsAndAGameWithItsOwnStartPosition) {
  ASSERT_TRUE(OpenGameText(controller(), "1. d4 d5 2. c4 *", SOURCE));
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"d2d4", "d7d5", "c2c4"}));

  // The same controller still holds the d4 game, so this load also has to replace the start
  // position: Kd7 can be played at once because the king on e8 has d7 empty.
  const std::string fromPosition = "[Event \"?\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n"
                                   "1. e4 Kd7 *\n";
  ASSERT_TRUE(OpenGameText(controller(), fromPosition, SOURCE));
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"e2e4", "e8d7"}));
  EXPECT_EQ(Fen(), "8/3k4/8/8/4P3/8/8/4K3 w - -");
}

TEST_F(GameTextLoaderTest, SeveralGamesAreListedAndCancelKeepsTheGame) {
  const std::string twoGames = "[Event \"One\"]\n[White \"Ann\"]\n\n1. e4 *\n\n[Event \"Two\"]\n\n1. d4 d5 *\n";
  // The choice counts from 0, so 1 takes the second game, d4 d5, and -1 stands for cancel.
  display.gameChoice = 1;
  ASSERT_TRUE(OpenGameText(controller(), twoGames, SOURCE));
  ASSERT_EQ(display.dialogs.size(), 1u);
  EXPECT_EQ(display.dialogs[0].size(), 2u);
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"d2d4", "d7d5"}));

  display.gameChoice = -1;
  // Cancelling returns false just as refused text does, and the game of the first load must still
  // be there.
  EXPECT_FALSE(OpenGameText(controller(), twoGames, SOURCE));
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"d2d4", "d7d5"}));
}

struct RefusedCase {
  const char* name;
  const char* text;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// The shared fixture takes no parameter itself, so the parameter interface is added beside it; the
// tests keep Play, Fen and the recording display.
class RefusedTextTest : public GameFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTextTest, ReportsAndKeepsTheCurrentGame) {
  const RefusedCase& c = GetParam();
  Play({"c2c4", "e7e5"});
  const std::string before = Fen();
  EXPECT_FALSE(OpenGameText(controller(), c.text, SOURCE));
  // The whole list is compared, so a second message for the same text would fail too.
  EXPECT_EQ(display.texts(), std::vector<std::string>{c.message});
  EXPECT_EQ(Fen(), before);
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"c2c4", "e7e5"}));
  // The position, the record and the history are checked separately, since a half-done load could
  // spoil one and leave the others.
  EXPECT_EQ(history.Count(), 2);
}

// Text shaped like a position gets the fen message, other text the pgn one. BadFenTag opens with a
// tag and so is read as a game; its message names the file, not the source.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedTextTest,
    ::testing::Values(RefusedCase{"Empty", "", "The clipboard does not contain a valid pgn game."},
                      RefusedCase{"Prose", "hello there", "The clipboard does not contain a valid pgn game."},
                      RefusedCase{"NoKings", "8/8/8/8/8/8/8/8 w - -",
                                  "The clipboard does not contain a valid fen position description."},
                      RefusedCase{"BadPiece", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
                                  "The clipboard does not contain a valid fen position description."},
                      RefusedCase{"BadFenTag", "[Event \"?\"]\n[FEN \"9/8 w\"]\n\n1. e4 *",
                                  "Invalid FEN position specified in PGN file"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
