#include "ui/PanelText.h"

#include "board/Types.h"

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
  EXPECT_EQ(depthScoreText(7, 0.25), "Depth 7 Score 0.25");
  EXPECT_EQ(depthScoreText(12, -1.5), "Depth 12 Score -1.50");
  EXPECT_EQ(depthScoreText(0, 0.0), "Depth 0 Score 0.00");
  EXPECT_EQ(depthScoreText(3, 2.0 / 3.0), "Depth 3 Score 0.67");
  // The panel's sign for a negative score: only the score's sign changes.
  EXPECT_EQ(depthScoreText(12, -12.03, "\u2212"), "Depth 12 Score \u221212.03");
  EXPECT_EQ(depthScoreText(5, 0.5, "\u2013"), "Depth 5 Score 0.50");
  EXPECT_EQ(depthScoreText(-1, -0.25, "\u2013"), "Depth -1 Score \u20130.25");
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

} // namespace
} // namespace tarn
