#include "game/GameController.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "game/FenCounters.h"
#include "game/GameFileLoader.h"
#include "game/PgnWriter.h"
#include "game/QuietDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

// Records what the controller shows; answers questions with a preset answer.
class FakeDisplay final : public QuietDisplay {
public:
  explicit FakeDisplay(TaskPoster& poster) : QuietDisplay(&poster), poster(poster) {}
  void showBoard(const Position&) override { ++boards; }
  void showCaptions(const Players&) override { ++captions; }
  void showBestLine(const SearchStats& progress) override { bestLines.push_back(progress.best_line_text); }
  void startLineAnimation(const Position&, const std::vector<Move>& moves) override { lineRequests.push_back(moves); }
  bool lineAnimationRunning() const override { return lineRunning; }
  void showLastMove(const std::string& text, int) override { lastMove = text; }
  void showMessageLine(const std::string& text) override { messageLines.push_back(text); }
  void setStatusText(const std::string& text) override { status = text; }
  void clockStop() override { ++clockStops; }
  MessageAnswer messageBox(const std::string& text, const std::string&, MessageButtons buttons, MessageIcon) override {
    messages.push_back(text);
    return buttons == MessageButtons::YesNo ? answer : MessageAnswer::Ok;
  }
  bool selectPlayers(Players& players) override {
    if (!dialogPlayers) return false;
    players = *dialogPlayers;
    return true;
  }
  std::string lastMessageLine() const { return messageLines.empty() ? std::string() : messageLines.back(); }

  TaskPoster& poster;
  int boards = 0, captions = 0, clockStops = 0;
  std::string lastMove, status;
  std::vector<std::string> messageLines, messages;
  MessageAnswer answer = MessageAnswer::Yes;
  const Players* dialogPlayers = nullptr;
  std::vector<std::string> bestLines;
  std::vector<std::vector<Move>> lineRequests;
  bool lineRunning = false;
};

PlayerSettings Person() {
  PlayerSettings player;
  player.whoPlays = PlayerSettings::PERSON;
  player.playsOpeningBook = 0;
  return player;
}

PlayerSettings EngineAtDepth(int plies) {
  PlayerSettings player;
  player.whoPlays = PlayerSettings::ENGINE;
  player.searchMode = PlayerSettings::FIXED_DEPTH;
  player.plyLimit = plies;
  player.playsOpeningBook = 0;
  return player;
}

PlayerSettings EngineForSeconds(double seconds) {
  PlayerSettings player = EngineAtDepth(40);
  player.searchMode = PlayerSettings::FIXED_TIME;
  player.timeLimit = int(seconds * 100);
  return player;
}

class GameControllerTest : public ::testing::Test {
protected:
  GameControllerTest() : display(queue), log(nullptr) {
    settings.players[WHITE] = Person();
    settings.players[BLACK] = EngineAtDepth(3);
    settings.bestLineAnimation = 0;
  }

  GameController& controller() {
    if (!controller_) {
      GameServices services{settings, log, history, display, queue, probeBook, {}, [] { return 12345u; }, {}};
      controller_ = std::make_unique<GameController>(services);
    }
    return *controller_;
  }

  // Runs the game's event loop until the condition holds (at most 20 s).
  bool RunUntil(const std::function<bool()>& done) { return queue.runUntil(done, 20000); }
  bool RunUntilIdle() {
    return RunUntil([&] { return !controller().searchInProgress() && queue.empty(); });
  }
  bool RunUntilPersonToMove() {
    return RunUntil([&] { return !controller().engineToMove() && !controller().background() && queue.empty(); }) ||
           RunUntil([&] { return !controller().engineToMove() && queue.empty(); });
  }

  void SetUp(const std::string& fen) {
    Position position;
    ASSERT_TRUE(SetFromFen(position, fen));
    controller().LoadPosition(position);
  }

  Move Parse(const std::string& text) {
    Position position = controller().position();
    return ParseEngineMove(position, text);
  }
  void Play(const std::string& text) {
    const Move move = Parse(text);
    ASSERT_NE(move, NO_MOVE) << text;
    controller().OnLButtonUp(move);
  }

  IniSettings settings;
  EventQueue queue;
  FakeDisplay display;
  GameLog log;
  PositionHistory history;
  std::function<Move(const Position&, int)> probeBook;
  std::unique_ptr<GameController> controller_;
};

// Moves from the board come as squares and a promotion piece; the controller
// builds the move and plays it only when it is legal.
TEST_F(GameControllerTest, UserMovesFromSquares) {
  settings.players[BLACK] = Person();
  SetUp("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  struct Case {
    int from, to, promotion;
    bool played;
  };
  const Case cases[] = {
      {B7, B8, NO_PIECE_TYPE, false}, // a promotion needs its piece
      {B7, B6, NO_PIECE_TYPE, false}, // backwards
      {NO_SQUARE, B8, QUEEN, false},  // off the board
      {D4, D5, NO_PIECE_TYPE, false}, // an empty square
      {E8, E7, NO_PIECE_TYPE, false}, // the side not to move
      {B7, B8, KNIGHT, true},
  };
  for (const Case& c : cases) {
    const int before = log.count();
    EXPECT_EQ(controller().OnUserMove(c.from, c.to, c.promotion), c.played) << c.from << "-" << c.to;
    EXPECT_EQ(log.count(), before + (c.played ? 1 : 0));
  }
  EXPECT_EQ(controller().position().board[B8], makePiece(WHITE, KNIGHT));
}

TEST_F(GameControllerTest, PersonMoveThenEngineReply) {
  settings.deepThinking = 0;
  Play("e2e4");
  EXPECT_TRUE(controller().searchInProgress());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(log.count(), 2);
  EXPECT_EQ(controller().position().sideToMove, WHITE);
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(log.record(0).text, "e4");
  EXPECT_NE(controller().stats().moves_generated, 0u);
  EXPECT_EQ(display.status.rfind("Best line: ", 0), 0u);
  EXPECT_EQ(controller().searchesStarted(), 1);
}

// The engine's best lines reach the display while it searches, and the rest
// of its line goes to the small board even while an older line still plays there.
TEST_F(GameControllerTest, BestLinesReachTheDisplayAndTheSmallBoard) {
  settings.deepThinking = 0;
  settings.bestLineAnimation = 1;
  settings.players[BLACK] = EngineAtDepth(4);
  display.lineRunning = true;
  Play("e2e4");
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_FALSE(display.bestLines.empty());
  EXPECT_EQ(display.bestLines.back().substr(0, 2), std::string(controller().stats().best_line_text).substr(0, 2));
  ASSERT_EQ(display.lineRequests.size(), 1u);
  const std::vector<Move>& line = display.lineRequests[0];
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line[0], controller().stats().best_line[1]); // the line after the engine's move
}

// A new table size drops the table between searches; a search of the engine's
// own move is stopped without its move and started again.
TEST_F(GameControllerTest, ChangingTheTableSizeRenewsTheTable) {
  settings.deepThinking = 0;
  Play("e2e4");
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_NE(controller().searcher().table(), nullptr);
  settings.hashTableSize = 100;
  EXPECT_TRUE(controller().ChangeTableSize(WAIT_NEW_GAME));
  EXPECT_EQ(controller().searcher().table(), nullptr);
  EXPECT_EQ(controller().searchesStarted(), 1); // the person is to move: nothing to restart

  settings.players[BLACK] = EngineForSeconds(30);
  Play("d2d4");
  ASSERT_TRUE(controller().searchInProgress());
  EXPECT_TRUE(controller().ChangeTableSize(WAIT_NEW_GAME));
  EXPECT_EQ(controller().searchesStarted(), 3);
  EXPECT_TRUE(controller().searchInProgress());
  EXPECT_TRUE(controller().engineToMove());
  EXPECT_EQ(log.count(), 3); // the stopped search played nothing
}

TEST_F(GameControllerTest, IgnoresMovesWhenItIsNotThePersonsTurnOrIllegal) {
  settings.players[WHITE] = EngineAtDepth(2);
  controller().OnLButtonUp(MoveFromSquares(controller().position(), E2, E4, NO_PIECE_TYPE));
  EXPECT_EQ(log.count(), 0);
  settings.players[WHITE] = Person();
  controller().OnLButtonUp(MoveFromSquares(controller().position(), E2, E5, NO_PIECE_TYPE));
  EXPECT_EQ(log.count(), 0);
  EXPECT_FALSE(controller().searchInProgress());
}

TEST_F(GameControllerTest, PredictedReplyWhileTheBackgroundSearchRuns) {
  // Timed engine: its ponder search runs until stopped or converted.
  settings.players[BLACK] = EngineForSeconds(0.3);
  Play("e2e4");
  ASSERT_TRUE(RunUntil([&] { return log.count() == 2 && controller().background(); }));
  const Move predicted = controller().predicted();
  ASSERT_NE(predicted, NO_MOVE);
  ASSERT_TRUE(controller().searchInProgress());
  const int started = controller().searchesStarted();
  controller().OnLButtonUp(predicted);
  // No new worker: the running search became the real one and plays its move.
  EXPECT_EQ(controller().searchesStarted(), started);
  EXPECT_FALSE(controller().background());
  ASSERT_TRUE(RunUntil([&] { return log.count() == 4; }));
  // The converted search played its move; only the next background search may have started since.
  EXPECT_TRUE(controller().searchesStarted() == started ||
              (controller().searchesStarted() == started + 1 && controller().background()));
}

TEST_F(GameControllerTest, PredictedReplyAfterTheBackgroundSearchEnded) {
  settings.players[BLACK] = EngineAtDepth(2);
  Play("d2d4");
  ASSERT_TRUE(RunUntil([&] { return log.count() == 2 && !controller().searchInProgress() && queue.empty(); }));
  const Move predicted = controller().predicted();
  ASSERT_NE(predicted, NO_MOVE);
  const int started = controller().searchesStarted();
  controller().OnLButtonUp(predicted);
  // The pondered result is played at once, without a new search: at most the
  // next background search has started.
  EXPECT_EQ(log.count(), 4);
  EXPECT_TRUE(controller().searchesStarted() == started ||
              (controller().searchesStarted() == started + 1 && controller().background()));
}

TEST_F(GameControllerTest, AnotherMoveWhilePonderingStartsANewSearch) {
  settings.players[BLACK] = EngineForSeconds(0.3);
  Play("e2e4");
  ASSERT_TRUE(RunUntil([&] { return log.count() == 2 && controller().background(); }));
  const Move predicted = controller().predicted();
  // Any legal move but the predicted one.
  Move legal[MAX_MOVES];
  Position copy = controller().position();
  const int count = GenerateLegalMoves(copy, legal);
  Move other = NO_MOVE;
  for (int i = 0; i < count && other == NO_MOVE; ++i)
    if (!(legal[i] == predicted)) other = legal[i];
  const int started = controller().searchesStarted();
  controller().OnLButtonUp(other);
  EXPECT_EQ(controller().searchesStarted(), started + 1);
  EXPECT_FALSE(controller().background());
  ASSERT_TRUE(RunUntil([&] { return log.count() == 4; }));
  // The stopped ponder search played nothing into the game.
  EXPECT_EQ(controller().position().sideToMove, WHITE);
}

TEST_F(GameControllerTest, TakeBackAndReplay) {
  settings.deepThinking = 0;
  Play("e2e4");
  ASSERT_TRUE(RunUntilIdle());
  Play("g1f3");
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(log.count(), 4);
  const Key afterFour = controller().position().key;

  controller().TakeBackLast();
  controller().TakeBackLast();
  EXPECT_EQ(log.index(), 2);
  EXPECT_EQ(log.count(), 4);
  EXPECT_EQ(history.Count(), 2);
  controller().ReplayLast();
  controller().ReplayLast();
  EXPECT_EQ(log.index(), 4);
  EXPECT_EQ(controller().position().key, afterFour);

  controller().TakeBackAll();
  EXPECT_EQ(log.index(), 0);
  EXPECT_EQ(log.count(), 4);
  EXPECT_EQ(controller().position().key, Position().key);
  controller().ReplayAll();
  EXPECT_EQ(log.index(), 4);
  EXPECT_EQ(controller().position().key, afterFour);
  EXPECT_EQ(history.Count(), 4);

  // A new move after taking back two plies cuts the replayable tail.
  controller().TakeBackLast();
  controller().TakeBackLast();
  Play("d2d4");
  EXPECT_EQ(log.count(), log.index());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(log.count(), 4);
  EXPECT_EQ(log.record(2).text, "d4");
}

TEST_F(GameControllerTest, TakeBackWhileTheEngineThinksDropsItsMove) {
  settings.players[BLACK] = EngineForSeconds(1);
  settings.deepThinking = 0;
  Play("e2e4");
  ASSERT_TRUE(controller().searchInProgress());
  controller().TakeBackLast();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(log.index(), 0);
  EXPECT_EQ(controller().position().key, Position().key);
}

TEST_F(GameControllerTest, NewGameAsksFirst) {
  settings.deepThinking = 0;
  controller().OnNewGame(); // nothing played: no question
  EXPECT_TRUE(display.messages.empty());
  Play("e2e4");
  ASSERT_TRUE(RunUntilIdle());
  display.answer = MessageAnswer::No;
  controller().OnNewGame();
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0], "Lose current game?");
  EXPECT_EQ(log.count(), 2);
  display.answer = MessageAnswer::Yes;
  controller().OnNewGame();
  EXPECT_EQ(log.count(), 0);
  EXPECT_EQ(history.Count(), 0);
  EXPECT_EQ(controller().position().key, Position().key);
  EXPECT_EQ(controller().lastMove(), NO_MOVE);
}

TEST_F(GameControllerTest, SwitchSidesStartsNothingAndTarnToMoveDoes) {
  settings.players[WHITE].name = "Ann";
  controller().OnSwitchSides();
  EXPECT_EQ(settings.players[BLACK].name, "Ann");
  EXPECT_EQ(settings.players[WHITE].whoPlays, PlayerSettings::ENGINE);
  EXPECT_FALSE(controller().searchInProgress());
  controller().OnTarnToMove();
  EXPECT_TRUE(controller().searchInProgress() || log.count() == 1);
  ASSERT_TRUE(RunUntil([&] { return log.count() == 1; }));
  // The person is to move now: "Tarn to move" refuses.
  ASSERT_TRUE(RunUntilIdle());
  controller().OnTarnToMove();
  ASSERT_FALSE(display.messages.empty());
  EXPECT_EQ(display.messages.back(), "It's not tarn's turn.");
}

// While analysing both sides are the person's and Tarn plays nothing; the
// players come back at the end, those read with a game meanwhile included.
TEST_F(GameControllerTest, AnalysingGivesBothSidesToThePersonUntilItEnds) {
  controller().SetAnalysing(true);
  ASSERT_TRUE(controller().analysing());
  Play("e2e4");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(log.count(), 1) << "Tarn does not answer";
  EXPECT_FALSE(controller().engineToMove());
  for (const auto& [name, command] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"Tarn to move", [&] { controller().OnTarnToMove(); }},
           {"Switch sides", [&] { controller().OnSwitchSides(); }},
           {"Select players", [&] { controller().OnSelectPlayers(); }}}) {
    SCOPED_TRACE(name);
    display.status.clear();
    command();
    EXPECT_FALSE(controller().searchInProgress());
    EXPECT_NE(display.status.find("while analysing"), std::string::npos) << display.status;
    EXPECT_EQ(settings.players[BLACK].whoPlays, PlayerSettings::PERSON);
  }

  // A game read with its players: they are the ones the end of the analysis gives back.
  LoadedGame game;
  game.start.SetStartPosition();
  Players players = settings.players;
  players[WHITE] = EngineAtDepth(2);
  players[BLACK] = Person();
  game.players = players;
  controller().LoadGame(game);
  EXPECT_EQ(settings.players[WHITE].whoPlays, PlayerSettings::PERSON);
  EXPECT_FALSE(controller().searchInProgress());

  controller().SetAnalysing(false);
  EXPECT_FALSE(controller().analysing());
  EXPECT_EQ(settings.players[WHITE].whoPlays, PlayerSettings::ENGINE);
  EXPECT_EQ(settings.players[BLACK].whoPlays, PlayerSettings::PERSON);
  // White (Tarn) has the move in the game read, but a game read is only
  // looked at: the end of an analysis leaves it so, until Tarn to move.
  controller().setMovesAtOnce(true);
  controller().SetAnalysing(true);
  controller().SetAnalysing(false);
  RunUntilIdle();
  EXPECT_EQ(log.count(), 0) << "Tarn plays nothing in a game looked at";
  controller().OnTarnToMove();
  EXPECT_EQ(controller().mode(), GameMode::Playing);
  controller().SetAnalysing(true);
  controller().SetAnalysing(false, false);
  EXPECT_FALSE(controller().searchInProgress()) << "asked not to move";
  controller().SetAnalysing(true);
  controller().SetAnalysing(false);
  ASSERT_TRUE(RunUntil([&] { return log.count() == 1; }));
}

// Turning the analysis on while Tarn thinks stops its search without its move.
TEST_F(GameControllerTest, AnalysingStopsTarnsSearchWithoutItsMove) {
  settings.players[BLACK] = EngineForSeconds(20);
  Play("e2e4");
  ASSERT_TRUE(RunUntil([&] { return controller().searchInProgress() && !controller().background(); }));
  controller().SetAnalysing(true);
  EXPECT_FALSE(controller().searchInProgress());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(log.count(), 1);
  EXPECT_FALSE(controller().engineToMove()) << "Black is the person's while analysing";
}

// Resigning, offering a draw and claiming one, for the person (White) to
// move against Tarn (Black): whether the game ends, with what, or why not.
struct GameEndCase {
  const char* name;
  const char* fen;
  bool (GameController::*command)();
  bool (GameController::*possible)() const;
  bool ends;
  const char* said;   // the message line when the game ends, the status text when refused ("" for nothing)
  const char* result; // the game's result once it ends
};

void PrintTo(const GameEndCase& c, std::ostream* out) { *out << c.name; }

class GameEndTest : public GameControllerTest, public ::testing::WithParamInterface<GameEndCase> {};

TEST_P(GameEndTest, EndsTheGameOrSaysWhyNot) {
  const GameEndCase& c = GetParam();
  Position position;
  ASSERT_TRUE(SetFromFen(position, c.fen));
  controller().LoadPosition(position, {}, ReadFenCounters(c.fen));
  EXPECT_EQ((controller().*c.possible)(), c.ends || c.possible != &GameController::canClaimDraw);
  display.status.clear();
  EXPECT_EQ((controller().*c.command)(), c.ends);
  EXPECT_EQ(controller().gameOver(), c.ends);
  if (c.ends) {
    ASSERT_FALSE(display.messageLines.empty());
    EXPECT_EQ(display.messageLines.back(), c.said);
    EXPECT_EQ(log.LastResult(), c.result);
    EXPECT_FALSE((controller().*c.possible)()) << "once the game is over";
    // A move after the end is the person's own: it is added, the result stays, Tarn does not answer.
    if (controller().OnUserMove(E1, E2, NO_PIECE_TYPE)) {
      EXPECT_EQ(GameResult(log), c.result);
      RunUntilIdle();
      EXPECT_EQ(log.count(), 1);
    }
  } else {
    EXPECT_EQ(display.status, c.said);
  }
}

const char* const EVEN_AT_MOVE_10 = "4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 10";
const char* const EVEN_AT_MOVE_40 = "4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 40";
const char* const TARN_TWO_PAWNS_UP = "4k3/pppp4/8/8/8/8/PP6/4K3 w - - 0 40";
const char* const KING_AND_BISHOP = "4k3/8/8/8/8/8/8/4KB2 w - - 0 5";
const char* const FIFTY_MOVES = "4k3/8/8/8/8/8/8/R3K3 w - - 100 80";
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Commands, GameEndTest,
    ::testing::Values(GameEndCase{"Resign", START_FEN, &GameController::OnResign, &GameController::canResign, true,
                                  "White resigns", "0-1"},
                      GameEndCase{"DrawOfferedEarly", EVEN_AT_MOVE_10, &GameController::OnOfferDraw,
                                  &GameController::canOfferDraw, false, "Tarn declines the draw", ""},
                      GameEndCase{"DrawOfferedAfterMove30", EVEN_AT_MOVE_40, &GameController::OnOfferDraw,
                                  &GameController::canOfferDraw, true, "Draw agreed", "1/2-1/2"},
                      GameEndCase{"DrawOfferedToTarnAhead", TARN_TWO_PAWNS_UP, &GameController::OnOfferDraw,
                                  &GameController::canOfferDraw, false, "Tarn declines the draw", ""},
                      GameEndCase{"DrawOfferedInADeadPosition", KING_AND_BISHOP, &GameController::OnOfferDraw,
                                  &GameController::canOfferDraw, true, "Draw agreed", "1/2-1/2"},
                      GameEndCase{"NothingToClaim", START_FEN, &GameController::OnClaimDraw,
                                  &GameController::canClaimDraw, false, "", ""},
                      GameEndCase{"FiftyMoveClaim", FIFTY_MOVES, &GameController::OnClaimDraw,
                                  &GameController::canClaimDraw, true, "Draw by the fifty-move rule", "1/2-1/2"}),
    [](const ::testing::TestParamInfo<GameEndCase>& info) { return std::string(info.param.name); });

// A repetition is claimed as it stands on the board; Tarn's side cannot resign or offer for the person.
TEST_F(GameControllerTest, ClaimingARepetitionAndWhoMayEndTheGame) {
  settings.players[BLACK] = Person();
  for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}) Play(move);
  ASSERT_EQ(log.count(), 8);
  EXPECT_TRUE(controller().canClaimDraw());
  EXPECT_FALSE(controller().canOfferDraw()) << "no engine plays to take the offer";
  EXPECT_TRUE(controller().OnClaimDraw());
  ASSERT_FALSE(display.messageLines.empty());
  EXPECT_EQ(display.messageLines.back(), "Draw by repetition");

  controller().StartNewGame();
  settings.players[WHITE] = EngineAtDepth(1);
  settings.players[BLACK] = Person();
  EXPECT_FALSE(controller().canResign()) << "Tarn has the move";
  EXPECT_FALSE(controller().OnResign());
  EXPECT_FALSE(controller().gameOver());
}

TEST_F(GameControllerTest, EngineAgainstEngineToMate) {
  settings.players[WHITE] = EngineAtDepth(3);
  settings.players[BLACK] = EngineAtDepth(3);
  SetUp("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  controller().OnTarnToMove();
  ASSERT_TRUE(RunUntil([&] { return controller().gameOver() && !controller().searchInProgress(); }));
  EXPECT_EQ(log.record(0).text, "Rd8#");
  // The mate played ends the game: Black's engine has nothing left to search.
  EXPECT_EQ(controller().stats().value, MATE_NEXT_PLY);
  EXPECT_FALSE(controller().searchInProgress());
  EXPECT_EQ(display.lastMessageLine(), "White wins");
  EXPECT_EQ(log.LastResult(), "1-0");
  EXPECT_EQ(log.count(), 1);
}

TEST_F(GameControllerTest, EngineResignsALostPosition) {
  settings.players[WHITE] = Person();
  settings.players[BLACK] = EngineAtDepth(3);
  settings.canResign = 1;
  SetUp("k7/8/8/8/8/8/1QQ5/K7 b - - 0 1");
  controller().OnTarnToMove();
  ASSERT_TRUE(RunUntil([&] { return controller().gameOver() && !controller().searchInProgress(); }));
  EXPECT_EQ(controller().stats().result, RESULT_RESIGNS);
  EXPECT_EQ(display.lastMessageLine(), "Black resigns");
  EXPECT_EQ(log.LastResult(), "1-0");
  EXPECT_EQ(log.count(), 1);               // the engine's move is still played
  EXPECT_FALSE(controller().background()); // and no pondering follows
}

TEST_F(GameControllerTest, BookMovesNeedNoSearch) {
  settings.players[BLACK].playsOpeningBook = 1;
  probeBook = [](const Position& position, int) {
    Position copy = position;
    return ParseEngineMove(copy, "e7e5");
  };
  Play("e2e4");
  EXPECT_EQ(log.count(), 2);
  EXPECT_EQ(controller().searchesStarted(), 0);
  EXPECT_EQ(controller().predicted(), NO_MOVE); // nothing to ponder after a book move
  EXPECT_EQ(controller().stats().moves_generated, 0u);
}

TEST_F(GameControllerTest, OpeningStylesAreDrawnAtEachReset) {
  controller().OnNewGame();
  for (int side : {WHITE, BLACK}) {
    EXPECT_GE(settings.players[side].openingStyle, 0);
    EXPECT_LE(settings.players[side].openingStyle, 5);
  }
}

} // namespace
} // namespace tarn

namespace tarn {
namespace {

// Once the game has ended Tarn plays no more: a person's move is added to the
// game without changing its result, Tarn to move is refused with the reason,
// and a take back or a new game opens it again.
TEST_F(GameControllerTest, AnEndedGameTakesNoMoreMovesUntilATakeBack) {
  settings.canResign = 1;
  SetUp("k7/8/8/8/8/8/1QQ5/K7 b - - 0 1");
  controller().OnTarnToMove();
  ASSERT_TRUE(RunUntil([&] { return controller().gameOver() && !controller().searchInProgress(); }));
  ASSERT_EQ(log.LastResult(), "1-0");
  const int plies = log.count();
  Move legal[MAX_MOVES];
  Position position = controller().position();
  ASSERT_GT(GenerateLegalMoves(position, legal), 0);

  const std::string refusal = "The game is over: 1-0. Take back a move or start a new game.";
  controller().OnLButtonUp(legal[0]);
  EXPECT_EQ(log.count(), plies + 1);
  EXPECT_EQ(GameResult(log), "1-0");
  EXPECT_TRUE(controller().gameOver());
  RunUntilIdle();
  EXPECT_EQ(log.count(), plies + 1) << "Tarn does not answer";
  display.status.clear();
  controller().OnTarnToMove();
  EXPECT_FALSE(controller().searchInProgress());
  EXPECT_EQ(display.status, refusal);

  controller().TakeBackLast();
  EXPECT_FALSE(controller().gameOver());
  controller().TakeBackLast();
  controller().OnTarnToMove(); // Black to move again: the engine searches
  EXPECT_TRUE(controller().searchInProgress() || log.count() > 0);
  RunUntilIdle();
}

TEST_F(GameControllerTest, ADrawAnnouncedEndsTheGameForBothEngines) {
  settings.players[WHITE] = EngineAtDepth(2);
  settings.players[BLACK] = EngineAtDepth(2);
  SetUp("8/8/8/4k3/8/8/4K3/4N3 w - - 0 1"); // a bare knight cannot win
  controller().OnTarnToMove();
  ASSERT_TRUE(RunUntil([&] { return controller().gameOver() && !controller().searchInProgress(); }));
  EXPECT_EQ(log.LastResult(), "1/2-1/2");
  const int plies = log.count();
  queue.runUntil([] { return false; }, 500); // nothing more comes
  EXPECT_EQ(log.count(), plies);
}

// Whether Tarn starts by itself when a command leaves it to move.
TEST_F(GameControllerTest, TarnMovesAtOnceWhenItHasTheMoveOnlyWhenAsked) {
  struct Case {
    const char* name;
    std::function<void(GameController&)> command;
  };
  const Case cases[] = {
      {"New game with Tarn as White",
       [this](GameController& c) {
         settings.players[WHITE] = EngineAtDepth(1);
         c.StartNewGame();
       }},
      {"New game with Tarn on both sides",
       [this](GameController& c) {
         settings.players[WHITE] = EngineAtDepth(1);
         settings.players[BLACK] = EngineAtDepth(1);
         c.OnNewGame();
       }},
      {"Switch sides with White to move", [](GameController& c) { c.OnSwitchSides(); }},
  };
  for (const bool atOnce : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (atOnce ? ", at once" : ", waiting"));
      settings.players[WHITE] = Person();
      settings.players[BLACK] = EngineAtDepth(1);
      controller().setMovesAtOnce(false);
      controller().StartNewGame();
      controller().setMovesAtOnce(atOnce);
      c.command(controller());
      // Waiting, nothing starts: idle at once (a search started by mistake would end with a move).
      if (atOnce)
        RunUntil([&] { return log.count() > 0 && !controller().searchInProgress(); });
      else
        RunUntilIdle();
      EXPECT_EQ(log.count() > 0, atOnce);
      controller().setMovesAtOnce(false);
      RunUntilIdle();
      controller().StartNewGame();
      RunUntilIdle();
    }
  }
}

// Two people playing: a mate, a stalemate or a dead position ends the game at
// once, with its result in the record.
TEST_F(GameControllerTest, TheEndOfAGameBetweenTwoPeopleIsAnnounced) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
    const char* said;
    const char* result;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       {"f2f3", "e7e5", "g2g4", "d8h4"},
       "Black wins",
       "0-1"},
      {"7k/8/6Q1/8/8/8/8/K7 w - - 0 1", {"g6f7"}, "Stalemate", "1/2-1/2"},
      {"7k/8/8/4p3/8/5N2/8/K7 w - - 0 1", {"f3e5"}, "Draw: insufficient material", "1/2-1/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    settings.players[WHITE] = Person();
    settings.players[BLACK] = Person();
    SetUp(c.fen);
    for (const std::string& move : c.moves) Play(move);
    EXPECT_TRUE(controller().gameOver());
    EXPECT_EQ(display.lastMessageLine(), c.said);
    EXPECT_EQ(GameResult(log), c.result);
    EXPECT_FALSE(controller().canResign());
  }
}

// A game read is looked at: a person's move gets no reply, and neither the end
// of an analysis nor anything else makes Tarn play in it or change its result.
TEST_F(GameControllerTest, TarnPlaysNothingInAGameLookedAt) {
  controller().setMovesAtOnce(true);
  struct Case {
    const char* pgn;
    int takeBack;     // moves stepped back before the person's move
    const char* move; // the person's move, for the side Tarn plays
    const char* result;
  };
  const Case cases[] = {
      {"1. e4 e5 2. Nf3 Nc6 3. Bb5 *", 2, "b8c6", ""},       // back to 2...?, another move: a variation
      {"1. e4 e5 2. Nf3 1-0", 0, "b8c6", "1-0"},             // at the end of a finished game
      {"1. e4 e5 2. Nf3 Nf6 3. Nxe5 0-1", 0, "d7d6", "0-1"}, // Black (Tarn) to move at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pgn);
    ASSERT_TRUE(OpenGameText(controller(), c.pgn, "test"));
    controller().SetAnalysing(true);
    controller().SetAnalysing(false);
    RunUntilIdle();
    EXPECT_EQ(controller().searchesStarted(), 0) << "the end of the analysis plays nothing";
    for (int i = 0; i < c.takeBack; ++i) controller().TakeBackLast();
    const int index = log.index();
    Play(c.move);
    RunUntilIdle();
    EXPECT_EQ(log.index(), index + 1) << "no reply";
    EXPECT_EQ(controller().searchesStarted(), 0);
    EXPECT_EQ(GameResult(log), c.result);
  }
}

} // namespace
} // namespace tarn
