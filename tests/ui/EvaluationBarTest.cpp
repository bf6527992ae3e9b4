#include "ui/EvaluationBar.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// The bar writes the Analysis pane's score shorter: a tenth of a pawn, no plus sign.
TEST(EvaluationBar, CompactScores) {
  const struct {
    const char* score;
    const char* shown;
  } cases[] = {
      {"+0.36", "0.4"}, {"-1.20", "-1.2"},     {"+12.06", "12.1"}, {"0.00", "0.0"},
      {"-0.04", "0.0"}, {"+0.04", "0.0"},      {"-0.06", "-0.1"},  {"#3", "#3"},
      {"-#2", "-#2"},   {"1/2-1/2", "\u00bd"}, {"1-0", "1-0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compactScoreText(QString::fromUtf8(c.score)), QString::fromUtf8(c.shown)) << c.score;
}

} // namespace
} // namespace tarn
