#include "game/AnalysisLine.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "engine/Searcher.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Engine scores are for the side to move in 1/64 pawn; mates count plies from MATE.
TEST(AnalysisLine, ScoreTextAndBarShareFromWhitesSide) {
  const struct {
    int value;
    int sideToMove;
    const char* text;
    double share; // White's share of the bar
  } cases[] = {
      {0, WHITE, "0.00", 50.0},        {0, BLACK, "0.00", 50.0},
      {64, WHITE, "+1.00", 59.1},      // a pawn up: not far from even
      {64, BLACK, "-1.00", 40.9},      // Black, to move, is a pawn up
      {640, WHITE, "+10.00", 97.5},    // ten pawns: nearly the whole bar
      {-640, WHITE, "-10.00", 2.5},    //
      {-22, BLACK, "+0.34", 53.2},     // 22/64 pawn for White, Black to move
      {MATE - 1, WHITE, "#1", 100},    // White to move mates at once
      {MATE - 3, BLACK, "-#2", 0},     // Black to move mates in two
      {-(MATE - 4), WHITE, "-#2", 0},  // White to move is mated in two
      {-(MATE - 2), BLACK, "#1", 100}, // Black to move is mated on White's next move
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WhiteScoreText(c.value, c.sideToMove), c.text);
    EXPECT_NEAR(WhiteBarShare(c.value, c.sideToMove), c.share, 0.1);
  }
}

TEST(AnalysisLine, LinesAreNumberedFromTheirPosition) {
  const struct {
    const char* fen;
    int moveNumber;
    std::vector<const char*> moves;
    const char* text;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, {"e2e4", "e7e5", "g1f3"}, "1. e4 e5 2. Nf3"},
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", 2, {"b8c6", "f1b5"}, "2... Nc6 3. Bb5"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 40", 40, {"a1a8"}, "40. Ra8#"},
      // A line stops at a move that is not a move there.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, {"e2e4", "e2e4", "g8f6"}, "1. e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, {}, ""},
  };
  for (const auto& c : cases) {
    Position start;
    ASSERT_EQ(SetFromFen(start, c.fen), 1) << c.fen;
    std::vector<Move> moves;
    Position position = start;
    for (const char* text : c.moves) {
      moves.push_back(ParseEngineMove(position, text));
      if (!moves.back().isNull()) MakeMove(position, moves.back());
    }
    EXPECT_EQ(NumberedLine(start, c.moveNumber, moves), c.text) << c.fen;
  }
}

} // namespace
} // namespace tarn
