// The strength table and the choice among a limited strength's lines.

#include "engine/StrengthLevels.h"
#include "engine/SearchRequest.h"

#include <gtest/gtest.h>

#include <array>

namespace tarn {
namespace {

TEST(StrengthLevels, FullStrengthHasNoLimit) {
  // MaxStrengthElo() itself counts as unlimited, so a limit applies only to ratings below it. A
  // node limit of 0 stands for no limit.
  for (int elo : {FULL_STRENGTH, MaxStrengthElo(), MaxStrengthElo() + 500}) {
    const StrengthSetting setting = StrengthForElo(elo);
    EXPECT_EQ(setting.node_limit, 0u) << elo;
    EXPECT_EQ(setting.candidate_lines, 1) << elo;
    EXPECT_EQ(setting.choice_margin, 0) << elo;
  }
  EXPECT_GT(MaxStrengthElo(), MIN_STRENGTH_ELO);
}

TEST(StrengthLevels, EveryLevelIsLimitedAndBelowTheWeakestIsTheWeakest) {
  const StrengthSetting weakest = StrengthForElo(MIN_STRENGTH_ELO);
  EXPECT_GT(weakest.node_limit, 0u);
  EXPECT_GT(weakest.candidate_lines, 1);
  EXPECT_GT(weakest.choice_margin, 0);
  // Low ratings are clamped to the weakest level. Neither 1 nor a negative number may be taken for
  // full strength.
  for (int elo : {1, MIN_STRENGTH_ELO - 200, -50}) {
    const StrengthSetting setting = StrengthForElo(elo);
    EXPECT_EQ(setting.node_limit, weakest.node_limit) << elo;
    EXPECT_EQ(setting.choice_margin, weakest.choice_margin) << elo;
  }
  EXPECT_GT(StrengthForElo(MaxStrengthElo() - 1).node_limit, 0u);
}

TEST(StrengthLevels, StrongerLevelsSearchMoreAndChooseMoreNarrowly) {
  StrengthSetting previous = StrengthForElo(MIN_STRENGTH_ELO);
  // The loop stops short of MaxStrengthElo(), where the node limit drops to 0 and would break the
  // rising order. Neighbouring samples may be equal, hence the non-strict comparisons.
  for (int elo = MIN_STRENGTH_ELO + 10; elo < MaxStrengthElo(); elo += 10) {
    const StrengthSetting setting = StrengthForElo(elo);
    EXPECT_GE(setting.node_limit, previous.node_limit) << elo;
    EXPECT_LE(setting.candidate_lines, previous.candidate_lines) << elo;
    EXPECT_LE(setting.choice_margin, previous.choice_margin) << elo;
    EXPECT_GE(setting.candidate_lines, 1) << elo;
    previous = setting;
  }
  // Two hundred Elo apart, the budgets differ clearly.
  EXPECT_GT(StrengthForElo(1600).node_limit, 2 * StrengthForElo(1400).node_limit);
}

struct ChoiceCase {
  const char* name;
  std::array<int, 4> values; // best first
  int margin;
  std::array<bool, 4> reachable;
};

class StrengthChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(StrengthChoice, DrawsOnlyWithinTheMarginAndFavoursTheBest) {
  const ChoiceCase& c = GetParam();
  // The fixed seed makes the counts repeatable, so a reachable line cannot fail on an unlucky run.
  StrengthRandom random(12345);
  std::array<int, 4> counts{};
  constexpr int DRAWS = 4000;
  for (int i = 0; i < DRAWS; ++i) ++counts[ChooseStrengthLine(c.values.data(), 4, c.margin, random)];
  for (int k = 0; k < 4; ++k) {
    if (c.reachable[k])
      EXPECT_GT(counts[k], 0) << "line " << k;
    else
      EXPECT_EQ(counts[k], 0) << "line " << k;
    // Only a strictly worse line must not be drawn more often than the one before it. Lines of
    // equal value may come out in either order.
    if (k > 0 && c.values[k] < c.values[k - 1]) {
      EXPECT_LE(counts[k], counts[k - 1]) << "line " << k;
    }
  }
}

// The margin is inclusive: with best 100 and margin 40, the line at 60 is still drawn and the one
// at 20 is not. With margin 0 only values equal to the best remain, so 99 is out but both 50s
// stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrengthChoice,
    ::testing::Values(ChoiceCase{"WideMargin", {100, 90, 60, 20}, 40, {true, true, true, false}},
                      ChoiceCase{"NoMarginTakesTheBest", {100, 99, 60, 20}, 0, {true, false, false, false}},
                      ChoiceCase{"NoMarginAmongEquals", {50, 50, 10, 0}, 0, {true, true, false, false}},
                      ChoiceCase{"AMateIsNotGivenUp", {9997, 40, 30, 20}, 80, {true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrengthChoice, SameSeedSameDraws) {
  // All four values lie within 30 of the best, inside the margin of 64, so equal results come from
  // the seeds and not from a lone candidate.
  const int values[] = {30, 20, 10, 0};
  StrengthRandom first(99), second(99);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(ChooseStrengthLine(values, 4, 64, first), ChooseStrengthLine(values, 4, 64, second));
}

} // namespace
} // namespace tarn
