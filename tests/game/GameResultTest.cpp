// What the game announces after a move: the message line, the game record's
// result and the clock, in the order in which the results take precedence.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "game/GameController.h"
#include "game/QuietDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarn {
namespace {

Position fromFen(const std::string& fen, const std::vector<const char*>& moves = {}) {
  Position position;
  std::string error;
  // EXPECT is used because ASSERT needs a function that returns void. The reason for a refused FEN
  // is added to the failure.
  EXPECT_TRUE(SetFromFen(position, fen, error)) << error;
  // The moves are played on one Position, not given as a final FEN, because AnnounceResult gets
  // nothing but the position and must find earlier occurrences through it. Each text is parsed on
  // the board as it stands after the moves before it.
  for (const char* text : moves) {
    const Move move = ParseEngineMove(position, text);
    EXPECT_FALSE(move.isNull()) << text;
    MakeMove(position, move);
  }
  return position;
}

// The positions after the move, by the side that has just moved.
const char* const WHITE_MOVED = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
// The same pieces as above with only the side to move changed, so a different name or score in the
// announcement can come only from who has moved.
const char* const BLACK_MOVED = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
// Two kings alone are insufficient material as well, so a stalemate result on this board shows
// which of the two is announced first.
const char* const BARE_KINGS = "8/8/4k3/8/8/3K4/8/8 b - - 0 1";

// A queen and a knight against a knight, the knights back home for the third time.
Position threefold() {
  // Twelve half-moves are three rounds of four, so the set-up position stands on the board at
  // half-moves 0, 4, 8 and 12. The queen keeps the material sufficient, which leaves repetition as
  // the only draw on the board itself.
  return fromFen("1n2k3/8/8/8/8/8/8/1N2K2Q w - - 0 1",
                 {"b1c3", "b8c6", "c3b1", "c6b8", "b1c3", "b8c6", "c3b1", "c6b8", "b1c3", "b8c6", "c3b1", "c6b8"});
}
// A knight against a bare king, the kings back home for the third time: insufficient material too.
Position threefoldWithAKnight() {
  return fromFen("1n2k3/8/8/8/8/8/8/4K3 w - - 0 1",
                 {"e1d1", "e8d8", "d1e1", "d8e8", "e1d1", "e8d8", "d1e1", "d8e8", "e1d1", "e8d8", "d1e1", "d8e8"});
}

// One call of AnnounceResult and the announcement it must return. The value is seen from the side
// that has just moved, which is the side not to move in the position: a winning value after
// White's move announces White.
struct AnnouncementCase {
  const char* name;
  Position position;
  int value, result;
  bool canResign;
  ResultAnnouncement expected;
};

class AnnouncementTest : public ::testing::TestWithParam<AnnouncementCase> {};

// The three fields are compared one by one, so a failure shows whether the message, the recorded
// result or the clock is wrong.
TEST_P(AnnouncementTest, FirstMatchingResultWins) {
  const AnnouncementCase& c = GetParam();
  const ResultAnnouncement announcement = AnnounceResult(c.position, c.value, c.result, c.canResign);
  EXPECT_EQ(announcement.text, c.expected.text);
  EXPECT_EQ(announcement.record, c.expected.record);
  EXPECT_EQ(announcement.stopClock, c.expected.stopClock);
}

// Play continues: no message, no result for the record, and the clock is left running.
const ResultAnnouncement NOTHING = {"", "", false};
const ResultAnnouncement WHITE_WINS = {"White wins", "1-0", true};

// The "Before" cases make two results true at once, and the expected text shows which one wins.
// From first to last the order is mate to come, stalemate, insufficient material, repetition,
// drawn search, win, resignation. Mates are counted in the mover's own moves, two half-moves each:
// MATE - 3 is mate in 1 and MATE - 5 mate in 2. The range is open at both ends: MATE_BOUND itself
// announces nothing, and MATE_NEXT_PLY is already the win.
INSTANTIATE_TEST_SUITE_P(
    Results, AnnouncementTest,
    ::testing::Values(
        // A mate to come counts the mover's moves still needed; the game and the clocks go on.
        AnnouncementCase{
            "WhiteMatesInOne", fromFen(WHITE_MOVED), MATE - 3, RESULT_NORMAL, true, {"White mates in 1", "", false}},
        AnnouncementCase{
            "BlackMatesInTwo", fromFen(BLACK_MOVED), MATE - 5, RESULT_NORMAL, true, {"Black mates in 2", "", false}},
        AnnouncementCase{"LongestMateToCome",
                         fromFen(WHITE_MOVED),
                         MATE_BOUND + 1,
                         RESULT_NORMAL,
                         true,
                         {"White mates in 49", "", false}},
        AnnouncementCase{"ShortestMateToCome",
                         fromFen(WHITE_MOVED),
                         MATE_NEXT_PLY - 1,
                         RESULT_NORMAL,
                         true,
                         {"White mates in 1", "", false}},
        AnnouncementCase{"ScoreAtTheMateBound", fromFen(WHITE_MOVED), MATE_BOUND, RESULT_NORMAL, true, NOTHING},
        AnnouncementCase{"MateToComeBeforeStalemate",
                         fromFen(WHITE_MOVED),
                         MATE - 3,
                         RESULT_STALEMATE,
                         true,
                         {"White mates in 1", "", false}},
        AnnouncementCase{"StalemateBeforeInsufficientMaterial",
                         fromFen(BARE_KINGS),
                         0,
                         RESULT_STALEMATE,
                         true,
                         {"Stalemate", "1/2-1/2", true}},
        AnnouncementCase{"InsufficientMaterialBeforeRepetition",
                         threefoldWithAKnight(),
                         0,
                         RESULT_NORMAL,
                         true,
                         {"Draw: insufficient material", "1/2-1/2", true}},
        AnnouncementCase{"RepetitionBeforeADrawnSearch",
                         threefold(),
                         0,
                         RESULT_DRAWN,
                         true,
                         {"Draw by repetition", "1/2-1/2", true}},
        // The search's own draw leaves the game record's result open.
        AnnouncementCase{
            "DrawnSearchBeforeAWin", fromFen(WHITE_MOVED), MATE_NEXT_PLY, RESULT_DRAWN, true, {"Draw", "", true}},
        AnnouncementCase{"MatePlayed", fromFen(WHITE_MOVED), MATE_NEXT_PLY, RESULT_NORMAL, true, WHITE_WINS},
        AnnouncementCase{"WinBeforeResignation", fromFen(WHITE_MOVED), MATE_NEXT_PLY, RESULT_RESIGNS, true, WHITE_WINS},
        // Mated on the board: nothing was played, the side to move has lost.
        AnnouncementCase{
            "SideToMoveMated", fromFen(BLACK_MOVED), -MATE, RESULT_MATED, true, {"Black wins", "0-1", true}},
        AnnouncementCase{
            "WhiteResigns", fromFen(WHITE_MOVED), -400, RESULT_RESIGNS, true, {"White resigns", "0-1", true}},
        AnnouncementCase{
            "BlackResigns", fromFen(BLACK_MOVED), -400, RESULT_RESIGNS, true, {"Black resigns", "1-0", true}},
        AnnouncementCase{"ResigningNotAllowed", fromFen(BLACK_MOVED), -400, RESULT_RESIGNS, false, NOTHING},
        AnnouncementCase{"GameGoesOn", fromFen(WHITE_MOVED), 120, RESULT_NORMAL, true, NOTHING}),
    [](const auto& info) { return std::string(info.param.name); });

// The controller shows the announcement after the engine's move.
class RecordingDisplay final : public QuietDisplay {
public:
  // Keeps each message line in order and counts the clock stops, so the test can look at what the
  // controller showed without a window.
  explicit RecordingDisplay(TaskPoster& poster) : QuietDisplay(&poster) {}
  void showMessageLine(const std::string& text) override { messageLines.push_back(text); }
  void clockStop() override { ++clockStops; }
  std::vector<std::string> messageLines;
  int clockStops = 0;
};

// A fixed depth, not a time limit, keeps the moves from depending on the speed of the machine, and
// without the book they come from the search. The mate in the test takes three half-moves, within
// the four searched.
PlayerSettings engineAtDepth(int plies) {
  PlayerSettings player;
  player.whoPlays = PlayerSettings::ENGINE;
  player.searchMode = PlayerSettings::FIXED_DEPTH;
  player.plyLimit = plies;
  player.playsOpeningBook = 0;
  return player;
}

TEST(GameResult, TheControllerAnnouncesAMateToComeAndThenTheWin) {
  IniSettings settings;
  settings.players[WHITE] = engineAtDepth(4);
  settings.players[BLACK] = engineAtDepth(4);
  settings.deepThinking = 0;
  settings.bestLineAnimation = 0;
  settings.canResign = 0; // Black plays on into the mate
  EventQueue queue;
  RecordingDisplay display(queue);
  GameLog log;
  PositionHistory history;
  // Created after the settings, log, history, display and queue it is given, so it is destroyed
  // before them.
  auto controller = std::make_unique<GameController>(
      GameServices{settings, log, history, display, queue, {}, {}, [] { return 1u; }, {}});
  // Nf6+ gxf6 Bxf7#.
  controller->LoadPosition(fromFen("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1"));
  // Setting up the game may already have stopped the clock, so later stops are compared with this
  // count and not with zero.
  const int stopsAtTheStart = display.clockStops;

  controller->OnTarnToMove();
  // Pumps the queue until White's first move is in the record and its search has ended. The limit
  // is in milliseconds, and running into it fails the test here.
  ASSERT_TRUE(queue.runUntil([&] { return log.count() == 1 && !controller->searchInProgress(); }, 20000));
  ASSERT_FALSE(display.messageLines.empty());
  EXPECT_EQ(display.messageLines.back(), "White mates in 1");
  EXPECT_EQ(log.LastResult(), "");
  EXPECT_EQ(controller->mode(), GameMode::Playing) << "a mate to come does not end the game";

  // No further call starts a move: the controller itself goes on with Black's reply and White's
  // mating move as the queue runs.
  ASSERT_TRUE(queue.runUntil([&] { return controller->gameOver() && !controller->searchInProgress(); }, 20000));
  EXPECT_EQ(display.messageLines.back(), "White wins");
  EXPECT_EQ(log.LastResult(), "1-0");
  // The number of stops is left open; what counts is that at least one came after the start and
  // that neither clock is running now.
  EXPECT_GT(display.clockStops, stopsAtTheStart);
  EXPECT_EQ(controller->clocks().running(), CountdownClock::NO_SIDE);
}

} // namespace
} // namespace tarn
