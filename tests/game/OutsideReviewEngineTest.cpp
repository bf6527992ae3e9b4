// A review by an outside engine, with a scripted engine: each position is
// searched with "go depth D movetime T", its main line's score and move are
// the verdict, each game begins with "ucinewgame", and a crash stops the
// review with the engine's fault.

#include "game/OutsideReviewEngine.h"

#include "ScriptedEngineHost.h"
#include "board/EngineMoveText.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "game/GameReviewer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Answers each "go" with the first legal move of the position it was given,
// scored by the number of moves played to reach it; or crashes at the
// `crashAtGo`-th "go" (0: never).
class ReviewingHost final : public test::ScriptedEngineHost {
public:
  ReviewingHost(EventQueue& queue, int crashAtGo, std::vector<std::string>& sent, UciEngineClient::Callbacks callbacks)
      : ScriptedEngineHost(queue, "Reviewer", std::move(callbacks)), crashAtGo_(crashAtGo), sent_(sent) {}

private:
  void heard(const std::string& line) override {
    sent_.push_back(line);
    if (line == "uci") {
      reply({"uciok"});
    } else if (line == "isready") {
      reply({"readyok"});
    } else if (line.rfind("position startpos", 0) == 0) {
      position_.SetStartPosition();
      plies_ = 0;
      std::istringstream words(line.substr(std::string("position startpos").size()));
      std::string word;
      while (words >> word)
        if (word != "moves") {
          MakeMove(position_, ParseEngineMove(position_, word));
          ++plies_;
        }
    } else if (line.rfind("go", 0) == 0 && ++goes_ == crashAtGo_) {
      crash();
    } else if (line.rfind("go", 0) == 0) {
      Move legal[MAX_MOVES];
      GenerateLegalMoves(position_, legal);
      const std::string move = MoveToEngineText(legal[0]);
      reply({"info depth 7 score cp " + std::to_string(10 * plies_) + " pv " + move, "bestmove " + move});
    }
  }

  int crashAtGo_;
  std::vector<std::string>& sent_;
  Position position_;
  int plies_ = 0;
  int goes_ = 0;
};

struct ReviewRun {
  std::vector<PositionVerdict> verdicts;
  std::string fault;
  bool ended = false;
};

class OutsideReviewEngineTest : public ::testing::Test {
protected:
  std::unique_ptr<OutsideReviewEngine> make(int crashAtGo) {
    auto launcher = [this, crashAtGo](const std::string&, UciEngineClient::Callbacks callbacks,
                                      std::function<void(const std::string&)>) {
      return EngineLaunch{std::make_unique<ReviewingHost>(queue, crashAtGo, sent, std::move(callbacks)), {}};
    };
    return std::make_unique<OutsideReviewEngine>(queue, launcher, "Reviewer");
  }
  ReviewRun review(ReviewEngine& engine, const std::vector<std::string>& moves, const ReviewLimits& limits) {
    Position start;
    start.SetStartPosition();
    std::vector<Move> line;
    Position position = start;
    for (const std::string& text : moves) {
      line.push_back(ParseEngineMove(position, text));
      MakeMove(position, line.back());
    }
    ReviewRun run;
    GameReviewer reviewer(engine, {nullptr,
                                   [&run](const std::vector<PositionVerdict>& found) {
                                     run.verdicts = found;
                                     run.ended = true;
                                   },
                                   [&run](const std::string& text) {
                                     run.fault = text;
                                     run.ended = true;
                                   }});
    reviewer.start(start, line, limits);
    EXPECT_TRUE(queue.runUntil([&run] { return run.ended; }, 5000));
    return run;
  }
  std::size_t count(const std::string& command) const {
    return std::size_t(std::count(sent.begin(), sent.end(), command));
  }

  EventQueue queue;
  std::vector<std::string> sent;
};

TEST_F(OutsideReviewEngineTest, EachPositionGetsTheEnginesScoreAndMove) {
  auto engine = make(0);
  const ReviewRun run = review(*engine, {"e2e4", "e7e5"}, ReviewLimits{1000, 16});
  ASSERT_EQ(run.fault, "");
  ASSERT_EQ(run.verdicts.size(), 3u);
  for (std::size_t i = 0; i < run.verdicts.size(); ++i) {
    EXPECT_EQ(run.verdicts[i].value, int(10 * i) * 64 / 100) << "position " << i;
    EXPECT_FALSE(run.verdicts[i].best.isNull());
    ASSERT_EQ(run.verdicts[i].line.size(), 1u);
  }
  EXPECT_EQ(count("go depth 16 movetime 1000"), 3u);
  EXPECT_EQ(count("position startpos moves e2e4 e7e5"), 1u);
  EXPECT_EQ(count("ucinewgame"), 1u);

  // The next game is a new game for the engine; a depth alone is a "go depth".
  sent.clear();
  const ReviewRun second = review(*engine, {"d2d4"}, ReviewLimits{0, 9});
  EXPECT_EQ(second.verdicts.size(), 2u);
  EXPECT_EQ(count("ucinewgame"), 1u);
  EXPECT_EQ(count("go depth 9"), 2u);
  EXPECT_EQ(count("uci"), 0u) << "the engine keeps running between games";
}

TEST_F(OutsideReviewEngineTest, ACrashStopsTheReviewWithTheFault) {
  auto engine = make(2);
  const ReviewRun run = review(*engine, {"e2e4", "e7e5", "g1f3"}, ReviewLimits{});
  EXPECT_TRUE(run.verdicts.empty());
  EXPECT_NE(run.fault.find("Reviewer"), std::string::npos) << run.fault;
  // A failed engine searches no more: the next review fails at once rather than wait for ever.
  const ReviewRun again = review(*engine, {"d2d4"}, ReviewLimits{});
  EXPECT_FALSE(again.fault.empty());
}

} // namespace
} // namespace tarn
