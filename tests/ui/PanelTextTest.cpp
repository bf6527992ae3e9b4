#include "ui/PanelText.h"

#include "board/Fen.h"
#include "board/Types.h"
#include "engine/Searcher.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(PanelText, Captions) {
  EXPECT_EQ(captionText(WHITE, "Anna"), "(W) Anna");
  EXPECT_EQ(captionText(BLACK, "Tarn (5s/move)"), "(B) Tarn (5s/move)");
  EXPECT_EQ(captionText(WHITE, ""), "(W) ");
  EXPECT_EQ(captionText(BLACK, ""), "(B) ");
}

TEST(PanelText, LastMoveNumbersWhiteAndBlackMoves) {
  const struct {
    const char* move;
    int halfMoves;
    const char* expected;
  } cases[] = {
      {"e4", 1, "1 e4"},
      {"e5", 2, "1 ... e5"},
      {"Nf3", 3, "2 Nf3"},
      {"Nc6", 4, "2 ... Nc6"},
      {"Qxf7#", 7, "4 Qxf7#"},
      {"O-O", 100, "50 ... O-O"},
      // (0 - 1) / 2 truncates toward zero, so a count of 0 still gives move 1.
      {"e4", 0, "1 ... e4"},
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(lastMoveText(c.move, c.halfMoves), c.expected) << c.move << " " << c.halfMoves;
}

TEST(PanelText, SearchLines) {
  // The score comes written from White's side; the panel's sign replaces its minus only.
  const struct {
    int depth;
    const char* score;
    const char* minus;
    const char* expected;
  } lines[] = {
      {7, "+0.25", "-", "Depth 7 Score +0.25"},
      {12, "-1.50", "-", "Depth 12 Score -1.50"},
      {0, "0.00", "-", "Depth 0 Score 0.00"},
      {9, "#3", "-", "Depth 9 Score #3"},
      {12, "-12.03", "\u2212", "Depth 12 Score \u221212.03"},
      {5, "-#2", "\u2013", "Depth 5 Score \u2013#2"},
      {5, "+0.50", "\u2013", "Depth 5 Score +0.50"},
      {-1, "-0.25", "\u2013", "Depth -1 Score \u20130.25"},
  };
  for (const auto& c : lines) EXPECT_EQ(depthScoreText(c.depth, c.score, c.minus), c.expected) << c.score;
  EXPECT_EQ(timeNodesText(12, 345678), "Time 12s #Pos 345678");
  EXPECT_EQ(timeNodesText(0, 345678), "#Pos 345678");
  EXPECT_EQ(timeNodesText(1, 5000000000ULL), "Time 1s #Pos 5000000000");
  EXPECT_EQ(nodeCountText(0), "#Pos 0");
  EXPECT_EQ(nodeCountText(42), "#Pos 42");
}

TEST(PanelText, ClockTruncatesToWholeSeconds) {
  const struct {
    std::uint32_t hundredths;
    const char* expected;
  } cases[] = {
      {0, "00:00:00"},
      {99, "00:00:00"},
      {100, "00:00:01"},
      {5999, "00:00:59"},
      {6000, "00:01:00"},
      {359999, "00:59:59"},
      {360000, "01:00:00"},
      {360000 * 12 + 6000 * 34 + 5678, "12:34:56"},
      {360000 * 100, "100:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(clockText(c.hundredths), c.expected) << c.hundredths;
}

// The panel scores from White's side, whichever side the search was for
// and whether the position it searched is still shown, is before the move
// just played, or after the person's move Tarn expects.
TEST(PanelText, SearchScoresFromWhitesSide) {
  constexpr const char* START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  constexpr int PAWN = 64; // the engine's units
  const struct {
    const char* name;
    const char* shownFen;
    int from, to; // the line's first move; NO_SQUARE for none
    int score;    // for the side to move at the searched position
    const char* expected;
  } cases[] = {
      {"White searches the position shown", START_POSITION, E2, E4, 22, "+0.34"},
      {"Black searches the position shown and is better", AFTER_E4, E7, E5, PAWN, "-1.00"},
      {"White's move was just played: its line is of the position before", AFTER_E4, E2, E4, PAWN, "+1.00"},
      {"Black searches after White's expected move", START_POSITION, E7, E5, PAWN, "-1.00"},
      {"White mates in 3", START_POSITION, E2, E4, MATE - 5, "#3"},
      {"Black mates in 2", AFTER_E4, E7, E5, MATE - 3, "-#2"},
      {"Black is mated in 2", AFTER_E4, E7, E5, -(MATE - 3), "#2"},
      {"Black to move, no line, White better", AFTER_E4, NO_SQUARE, NO_SQUARE, -PAWN / 2, "+0.50"},
      {"nothing searched", START_POSITION, NO_SQUARE, NO_SQUARE, 0, "0.00"},
  };
  for (const auto& c : cases) {
    Position shown;
    ASSERT_EQ(SetFromFen(shown, c.shownFen), 1) << c.name;
    SearchStats stats;
    stats.score = c.score;
    stats.best_line[0].from = std::uint8_t(c.from);
    stats.best_line[0].to = std::uint8_t(c.to);
    EXPECT_EQ(searchScoreText(shown, stats), c.expected) << c.name;
  }
}

} // namespace
} // namespace tarn
