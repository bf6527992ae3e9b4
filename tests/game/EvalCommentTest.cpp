// Scores kept in move comments: written from White's side, read back, and
// replaced without touching the rest of the comment.

#include "game/EvalComment.h"

#include "board/Types.h"
#include "engine/Searcher.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(EvalComment, WritesTheScoreFromWhitesSide) {
  struct Case {
    int value, sideToMove;
    const char* command;
  };
  const Case cases[] = {
      {0, WHITE, "[%eval 0.00]"},          {22, WHITE, "[%eval 0.34]"},        {22, BLACK, "[%eval -0.34]"},
      {-77, BLACK, "[%eval 1.20]"},        {MATE - 1, WHITE, "[%eval #1]"},    // White mates at once
      {MATE - 5, BLACK, "[%eval #-3]"},                                        // Black mates in three moves
      {-(MATE - 4), WHITE, "[%eval #-2]"}, {-(MATE - 2), BLACK, "[%eval #1]"}, // Black is mated next move
  };
  for (const Case& c : cases) EXPECT_EQ(EvalCommand(c.value, c.sideToMove), c.command) << c.value;
}

TEST(EvalComment, ReadsTheFirstWellFormedScore) {
  struct Case {
    const char* comment;
    std::optional<int> white;
  };
  const Case cases[] = {
      {"[%eval 0.35]", 22},
      {"A good move. [%eval -1.5] [%clk 0:01:02]", -96},
      {"[%eval #3]", MATE - 5},
      {"[%eval #-2]", -(MATE - 3)},
      {"[%eval 0.17,20]", 11}, // a depth after the score
      {"[%eval  2 ]", 128},
      {"[%eval x] [%eval 1.00]", 64}, // the first is malformed
      {"[%eval #0]", std::nullopt},
      {"[%eval 1e9]", std::nullopt},
      {"[%eval 0.35", std::nullopt}, // unterminated
      {"no score here", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadCommentEval(c.comment), c.white) << c.comment;
  // What is written reads back.
  for (const int value : {0, 22, -640, MATE - 7, -(MATE - 3)})
    EXPECT_EQ(ReadCommentEval(EvalCommand(value, WHITE)), value) << value;
}

TEST(EvalComment, ReplacesTheScoreAndKeepsTheRest) {
  struct Case {
    const char* comment;
    const char* command;
    const char* result;
  };
  const Case cases[] = {
      {"", "[%eval 0.35]", "[%eval 0.35]"},
      {"Strong.", "[%eval 0.35]", "[%eval 0.35] Strong."},
      {"[%eval -1.00] Strong. [%cal Ge2e4]", "[%eval 0.35]", "[%eval 0.35] Strong. [%cal Ge2e4]"},
      {"Before [%eval 1.00] after", "", "Before after"},
      {"[%eval 1.00]", "", ""},
      {"Keeps [%eval unterminated", "[%eval 0.10]", "[%eval 0.10] Keeps [%eval unterminated"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommentWithEval(c.comment, c.command), c.result) << c.comment;
}

} // namespace
} // namespace tarn
