// The review of a whole game: the engine's run over its positions (a
// repeated position searched once, a cancelled run silent), Tarn's own
// engine finding a planted queen blunder, and the review written into the
// game, saved as PGN and read back.

#include "game/BuiltInReviewEngine.h"
#include "game/GameReviewer.h"
#include "game/ReviewAnnotations.h"

#include "board/EngineMoveText.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "engine/Searcher.h"
#include "game/EvalComment.h"
#include "game/PgnReader.h"
#include "game/PgnWriter.h"
#include "platform/TaskQueue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

// An upper limit only: runUntil returns as soon as its condition holds, so a passing test does not
// wait this long.
constexpr std::uint32_t REVIEW_WAIT_MS = 60000;

// Plays the moves (engine form) into a fresh record from the start position; the board ends after them.
struct PlayedGame {
  Position board;
  GameLog log;

  // Board and record advance together, and both end after the last move.
  explicit PlayedGame(const std::vector<std::string>& moves) {
    board.SetStartPosition();
    for (const std::string& text : moves) {
      const Move move = ParseEngineMove(board, text);
      EXPECT_FALSE(move.isNull()) << text;
      // The notation must be made before MakeMove, since it describes the move from the position
      // in which it is played.
      log.AppendMove(board, move, MoveToSan(board, move), nullptr, false);
      MakeMove(board, move);
    }
  }
};

// An engine that answers at once, in order, with a score of the position's key, and counts its searches.
class CountingEngine final : public ReviewEngine {
public:
  explicit CountingEngine(TaskPoster& poster) : poster_(poster) {}
  // Records the key of the position reached by the moves, so a test can count searches and
  // recompute the expected value from the key alone.
  void evaluate(const Position& start, const std::vector<Move>& moves, const ReviewLimits&,
                Callbacks callbacks) override {
    Position position = start;
    for (const Move& move : moves) MakeMove(position, move);
    searched.push_back(position.key);
    Move legal[MAX_MOVES];
    // A position without legal moves gets NO_MOVE instead of an unset array entry.
    const Move best = GenerateLegalMoves(position, legal) > 0 ? legal[0] : NO_MOVE;
    const int value = int(position.key % 100);
    // The answer is posted, not given inside the call, so it arrives only when the queue runs and
    // a test can cancel in between. Each search takes a new generation number, and the task
    // answers only if that number is still current.
    poster_.post([this, callbacks, best, value, generation = ++generation_] {
      if (generation == generation_ && callbacks.done) callbacks.done({best, value});
    });
  }
  // The posted task stays in the queue but falls silent: a search stamped 1 finds generation 2
  // after the cancel and does not call back.
  void cancel() override { ++generation_; }
  void newGame() override {}

  std::vector<Key> searched;

private:
  TaskPoster& poster_;
  int generation_ = 0;
};

TEST(GameReviewer, SearchesEachPositionOnceAndReportsProgress) {
  // The knights go out and back twice: the start and the position after 1. Nf3 come three times.
  PlayedGame game({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3"});
  const MainLine line = MainLineOf(game.board, game.log);
  // Nine moves give ten positions: two of them come three times and the other two twice, so only
  // four need a search.
  ASSERT_EQ(line.moves.size(), 9u);
  EventQueue queue;
  CountingEngine engine(queue);
  std::vector<ReviewProgress> progress;
  std::vector<PositionVerdict> verdicts;
  GameReviewer reviewer(engine, {[&](const ReviewProgress& p) { progress.push_back(p); },
                                 [&](const std::vector<PositionVerdict>& found) { verdicts = found; }, nullptr});
  reviewer.start(line.start, line.moves, ReviewLimits{});
  ASSERT_TRUE(queue.runUntil([&] { return !reviewer.running(); }, REVIEW_WAIT_MS));

  EXPECT_EQ(engine.searched.size(), 4u) << "four different positions";
  ASSERT_EQ(verdicts.size(), 10u);
  // Replays the line beside the verdicts. Verdict i belongs to the position before move i, which
  // is why there is one more verdict than there are moves, and a repeated position must get the
  // value of its own key.
  Position position = line.start;
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    if (i > 0) MakeMove(position, line.moves[i - 1]);
    EXPECT_EQ(verdicts[i].value, int(position.key % 100)) << "position " << i << " has its own verdict";
  }
  // Five reports for four searches: one at 0 of 4 before the first, then one after each.
  ASSERT_EQ(progress.size(), 5u);
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].done, int(i));
    EXPECT_EQ(progress[i].total, 4);
  }
  EXPECT_EQ(progress.front().remainingMs, -1) << "no estimate before a search has ended";
  EXPECT_EQ(progress.back().remainingMs, 0);
}

TEST(GameReviewer, AMateNeedsNoSearchAndACancelledReviewIsSilent) {
  // Fool's mate: the last position has no moves.
  PlayedGame game({"f2f3", "e7e5", "g2g4", "d8h4"});
  const MainLine line = MainLineOf(game.board, game.log);
  EventQueue queue;
  CountingEngine engine(queue);
  std::vector<PositionVerdict> verdicts;
  bool finished = false;
  GameReviewer reviewer(engine, {nullptr,
                                 [&](const std::vector<PositionVerdict>& found) {
                                   verdicts = found;
                                   finished = true;
                                 },
                                 nullptr});
  reviewer.start(line.start, line.moves, ReviewLimits{});
  ASSERT_TRUE(queue.runUntil([&] { return finished; }, REVIEW_WAIT_MS));
  // Five positions but four searches: the mated one gets its verdict, -MATE for the side to move
  // and no best move, without the engine.
  EXPECT_EQ(engine.searched.size(), 4u);
  ASSERT_EQ(verdicts.size(), 5u);
  EXPECT_EQ(verdicts.back().value, -MATE);
  EXPECT_TRUE(verdicts.back().best.isNull());

  finished = false;
  engine.searched.clear();
  // Starting hands the first position to the engine at once, so one search is already counted when
  // the cancel comes.
  reviewer.start(line.start, line.moves, ReviewLimits{});
  reviewer.cancel();
  // Delivers the answer that was posted before the cancel; without this step the test would not
  // show that a late answer is ignored.
  queue.runPending();
  EXPECT_FALSE(finished);
  EXPECT_FALSE(reviewer.running());
  EXPECT_EQ(engine.searched.size(), 1u) << "no search after the cancel";
}

// Reviews the game with Tarn's own engine at a fixed depth.
std::vector<PositionVerdict> reviewWithTarn(const MainLine& line, int depth) {
  EventQueue queue;
  BuiltInReviewEngine engine(queue, EngineTuning{}, 16);
  std::vector<PositionVerdict> verdicts;
  std::string failure;
  GameReviewer reviewer(engine, {nullptr, [&](const std::vector<PositionVerdict>& found) { verdicts = found; },
                                 [&](const std::string& text) { failure = text; }});
  reviewer.start(line.start, line.moves, ReviewLimits{0, depth});
  // A timeout or failure is reported here but does not stop the test. The verdicts then stay
  // empty, and the callers check their number before they index them.
  EXPECT_TRUE(queue.runUntil([&] { return !reviewer.running(); }, REVIEW_WAIT_MS));
  EXPECT_EQ(failure, "");
  return verdicts;
}

// 1. e4 e5 2. Nf3 Qh4?? 3. d3?? Nc6: Black leaves the queen to the knight, and White does not take it.
const std::vector<std::string> QUEEN_BLUNDERS = {"e2e4", "e7e5", "g1f3", "d8h4", "d2d3", "b8c6"};

TEST(GameReview, TarnFindsAPlantedQueenBlunderAndTheMoveThatWasBest) {
  PlayedGame game(QUEEN_BLUNDERS);
  const MainLine line = MainLineOf(game.board, game.log);
  const std::vector<PositionVerdict> verdicts = reviewWithTarn(line, 6);
  ASSERT_EQ(verdicts.size(), line.moves.size() + 1);
  // Judges each move from the verdicts on both sides of it, so there is one entry per move,
  // counted in half-moves from 0: entry 3 is 2... Qh4 and entry 4 is 3. d3.
  const std::vector<ReviewedPly> plies = JudgeLine(line.start, line.moves, verdicts);
  ASSERT_EQ(plies.size(), line.moves.size());
  EXPECT_EQ(plies[3].judgement, MoveJudgement::Blunder) << "2... Qh4";
  EXPECT_EQ(plies[4].judgement, MoveJudgement::Blunder) << "3. d3";
  EXPECT_EQ(MoveToEngineText(plies[4].best), "f3h4") << "the knight takes the queen";
  // Only the three moves before the first blunder must be unmarked. Black's last move, which
  // leaves the queen to the knight once more, is not checked.
  for (const int quiet : {0, 1, 2}) EXPECT_EQ(plies[std::size_t(quiet)].judgement, MoveJudgement::None) << quiet;
}

TEST(GameReview, TheReviewIsWrittenIntoTheGameAndSurvivesSavingAndReading) {
  PlayedGame game(QUEEN_BLUNDERS);
  // A comment already in the game before the review, to show that the score is added to it and
  // does not replace it.
  game.log.SetComment(*game.log.root().next(), "The king's pawn.");
  const MainLine line = MainLineOf(game.board, game.log);
  const std::vector<PositionVerdict> verdicts = reviewWithTarn(line, 6);
  ASSERT_EQ(verdicts.size(), line.moves.size() + 1);
  const std::vector<ReviewedPly> plies = JudgeLine(line.start, line.moves, verdicts);
  AnnotateGame(game.log, line, verdicts, plies);

  const std::optional<GameReview> review = ReviewInGame(line, game.log);
  ASSERT_TRUE(review.has_value());
  ASSERT_EQ(review->whiteValues.size(), verdicts.size());
  Position position = line.start;
  // Starts at 1 because a score is kept in the comment of the move that leads to the position, and
  // no move leads to the first one.
  for (std::size_t i = 1; i < verdicts.size(); ++i) {
    MakeMove(position, line.moves[i - 1]);
    // Verdicts are seen from the side to move, the review from White: a verdict of 300 with Black
    // to move must come back as -300.
    const int white = position.sideToMove == WHITE ? verdicts[i].value : -verdicts[i].value;
    EXPECT_EQ(review->whiteValues[i], white) << "position " << i;
  }
  EXPECT_EQ(review->judgements[3], MoveJudgement::Blunder);
  // The old text is 16 characters long, so finding it at size - 16 means that it ends the comment.
  EXPECT_EQ(line.nodes[0]->comment.find("The king's pawn."), line.nodes[0]->comment.size() - 16)
      << "the old comment stays after the score: " << line.nodes[0]->comment;

  const std::string pgn = PgnText(game.log, "White", "Black", "", PgnDate{2026, 12, 18});
  EXPECT_NE(pgn.find("Qh4??"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("(3. Nxh4"), std::string::npos) << "the best line as a variation: " << pgn;
  EXPECT_NE(pgn.find("[%eval "), std::string::npos) << pgn;

  Position readStart;
  GameLog read;
  PgnMessages messages;
  std::istringstream in(pgn);
  ASSERT_TRUE(LoadPgnGame(readStart, in, read, 0, messages));
  // Puts the record back at its beginning to go with readStart. MainLineOf takes a board and a
  // record that stand at the same place, as PlayedGame hands them over after the last move.
  read.Rewind();
  const MainLine readLine = MainLineOf(readStart, read);
  const std::optional<GameReview> again = ReviewInGame(readLine, read);
  ASSERT_TRUE(again.has_value());
  // The values must be equal after the trip through the text, so the score written in the PGN must
  // not lose precision.
  EXPECT_EQ(again->whiteValues, review->whiteValues);
  EXPECT_EQ(again->judgements, review->judgements);
  EXPECT_DOUBLE_EQ(ReviewSide(again->game, WHITE).accuracy, ReviewSide(review->game, WHITE).accuracy);

  // A second review writes the same again: no second score, no second variation.
  AnnotateGame(game.log, line, verdicts, plies);
  // Compares the whole text with the first one, so a doubled mark or comment would show up as
  // well.
  EXPECT_EQ(PgnText(game.log, "White", "Black", "", PgnDate{2026, 12, 18}), pgn);
}

TEST(GameReview, AGameWithoutScoresHasNoReview) {
  PlayedGame game(QUEEN_BLUNDERS);
  const MainLine line = MainLineOf(game.board, game.log);
  EXPECT_FALSE(ReviewInGame(line, game.log).has_value());
  // One move scored is not enough.
  game.log.SetComment(*line.nodes[0], "[%eval 0.30]");
  // The nodes in the line belong to the record itself, so the comment just set is seen without
  // building the line again.
  EXPECT_FALSE(ReviewInGame(line, game.log).has_value());
  PlayedGame empty({});
  // A game without moves has a position but no move whose comment could hold a score.
  EXPECT_FALSE(ReviewInGame(MainLineOf(empty.board, empty.log), empty.log).has_value());
}

} // namespace
} // namespace tarn
