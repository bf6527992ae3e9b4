// The time of a predicted reply's search once the person has played the
// predicted move: its search, started on the person's time, becomes the
// engine's own.

#include "game/GameController.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn {
namespace {

struct PlanCase {
  const char* name;
  std::int64_t elapsed, timeLimit, nodesPerSecond; // centiseconds, centiseconds, nodes
  std::uint64_t nodesSearched;
  int searchMode;
  std::uint32_t timeTarget;
  int timingMode;
};

class PredictedSearchTimeTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PredictedSearchTimeTest, PlansTheRestOfTheMove) {
  const PlanCase& c = GetParam();
  const PredictedSearchTiming timing =
      PlanPredictedSearchTime(c.elapsed, c.timeLimit, c.nodesPerSecond, c.nodesSearched, c.searchMode);
  EXPECT_EQ(timing.timeTarget, c.timeTarget);
  EXPECT_EQ(timing.timingMode, c.timingMode);
}

constexpr int TIMED = PlayerSettings::FIXED_TIME;
constexpr int EXACT = PlayerSettings::EXACT_TIME;
constexpr int DEPTH = PlayerSettings::FIXED_DEPTH;

INSTANTIATE_TEST_SUITE_P(
    Plans, PredictedSearchTimeTest,
    ::testing::Values(
        // 5 s at 100000 nodes a second are 500000 nodes; 200000 are searched,
        // the other 300000 take 3 s, after the 1.5 s already spent.
        PlanCase{"NodesLeftAtTheMeasuredSpeed", 150, 500, 100000, 200000, TIMED, 450, MANAGED},
        PlanCase{"ExactTimePlayerIsManagedToo", 150, 500, 100000, 200000, EXACT, 450, MANAGED},
        // More nodes than the limit's worth: the overrun is taken off the time spent.
        PlanCase{"NodesOverrun", 150, 500, 100000, 600000, TIMED, 50, MANAGED},
        PlanCase{"OverrunToZero", 150, 500, 100000, 650000, TIMED, std::uint32_t(MIN_PREDICTED_TIME), MANAGED},
        PlanCase{"OverrunPastZero", 150, 500, 100000, 2000000, TIMED, std::uint32_t(MIN_PREDICTED_TIME), MANAGED},
        // The slowest measured speed still counts nodes: 5 nodes, none searched yet.
        PlanCase{"OneNodeASecond", 150, 500, 1, 0, TIMED, 650, MANAGED},
        // No speed measured yet: the limit, less a third of the time spent once it passes a fifth of the limit.
        PlanCase{"NoSpeedEarly", 90, 500, 0, 200000, TIMED, 590, MANAGED},
        PlanCase{"NoSpeedAtAFifth", 100, 500, 0, 200000, TIMED, 600, MANAGED},
        PlanCase{"NoSpeedPastAFifth", 101, 500, 0, 200000, TIMED, 568, MANAGED},
        PlanCase{"NoSpeedNoLimit", 0, 0, 0, 0, TIMED, std::uint32_t(MIN_PREDICTED_TIME), MANAGED},
        // A fixed-depth player searches untimed; its time comes from the limit even with a speed measured.
        PlanCase{"FixedDepthPlayer", 150, 500, 100000, 200000, DEPTH, 600, UNTIMED}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
