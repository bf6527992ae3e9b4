// The game record as a tree: games with variations, comments and marks read
// and written back unchanged, the edits of the tree, moves played along and
// beside the line, and the move counters of the position on the board.

#include "game/GameRecord.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "game/PgnReader.h"
#include "game/PgnWriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarn {
namespace {

// The tree as text, independent of how the PGN was laid out: each move with
// its glyphs and comments, variations in parentheses after the move they replace.
std::string DescribeLine(const GameNode& from) {
  // The move of the starting node is not written, which is why a variation's first move is put
  // down before the call for the rest of it. The main line is walked in a loop; calls nest by
  // variation depth and not by game length.
  std::string text;
  for (const GameNode* at = &from; const GameNode* next = at->next(); at = next) {
    const auto describeMove = [](const GameNode& node) {
      std::string move;
      if (!node.commentBefore.empty()) move += "{" + node.commentBefore + "} ";
      move += node.record.text;
      for (const int nag : node.nags) move += " $" + std::to_string(nag);
      if (!node.comment.empty()) move += " {" + node.comment + "}";
      return move;
    };
    text += (text.empty() ? "" : " ") + describeMove(*next);
    // Child 0 is the move the line goes on with, so variations start at 1. They are written after
    // the move they replace and before the line continues: "e5 (c5 d6) (e6) Nf3".
    for (std::size_t i = 1; i < at->children.size(); ++i)
      text += " (" + describeMove(*at->children[i]) +
              (at->children[i]->next() ? " " + DescribeLine(*at->children[i]) : std::string()) + ")";
  }
  return text;
}

std::string DescribeTree(const GameLog& log) {
  std::string text;
  for (const PgnTag& tag : log.tags()) text += "[" + tag.name + "=" + tag.value + "]";
  if (!log.root().comment.empty()) text += "{" + log.root().comment + "} ";
  // The result closes the text. An unfinished game, "*" in the file, leaves nothing after the
  // arrow.
  return text + DescribeLine(log.root()) + " => " + GameResult(log);
}

struct ReadGame {
  Position start;
  GameLog log;
  PgnMessages messages;
  bool loaded = false;
};

void Read(const std::string& text, ReadGame& game) {
  std::istringstream in(text);
  game.loaded = LoadPgnGame(game.start, in, game.log, 0, game.messages);
}

struct RoundTripCase {
  const char* name;
  std::string pgn;
  std::string tree; // DescribeTree of what is read
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class GameRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(GameRoundTrip, ReadingWritingAndReadingAgainGivesTheSameTree) {
  const RoundTripCase& c = GetParam();
  ReadGame first;
  Read(c.pgn, first);
  ASSERT_TRUE(first.loaded);
  EXPECT_TRUE(first.messages.empty()) << first.messages.boxes().front();
  // The first tree is held against a hand-written one; comparing the two readings alone would miss
  // a mistake that reader and writer share.
  EXPECT_EQ(DescribeTree(first.log), c.tree);

  // Names and date are fixed, so the two writings can be compared as text whatever day the test
  // runs.
  const std::string written = PgnText(first.log, "W", "B", "", PgnDate{2026, 1, 2});
  ReadGame second;
  Read(written, second);
  ASSERT_TRUE(second.loaded);
  EXPECT_TRUE(second.messages.empty()) << written;
  EXPECT_EQ(DescribeTree(second.log), DescribeTree(first.log)) << written;
  EXPECT_EQ(WriteFen(second.start, false), WriteFen(first.start, false));
  // A second writing is the same text: nothing drifts from save to save.
  EXPECT_EQ(PgnText(second.log, "W", "B", "", PgnDate{2026, 1, 2}), written);
  // The end is tested before each read, so a line end at the close of the text gives one last
  // empty line, which passes the length check. A line may hold 79 characters.
  for (std::istringstream lines(written); !lines.eof();) {
    std::string line;
    std::getline(lines, line);
    EXPECT_LT(line.size(), 80u) << line;
  }
}

// Marks after a move become numbers ahead of those written out: "g6? $4 $140" reads as $2 $4 $140,
// with nothing merged. A comment that follows a closed variation belongs to the main move before
// it, so "rest of line" lands on d5.
INSTANTIATE_TEST_SUITE_P(
    Games, GameRoundTrip,
    ::testing::Values(
        RoundTripCase{"NestedVariations",
                      "[Event \"E\"]\n\n1. e4 e5 (1... c5 2. Nf3 (2. c3 d5) 2... d6) (1... e6) 2. Nf3 *",
                      "[Event=E]e4 e5 (c5 Nf3 (c3 d5) d6) (e6) Nf3 => "},
        RoundTripCase{
            "CommentsBeforeAndAfterMoves",
            "[Event \"E\"]\n\n{Before the game} 1. d4 {after d4} d5 ({why not} 1... Nf6 {Indian}) "
            "; rest of line\n2. c4 {a long comment that goes on and on, far beyond one line of text, "
            "so that it has to wrap} 1-0",
            "[Event=E]{Before the game} d4 {after d4} d5 {rest of line} ({why not} Nf6 {Indian}) c4 {a long comment "
            "that goes on and on, far beyond one line of text, so that it has to wrap} => 1-0"},
        RoundTripCase{"BothKindsOfMarks", "[Event \"E\"]\n\n1. e4! e5?! 2. Qh5!! $18 Nc6?? 3. Bc4!? g6? $4 $140 *",
                      "[Event=E]e4 $1 e5 $6 Qh5 $3 $18 Nc6 $4 Bc4 $5 g6 $2 $4 $140 => "},
        RoundTripCase{"QuotesAndNonAsciiInTags",
                      "[Event \"The \\\"Open\\\" \\\\ Cup\"]\n[Site \"Øvre Årdal\"]\n[White \"Åse, Ærlig\"]\n"
                      "[Annotator \"x\"]\n\n1. c4 1/2-1/2",
                      "[Event=The \"Open\" \\ Cup][Site=Øvre Årdal][White=Åse, Ærlig][Annotator=x]c4 => 1/2-1/2"},
        RoundTripCase{"SetUpWithBlackToMove",
                      "[Event \"E\"]\n[SetUp \"1\"]\n[FEN \"8/1P4k1/8/8/8/8/6p1/K7 b - - 3 41\"]\n\n"
                      "41... Kf6 42. b8=Q g1=Q+ *",
                      "[Event=E][SetUp=1][FEN=8/1P4k1/8/8/8/8/6p1/K7 b - - 3 41]Kf6 b8=Q g1=Q+ => "},
        RoundTripCase{"AnEmptyGameWithAResultOnly", "[Event \"E\"]\n[Result \"0-1\"]\n\n0-1",
                      "[Event=E][Result=0-1] => 0-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The moves are numbered from 1 in the file although the FEN says 41. The reader accepts that, and
// the writer counts from the FEN: 1... Kf6 comes back as 41... Kf6, and White's next move as 42.
TEST(GameRoundTrip, AGameStartingWithBlackIsNumberedFromItsFen) {
  ReadGame game;
  Read("[Event \"E\"]\n[FEN \"8/1P4k1/8/8/8/8/6p1/K7 b - - 3 41\"]\n\n1... Kf6 2. b8=Q g1=Q+ *", game);
  const std::string text = PgnText(game.log, "W", "B", "", PgnDate{2026, 1, 2});
  EXPECT_NE(text.find("\n41... Kf6 42. b8=Q g1=Q+ *\n"), std::string::npos) << text;
}

// Damaged or hostile files: a long game of knight shuffles, and variations
// nested far deeper than any real game's, read and go without trouble.
TEST(GameRoundTrip, HugeGamesAndDeepNestingReadSafely) {
  std::string shuffles = "[Event \"E\"]\n\n";
  // Four plies bring the knights home again, so every round is legal from the same position; 2500
  // rounds make the 10000 moves counted below.
  for (int i = 0; i < 2500; ++i) shuffles += "Nf3 Nf6 Ng1 Ng8 ";
  ReadGame huge;
  Read(shuffles + "*", huge);
  EXPECT_EQ(huge.log.count(), 10000);

  // A line far longer than the stack could take one nested call per move for.
  {
    // The inner block ends the life of the record here, so freeing 300,000 linked nodes is part of
    // the test, not just building them.
    GameLog line;
    Position board;
    const Move move = ParseEngineMove(board, "g1f3");
    const GameNode* last = &line.root();
    // The board is never advanced: each node gets the same move from the same position, as the
    // length of the chain is what matters here.
    for (int i = 0; i < 300'000; ++i) last = &line.AddMove(*last, board, move, "Nf3");
  }

  std::string nested = "[Event \"E\"]\n\n1. e4 e5 ";
  for (int i = 0; i < 5000; ++i) nested += "(1... d5 ";
  nested += std::string(5000, ')') + " 2. Nf3 *";
  ReadGame deep;
  Read(nested, deep);
  // The three moves are e4, e5 and Nf3. Reaching Nf3 shows that the skipped text is left at its
  // matching parenthesis and the main line is picked up again.
  EXPECT_EQ(deep.log.count(), 3);
  EXPECT_EQ(deep.messages.unrecognizedCount(), 1); // the first "(" too deep; its whole text is skipped
  const std::string written = PgnText(deep.log, "W", "B", "", PgnDate{2026, 1, 2});
  ReadGame again;
  // What was kept is still nested, and must be written in a form the reader takes back whole.
  Read(written, again);
  EXPECT_EQ(DescribeTree(again.log), DescribeTree(deep.log));
}

// A record played move by move, for the edits.
class GameTreeEdits : public ::testing::Test {
protected:
  // Plays engine-form moves after the moves on the board.
  void Play(std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
      // The engine text and the SAN are both worked out from the position before the move, and the
      // record is given that position too, so MakeMove has to come last.
      const Move move = ParseEngineMove(board, text);
      // A failed assertion leaves this helper but not the test that called it.
      ASSERT_FALSE(move.isNull()) << text;
      log.AppendMove(board, move, MoveToSan(board, move), nullptr, false);
      MakeMove(board, move);
    }
  }
  void Back(int plies) {
    for (int i = 0; i < plies; ++i) {
      // The current record is the last move on the board. It is unmade before the log steps back,
      // because after the step the current record is the move before it.
      const MoveRecord& record = log.CurrentRecord();
      UnmakeMove(board, record.move, record.undo);
      ASSERT_TRUE(log.StepBack());
    }
  }
  void Forward(int plies) {
    for (int i = 0; i < plies; ++i) {
      // The order is the reverse of Back: the log steps first, so that the current record is the
      // move to be made.
      ASSERT_TRUE(log.StepForward());
      MakeMove(board, log.CurrentRecord().move);
    }
  }
  std::string Line() const {
    std::string text;
    // The star follows the last move on the board: with four moves and index 1 the text is "e4* c5
    // Nf3 d6". At index 0 there is no star.
    for (int i = 0; i < log.count(); ++i)
      text += (i ? " " : "") + log.record(i).text + (i + 1 == log.index() ? "*" : "");
    return text;
  }

  // Board and log must stay at the same ply; the helpers move both, and a test that stepped the
  // log alone would parse its next move in the wrong position.
  Position board;
  GameLog log;
};

TEST_F(GameTreeEdits, ANewMoveBeforeTheEndStartsAVariationAndKeepsTheGame) {
  Play({"e2e4", "e7e5", "g1f3", "b8c6"});
  // This leaves e4 e5 on the board, so Bc4 becomes a second answer beside Nf3. The tree keeps Nf3
  // first while the current line now runs through Bc4.
  Back(2);
  const std::uint64_t before = log.revision();
  Play({"f1c4"});
  EXPECT_EQ(DescribeTree(log), "e4 e5 Nf3 (Bc4) Nc6 => ");
  EXPECT_EQ(Line(), "e4 e5 Bc4*");
  EXPECT_GT(log.revision(), before);

  // Playing the move the game already goes on with follows it, changing nothing.
  Back(1);
  // The revision counts changes of the tree, not moves along it: going from Bc4 back to Nf3
  // changes the current line and the index but leaves the number alone.
  const std::uint64_t unchanged = log.revision();
  Play({"g1f3"});
  EXPECT_EQ(Line(), "e4 e5 Nf3* Nc6");
  EXPECT_EQ(log.revision(), unchanged);
  Forward(1);
  EXPECT_EQ(WriteFen(board, false), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
}

TEST_F(GameTreeEdits, WithNewMovesReplacingTheRestTheTakenBackMovesGo) {
  Play({"e2e4", "e7e5", "g1f3", "b8c6"});
  Back(2);
  // The setting acts when a move is played, so it is set after the take back and before Bc4; Nf3
  // and Nc6 then go instead of staying as the main line.
  log.setNewMovesReplaceRest(true);
  Play({"f1c4"});
  EXPECT_EQ(DescribeTree(log), "e4 e5 Bc4 => ");
  EXPECT_EQ(log.count(), log.index());
}

TEST_F(GameTreeEdits, TakeBackAndReplayFollowTheChosenVariation) {
  Play({"e2e4", "e7e5", "g1f3", "b8c6"});
  Back(3);
  Play({"c7c5", "g1f3", "d7d6"}); // the Sicilian beside 1... e5
  // Stepping back does not return to the main line: the log remembers the variation last followed,
  // so c5 is still ahead although e5 is the first child.
  Back(3);
  EXPECT_EQ(Line(), "e4* c5 Nf3 d6");
  // Back on the game's own line.
  const GameNode& e5 = *log.root().next()->next();
  // Only e4 is on the board, and both lines begin with it, so the choice is allowed and changes
  // just the moves ahead.
  ASSERT_TRUE(log.SelectLine(e5));
  EXPECT_EQ(Line(), "e4* e5 Nf3 Nc6");
  Forward(3);
  EXPECT_EQ(WriteFen(board, false), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
  // A line that does not share the moves on the board cannot be chosen.
  const GameNode& c5 = *log.root().next()->children[1];
  // The board now holds e4 e5 Nf3 Nc6, and c5 parts from that after the first move.
  EXPECT_FALSE(log.SelectLine(c5));
  Back(3);
  // The node given may lie deep in the line: choosing d6 selects the whole way to it, c5 and Nf3
  // included.
  ASSERT_TRUE(log.SelectLine(*c5.next()->next()));
  Forward(3);
  EXPECT_EQ(Line(), "e4 c5 Nf3 d6*");
}

TEST_F(GameTreeEdits, PromoteMakeMainLineDeleteAndAnnotate) {
  Play({"e2e4", "e7e5", "g1f3"});
  Back(2);
  Play({"c7c5"});
  Back(1);
  Play({"e7e6"});
  Back(1);
  EXPECT_EQ(DescribeTree(log), "e4 e5 (c5) (e6) Nf3 => ");
  // The reference is used across the reordering below, which relies on nodes keeping their address
  // when their places among the children change.
  const GameNode& e6 = *log.root().next()->children[2];

  // Promotion moves a variation up one place: e5, c5, e6 becomes e5, e6, c5.
  EXPECT_TRUE(log.PromoteVariation(e6));
  EXPECT_EQ(DescribeTree(log), "e4 e5 (e6) (c5) Nf3 => ");
  // The former main move steps down with its continuation, so Nf3 goes into the parentheses with
  // e5.
  EXPECT_TRUE(log.MakeMainLine(e6));
  EXPECT_EQ(DescribeTree(log), "e4 e6 (e5 Nf3) (c5) => ");
  EXPECT_FALSE(log.MakeMainLine(e6)); // already
  EXPECT_FALSE(log.PromoteVariation(e6));

  // The order is now e6, e5, c5, so index 2 names c5 where it named e6 before.
  const GameNode& c5 = *log.root().next()->children[2];
  log.SetComment(c5, "sharp");
  log.SetMoveMark(c5, MARK_INTERESTING);
  log.SetMoveMark(c5, MARK_GOOD); // one move mark at a time
  EXPECT_EQ(DescribeTree(log), "e4 e6 (e5 Nf3) (c5 $1 {sharp}) => ");
  log.SetMoveMark(c5, NO_MOVE_MARK);
  // The node is gone after this, and c5 must not be used again.
  EXPECT_TRUE(log.DeleteVariation(c5));
  EXPECT_EQ(DescribeTree(log), "e4 e6 (e5 Nf3) => ");

  // Nothing on the board is deleted: e4 is.
  const GameNode& e4 = *log.root().next();
  EXPECT_FALSE(log.DeleteFrom(e4));
  EXPECT_FALSE(log.DeleteVariation(e4)); // the game's own line is no variation
  const GameNode& e5 = *e4.children[1];
  // DeleteFrom takes the move given and all that follows it; from Nf3 on, e5 itself stays.
  EXPECT_TRUE(log.DeleteFrom(*e5.next()));
  EXPECT_EQ(DescribeTree(log), "e4 e6 (e5) => ");
  // Here the main move e6 goes, and the next child, e5, takes its place. The current line had run
  // through e6 and passes to e5 as well.
  EXPECT_TRUE(log.DeleteFrom(*e4.next()));
  EXPECT_EQ(DescribeTree(log), "e4 e5 => ");
  EXPECT_EQ(Line(), "e4* e5");
}

TEST_F(GameTreeEdits, SavingClearsTheChangesAndEveryEditMakesOne) {
  EXPECT_FALSE(log.hasUnsavedChanges());
  Play({"d2d4"});
  EXPECT_TRUE(log.hasUnsavedChanges());
  log.markSaved();
  log.SetComment(*log.root().next(), "x");
  EXPECT_TRUE(log.hasUnsavedChanges());
  log.markSaved();
  // The new comment is compared with the old one, so writing the same text again does not ask for
  // another save.
  log.SetComment(*log.root().next(), "x"); // the same text: no change
  EXPECT_FALSE(log.hasUnsavedChanges());
  // Clearing removes a move, yet it is not an edit to be saved.
  log.Clear();
  EXPECT_FALSE(log.hasUnsavedChanges());
}

struct CounterCase {
  const char* name;
  const char* fen;
  std::vector<const char*> moves;
  const char* expected; // the counters after the moves
};

// The first counter grows by a move and returns to 0 on a pawn move or capture; the second grows
// after Black's move. From 7 30, Kf1 gives 8 30, Kd7 gives 9 31 and Rxd5 gives 0 31.
TEST(FenCounters, FollowCapturesPawnMovesAndBlacksMoves) {
  const CounterCase cases[] = {
      {"StartPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}, "0 1"},
      {"AfterWhitesPawnMove", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4"}, "0 1"},
      {"AfterBlacksMove", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"g1f3", "g8f6"}, "2 2"},
      {"AfterACapture", "4k3/8/8/3p4/8/8/3R4/4K3 w - - 7 30", {"e1f1", "e8d7", "d2d5"}, "0 31"},
      {"KeptFromTheFen", "4k3/8/8/8/8/8/3R4/4K3 b - - 12 57", {"e8e7"}, "13 58"},
  };
  for (const CounterCase& c : cases) {
    Position board;
    ASSERT_EQ(SetFromFen(board, c.fen), 1) << c.name;
    GameLog log;
    // The log counts on from these values and the side to move, so they are set before the first
    // move is added.
    log.setStart(board.sideToMove, ReadFenCounters(c.fen));
    for (const char* text : c.moves) {
      const Move move = ParseEngineMove(board, text);
      log.AppendMove(board, move, MoveToSan(board, move), nullptr, false);
      MakeMove(board, move);
    }
    const std::string fen = FenWithCounters(board, log.countersAfter(log.index()));
    // The counters stand at the end of the FEN, so as many characters as are expected are cut from
    // there and the rest of the position is left out.
    EXPECT_EQ(fen.substr(fen.size() - std::string(c.expected).size()), c.expected) << c.name << ": " << fen;
  }
}

} // namespace
} // namespace tarn
