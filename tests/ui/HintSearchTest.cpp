/*
 * Checks that a hint search hands its best move back through the event queue, and that a search
 * given up reports nothing. Each callback appends to a vector, and the test runs the queue until
 * that vector has grown. The vector's size then shows whether an answer came, came twice or came
 * from the wrong search.
 */
#include "ui/HintSearch.h"

#include "board/Fen.h"
#include "game/GameRules.h"
#include "platform/TaskQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn {
namespace {

constexpr std::uint32_t WAIT_MS = 20000;

// EXPECT, since gtest's ASSERT macros need a void function: a bad FEN is reported, but the test
// goes on.
Position fromFen(const char* fen) {
  Position position;
  EXPECT_EQ(SetFromFen(position, fen), 1) << fen;
  return position;
}

struct HintCase {
  const char* name;
  const char* fen;
  int from, to; // NO_SQUARE: no move at all
};

class HintSearchResult : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintSearchResult, ComesBackThroughThePoster) {
  const HintCase& c = GetParam();
  // Declared before the search that uses it, so it is destroyed after it.
  EventQueue queue;
  HintSearch hint(queue, EngineTuning{});
  hint.setLimits({0, 3});
  std::vector<Move> results;
  ASSERT_TRUE(hint.start(fromFen(c.fen), [&](const Move& best) { results.push_back(best); }));
  EXPECT_TRUE(hint.running());
  ASSERT_TRUE(queue.runUntil([&] { return !results.empty(); }, WAIT_MS));
  EXPECT_FALSE(hint.running());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(int(results[0].from), c.from);
  EXPECT_EQ(int(results[0].to), c.to);
}

// In the last case the rook on a8 checks along the rank and Black's own pawns block g8's exits, so
// the callback must still come, with NO_SQUARE twice. The names become parts of test names:
// unique, letters and digits only.
INSTANTIATE_TEST_SUITE_P(HintSearch, HintSearchResult,
                         ::testing::Values(HintCase{"MateInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", A1, A8},
                                           HintCase{"WinsTheQueen", "3qk3/8/8/8/8/8/8/3RK3 w - - 0 1", D1, D8},
                                           HintCase{"NoMoveWhenMated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", NO_SQUARE,
                                                    NO_SQUARE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A search replaced by a new one, or cancelled, reports nothing: only the
// answer for the position asked last arrives.
TEST(HintSearch, OnlyTheLastQuestionIsAnswered) {
  EventQueue queue;
  HintSearch hint(queue, EngineTuning{});
  hint.setLimits({0, 4});
  std::vector<Move> first, second;
  const Position start;
  const Position afterE4 = fromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  ASSERT_TRUE(hint.start(start, [&](const Move& best) { first.push_back(best); }));
  ASSERT_TRUE(hint.start(afterE4, [&](const Move& best) { second.push_back(best); }));
  ASSERT_TRUE(queue.runUntil([&] { return !second.empty(); }, WAIT_MS));
  // Runs what is still queued, so a late answer to the first question would show up in first.
  queue.runPending();
  EXPECT_TRUE(first.empty());
  ASSERT_EQ(second.size(), 1u);
  // Black is to move here, so a White move meant for the start position would fail.
  EXPECT_TRUE(IsLegalMove(afterE4, second[0].from, second[0].to));

  ASSERT_TRUE(hint.start(start, [&](const Move& best) { first.push_back(best); }));
  hint.cancel();
  EXPECT_FALSE(hint.running());
  // The cancelled worker still ends and posts; what it posts is dropped.
  ASSERT_TRUE(hint.start(afterE4, [&](const Move& best) { second.push_back(best); }));
  ASSERT_TRUE(queue.runUntil([&] { return second.size() == 2; }, WAIT_MS));
  queue.runPending();
  EXPECT_TRUE(first.empty());
}

} // namespace
} // namespace tarn
