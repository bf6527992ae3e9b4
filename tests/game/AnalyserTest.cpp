#include "game/Analyser.h"

#include "board/Fen.h"
#include "platform/TaskQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn {
namespace {

constexpr std::uint32_t WAIT_MS = 20000;

Position positionFrom(const char* fen) {
  Position position;
  EXPECT_EQ(SetFromFen(position, fen), 1) << fen;
  return position;
}

class AnalyserTest : public ::testing::Test {
protected:
  void SetUp() override {
    analyser.setReportShown([this](const AnalysisReport& report) { reports.push_back(report); });
  }
  // Runs the queue until a report of the current analysis with `lines` lines at `depth` or more has come.
  bool waitForLines(std::size_t lines, int depth) {
    return queue.runUntil(
        [&] {
          return !reports.empty() && reports.back().generation == analyser.generation() &&
                 reports.back().lines.size() >= lines && reports.back().depth >= depth;
        },
        WAIT_MS);
  }

  EventQueue queue;
  Analyser analyser{queue, EngineTuning{}, 16};
  std::vector<AnalysisReport> reports;
};

TEST_F(AnalyserTest, ReportsTheBestLinesOfThePositionDeeperAndDeeper) {
  analyser.setLineCount(3);
  const Position start = positionFrom("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  analyser.analyse(start, 1);
  ASSERT_TRUE(waitForLines(3, 4));
  const AnalysisReport& report = reports.back();
  EXPECT_EQ(report.moveNumber, 1);
  ASSERT_EQ(report.lines.size(), 3u);
  for (std::size_t i = 0; i < report.lines.size(); ++i) {
    EXPECT_EQ(report.lines[i].rank, int(i) + 1);
    EXPECT_FALSE(report.lines[i].moves.empty());
    if (i > 0) {
      EXPECT_NE(report.lines[i].moves[0], report.lines[0].moves[0]) << "each line starts differently";
    }
  }
  EXPECT_GT(report.nodes, 0u);
  analyser.stop();
}

// A mate in one is "#1" (a found mate ends the search: nothing deeper comes).
TEST_F(AnalyserTest, AMateIsFound) {
  analyser.setLineCount(1);
  const Position position = positionFrom("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  analyser.analyse(position, 1);
  ASSERT_TRUE(waitForLines(1, 1));
  EXPECT_EQ(WhiteScoreText(reports.back().lines[0].value, WHITE), "#1");
  analyser.stop();
}

// Once the position changes, no report of the old one is shown; after a stop, none at all.
TEST_F(AnalyserTest, NoReportOfAnOldPositionOrAfterAStop) {
  analyser.setLineCount(2);
  const Position first = positionFrom("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const Position second = positionFrom("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
  for (int round = 0; round < 5; ++round) {
    analyser.analyse(first, 1);
    queue.runUntil([&] { return false; }, 30); // let reports of the first position pile up in the queue
    analyser.analyse(second, 2);
    const std::size_t before = reports.size();
    ASSERT_TRUE(waitForLines(2, 3));
    for (std::size_t i = before; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].generation, analyser.generation());
      EXPECT_EQ(reports[i].moveNumber, 2);
      EXPECT_EQ(WriteFen(reports[i].position, false), WriteFen(second, false));
    }
  }
  analyser.stop();
  const std::size_t stopped = reports.size();
  queue.runUntil([&] { return false; }, 300);
  EXPECT_EQ(reports.size(), stopped);
  EXPECT_FALSE(analyser.running());
}

TEST_F(AnalyserTest, LineCountStaysWithinItsRange) {
  for (const auto& [asked, kept] : {std::pair{0, 1}, {1, 1}, {3, 3}, {5, 5}, {9, 5}}) {
    analyser.setLineCount(asked);
    EXPECT_EQ(analyser.lineCount(), kept) << asked;
  }
}

} // namespace
} // namespace tarn
