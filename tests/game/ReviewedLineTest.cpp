// Judging a game's main line from an engine's verdicts, given here by hand:
// a planted blunder gets its mark and the engine's best move, a best move is
// never marked, and book and forced moves go unmarked.

#include "game/ReviewedLine.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "engine/Searcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

// The moves of a line in engine form, made legal from `start`.
std::vector<Move> reviewedLineMoves(const Position& start, const std::vector<std::string>& texts) {
  std::vector<Move> moves;
  Position position = start;
  for (const std::string& text : texts) {
    const Move move = ParseEngineMove(position, text);
    EXPECT_FALSE(move.isNull()) << text;
    moves.push_back(move);
    MakeMove(position, move);
  }
  return moves;
}

Move reviewedLineMove(const Position& position, const char* text) {
  Position copy = position;
  return ParseEngineMove(copy, text);
}

TEST(ReviewedLine, APlantedBlunderIsMarkedWithTheBestMove) {
  // 1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6?? 4. Qxf7#: Black's third move allows mate; g6 holds.
  Position start;
  start.SetStartPosition();
  const std::vector<Move> moves = reviewedLineMoves(start, {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"});
  std::vector<Position> positions{start};
  for (const Move& move : moves) {
    positions.push_back(positions.back());
    MakeMove(positions.back(), move);
  }
  // Each verdict: the engine's best move there and its score for the side to move.
  const std::vector<PositionVerdict> verdicts = {
      {reviewedLineMove(positions[0], "e2e4"), 20},       {reviewedLineMove(positions[1], "e7e5"), -20},
      {reviewedLineMove(positions[2], "g1f3"), 25},       {reviewedLineMove(positions[3], "b8c6"), 5},
      {reviewedLineMove(positions[4], "f1c4"), 5},        {reviewedLineMove(positions[5], "g7g6"), -15},
      {reviewedLineMove(positions[6], "h5f7"), MATE - 1}, VerdictWithoutMoves(positions[7]),
  };
  const std::vector<ReviewedPly> plies = JudgeLine(start, moves, verdicts);
  ASSERT_EQ(plies.size(), moves.size());

  const MoveJudgement expected[] = {MoveJudgement::None, MoveJudgement::None, MoveJudgement::None,
                                    MoveJudgement::None, MoveJudgement::None, MoveJudgement::Blunder,
                                    MoveJudgement::None};
  for (std::size_t i = 0; i < plies.size(); ++i) EXPECT_EQ(plies[i].judgement, expected[i]) << "ply " << i;
  // 2. Qh5 is not the engine's first choice, but loses little: its score is the next position's.
  EXPECT_EQ(plies[2].playedValue, -5);
  // The blunder: g6 was best; Nf6 walks into a mate.
  EXPECT_EQ(MoveToEngineText(plies[5].best), "g7g6");
  EXPECT_EQ(plies[5].bestValue, -15);
  EXPECT_EQ(plies[5].playedValue, -(MATE - 1));
  // The mate itself was the best move.
  EXPECT_EQ(plies[6].playedValue, MATE - 1);

  const ReviewedGame game = ReviewedGameOf(start, verdicts, plies);
  EXPECT_EQ(game.whiteWinPercents.size(), verdicts.size());
  EXPECT_DOUBLE_EQ(game.whiteWinPercents.back(), 100.0); // Black is mated
  const SideReview black = ReviewSide(game, BLACK);
  EXPECT_EQ(black.blunders, 1);
  EXPECT_EQ(ReviewSide(game, WHITE).blunders, 0);
}

TEST(ReviewedLine, BookAndForcedMovesAreNeverMarked) {
  // White is in check with one way out; the engine thinks the position lost either way.
  Position start;
  ASSERT_TRUE(SetFromFen(start, "7k/8/8/4b3/8/8/8/r6K w - - 0 1"));
  const std::vector<Move> moves = reviewedLineMoves(start, {"h1g2"});
  ASSERT_EQ(moves.size(), 1u);
  Position after = start;
  MakeMove(after, moves[0]);
  // No best move given and a made-up mate after the move: only the forced flag keeps it unmarked.
  const std::vector<PositionVerdict> verdicts = {{NO_MOVE, 0}, {reviewedLineMove(after, "a1a2"), MATE - 1}};
  std::vector<ReviewedPly> plies = JudgeLine(start, moves, verdicts);
  ASSERT_EQ(plies.size(), 1u);
  EXPECT_TRUE(plies[0].forced);
  EXPECT_EQ(plies[0].judgement, MoveJudgement::None);

  // A book move that the engine dislikes.
  Position opening;
  opening.SetStartPosition();
  const std::vector<Move> book = reviewedLineMoves(opening, {"g2g4"});
  const std::vector<PositionVerdict> dislike = {{reviewedLineMove(opening, "e2e4"), 30}, {NO_MOVE, 300}};
  EXPECT_EQ(JudgeLine(opening, book, dislike)[0].judgement, MoveJudgement::Blunder);
  plies = JudgeLine(opening, book, dislike, [](const Position&, const Move&) { return true; });
  EXPECT_TRUE(plies[0].fromBook);
  EXPECT_EQ(plies[0].judgement, MoveJudgement::None);
}

TEST(ReviewedLine, APositionWithoutMovesIsMateOrADraw) {
  Position mated, stalemate;
  ASSERT_TRUE(SetFromFen(mated, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"));
  ASSERT_TRUE(SetFromFen(stalemate, "7k/8/6QK/8/8/8/8/8 b - - 0 1"));
  EXPECT_EQ(VerdictWithoutMoves(mated).value, -MATE);
  EXPECT_EQ(VerdictWithoutMoves(stalemate).value, 0);
}

} // namespace
} // namespace tarn
