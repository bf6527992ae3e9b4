// The analysis by an outside engine, with a scripted engine: its lines in
// rank order with the number of lines asked for, a new position that drops
// the lines of the old one, stop, and a fault.

#include "game/OutsideAnalyser.h"

#include "ScriptedEngineHost.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

// Answers "go infinite" with two ranked lines for the position it was given,
// and "stop" with a best move; or crashes at "go" when told to.
class AnalysisHost final : public test::ScriptedEngineHost {
public:
  AnalysisHost(EventQueue& queue, bool crash, std::vector<std::string>& sent, UciEngineClient::Callbacks callbacks)
      : ScriptedEngineHost(queue, "Analyst", std::move(callbacks)), crash_(crash), sent_(sent) {}

private:
  // Each line is recorded before it is answered, so `sent_` also keeps those that get no reply,
  // such as "ucinewgame" and "setoption". The crash branch has to come before the plain "go
  // infinite" branch, which would otherwise answer with lines.
  void heard(const std::string& line) override {
    sent_.push_back(line);
    if (line == "uci")
      reply({"option name MultiPV type spin default 1 min 1 max 500", "uciok"});
    else if (line == "isready")
      reply({"readyok"});
    else if (line.rfind("position", 0) == 0)
      startPosition_ = line == "position startpos";
    else if (line == "go infinite" && crash_)
      crash();
    else if (line == "go infinite")
      reply(startPosition_ ? std::vector<std::string>{"info depth 9 multipv 1 score cp 30 pv e2e4 e7e5",
                                                      "info depth 9 multipv 2 score cp 20 pv d2d4 d7d5"}
                           : std::vector<std::string>{"info depth 8 multipv 1 score cp -25 pv e7e5"});
    else if (line == "stop")
      reply({startPosition_ ? "bestmove e2e4" : "bestmove e7e5"});
  }

  bool crash_;
  // Refers to the fixture's vector, so the lines can be read without reaching the host, which the
  // launcher hands over.
  std::vector<std::string>& sent_;
  // Set by the last "position" line and read by both "go infinite" and "stop", so the best move
  // fits the lines given before it.
  bool startPosition_ = false;
};

class OutsideAnalyserTest : public ::testing::Test {
protected:
  // The callbacks capture the fixture and the host holds references to its members, so the
  // analyser must be destroyed before the fixture. A local variable in the test does this.
  std::unique_ptr<OutsideAnalyser> make(bool crash) {
    auto launcher = [this, crash](const std::string&, UciEngineClient::Callbacks callbacks,
                                  std::function<void(const std::string&)>) {
      return EngineLaunch{std::make_unique<AnalysisHost>(queue, crash, sent, std::move(callbacks)), {}};
    };
    auto analyser = std::make_unique<OutsideAnalyser>(queue, launcher, "Analyst",
                                                      [this](const std::string& text) { faults.push_back(text); });
    analyser->setReportShown([this](const AnalysisReport& report) { reports.push_back(report); });
    return analyser;
  }
  // Each line must hold at least one move, since `front()` on an empty list is undefined.
  static std::vector<std::string> firstMoves(const AnalysisReport& report) {
    std::vector<std::string> moves;
    for (const AnalysisLine& line : report.lines) moves.push_back(MoveToEngineText(line.moves.front()));
    return moves;
  }

  EventQueue queue;
  std::vector<std::string> sent, faults;
  std::vector<AnalysisReport> reports;
};

TEST_F(OutsideAnalyserTest, LinesInRankOrderAndANewPositionDropsTheOldOnes) {
  auto analyser = make(false);
  analyser->setLineCount(2);
  Position start;
  start.SetStartPosition();
  analyser->analyse(start, 1);
  queue.runPending();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(firstMoves(reports.back()), (std::vector<std::string>{"e2e4", "d2d4"}));
  EXPECT_EQ(reports.back().generation, analyser->generation());
  // The engine's cp 30 is expected on a scale of 64 to the pawn: 30 * 64 = 1920, and the integer
  // division by 100 gives 19.
  EXPECT_EQ(reports.back().lines[0].value, 30 * 64 / 100);

  // After 1. e4 the engine is stopped, and only the new position's line is shown.
  Position afterE4 = start;
  MakeMove(afterE4, ParseEngineMove(afterE4, "e2e4"));
  // Cleared before the switch, so that the loop below also sees a report made during the change of
  // position.
  reports.clear();
  analyser->analyse(afterE4, 1);
  queue.runPending();
  ASSERT_FALSE(reports.empty());
  for (const AnalysisReport& report : reports) EXPECT_EQ(report.generation, analyser->generation());
  // Two lines are still asked for but the host gives one here, so a d2d4 left over from the start
  // position would show as a second entry.
  EXPECT_EQ(firstMoves(reports.back()), std::vector<std::string>{"e7e5"});

  // The handshake and "ucinewgame" come once for both positions. "stop" must precede the second
  // position, and the line count is sent again although it is still 2.
  const std::vector<std::string> expected = {"uci",
                                             "ucinewgame",
                                             "isready",
                                             "setoption name MultiPV value 2",
                                             "position startpos",
                                             "go infinite",
                                             "stop",
                                             "setoption name MultiPV value 2",
                                             "position fen " + WriteFen(afterE4, true),
                                             "go infinite"};
  EXPECT_EQ(sent, expected);

  // `running()` must be false at once, before the queue is run. What is still pending then may
  // bring neither a report nor a fault.
  analyser->stop();
  EXPECT_FALSE(analyser->running());
  reports.clear();
  queue.runPending();
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(faults.empty());
}

// The host answers the handshake as usual and crashes only at "go infinite", so the fault comes
// from a running search.
TEST_F(OutsideAnalyserTest, AFaultIsReportedOnceAndTheAnalysisStops) {
  auto analyser = make(true);
  Position start;
  start.SetStartPosition();
  analyser->analyse(start, 1);
  queue.runPending();
  // An assertion that ends the test, because `faults[0]` is read next and must exist.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("Analyst: stopped running"), std::string::npos) << faults[0];
  EXPECT_FALSE(analyser->running());
  EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace tarn
