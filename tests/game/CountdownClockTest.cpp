// Clocks that count down: the increment, low time, the texts shown, pause,
// and what a fallen flag makes of the game.

#include "game/CountdownClock.h"

#include "board/Fen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tarn {
namespace {

// Checks the countdown clock with invented times in milliseconds passed in as arguments, so
// nothing waits for real time. Calls to start, moveMade and pause change the clock's state;
// remaining, low and flagFell then answer for the moment they are given. The shown text and the
// result of a fallen flag come from free functions, tested apart from any clock.
constexpr std::int64_t SECOND = 1000, MINUTE = 60 * SECOND;

TEST(CountdownClock, MovesChargeTheMoverAndAddItsIncrement) {
  struct Case {
    const char* name;
    // Minutes for each side, then the increment in seconds: {3, 2} is three minutes plus two
    // seconds a move.
    ClockControl control;
    std::function<void(CountdownClock&)> play; // from White's start at t = 0
    std::int64_t now;
    std::int64_t white, black;
    int running;
  };
  // In the second row White uses 10 s of 180 and gains 2, leaving 172 s, which is 3 min less 8 s.
  // Black then runs from 10 s to 15 s and has 175 s left.
  const Case cases[] = {
      {"White thinks", {3, 2}, [](CountdownClock&) {}, 10 * SECOND, 3 * MINUTE - 10 * SECOND, 3 * MINUTE, WHITE},
      {"White moves after 10 s: +2 s, Black runs",
       {3, 2},
       [](CountdownClock& c) { c.moveMade(10 * SECOND); },
       15 * SECOND,
       3 * MINUTE - 8 * SECOND,
       3 * MINUTE - 5 * SECOND,
       BLACK},
      {"no increment",
       {1, 0},
       [](CountdownClock& c) {
         c.moveMade(20 * SECOND);
         c.moveMade(50 * SECOND);
       },
       50 * SECOND,
       40 * SECOND,
       30 * SECOND,
       WHITE},
      {"a pause stops the time, a start goes on",
       {5, 3},
       [](CountdownClock& c) {
         // White is charged 30 s here and 10 s more between the restart at 90 s and the reading at
         // 100 s. The 60 s in between cost nothing, and no increment is added because no move was
         // made.
         c.pause(30 * SECOND);
         c.start(WHITE, 90 * SECOND);
       },
       100 * SECOND,
       5 * MINUTE - 40 * SECOND,
       5 * MINUTE,
       WHITE},
      {"time never goes below nothing", {1, 0}, [](CountdownClock&) {}, 5 * MINUTE, 0, MINUTE, WHITE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountdownClock clock(c.control);
    // The start must come before the script, since moveMade and pause charge the side that is
    // running.
    clock.start(WHITE, 0);
    c.play(clock);
    EXPECT_EQ(clock.remaining(WHITE, c.now), c.white);
    EXPECT_EQ(clock.remaining(BLACK, c.now), c.black);
    EXPECT_EQ(clock.running(), c.running);
  }
}

TEST(CountdownClock, LowTimeAndFlagFall) {
  CountdownClock clock({1, 0});
  clock.start(BLACK, 0);
  // The limit itself does not count as low: with exactly LOW_TIME_MS left the answer is no, with
  // one millisecond less it is yes.
  EXPECT_FALSE(clock.low(BLACK, MINUTE - CountdownClock::LOW_TIME_MS));
  EXPECT_TRUE(clock.low(BLACK, MINUTE - CountdownClock::LOW_TIME_MS + 1));
  // One millisecond left still holds the flag up; it falls when the remaining time reaches zero.
  EXPECT_FALSE(clock.flagFell(BLACK, MINUTE - 1));
  EXPECT_TRUE(clock.flagFell(BLACK, MINUTE));
  EXPECT_FALSE(clock.flagFell(WHITE, 10 * MINUTE)) << "White's clock does not run";
}

TEST(CountdownClock, TextsShowMinutesHoursAndTenths) {
  // From ten seconds up, a started second counts as whole: 299500 ms shows 5:00 and 299000 ms
  // shows 4:59. Below that, tenths are cut off, not rounded, so 9350 ms gives 9.3 and 50 ms gives
  // 0.0. Negative times show as zero.
  const std::pair<std::int64_t, const char*> cases[] = {
      {5 * MINUTE, "5:00"},
      {5 * MINUTE - 500, "5:00"},
      {5 * MINUTE - 1000, "4:59"},
      {90 * MINUTE, "1:30:00"},
      {10 * SECOND, "0:10"},
      {9999, "9.9"},
      {9350, "9.3"},
      {50, "0.0"},
      {0, "0.0"},
      {-20, "0.0"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(CountdownText(ms), text) << ms;
}

TEST(CountdownClock, AFallenFlagLosesUnlessTheOtherSideCannotMate) {
  struct Case {
    const char* fen;
    int flagged;
    const char* result;
  };
  // The first two rows share one position with White to move and differ in the flagged side, so
  // the result must follow that argument and not the side to move. The two knight rows show that
  // the flagged side's own pawn counts as well.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", BLACK, "1-0"},     // against a queen: lost
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", WHITE, "1/2-1/2"}, // a lone king cannot mate
      {"4k3/8/8/8/8/8/8/3NK3 b - - 0 1", BLACK, "1/2-1/2"}, // a knight against a bare king cannot
      {"4k3/4p3/8/8/8/8/8/3NK3 b - - 0 1", BLACK, "1-0"},   // a knight can, with a pawn to box the king
      {"4k3/8/8/8/8/8/8/2BBK3 b - - 0 1", BLACK, "1-0"},    // two bishops can
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", WHITE, "0-1"},    // a pawn can become a queen
  };
  for (const Case& c : cases) {
    Position position;
    ASSERT_TRUE(SetFromFen(position, c.fen)) << c.fen;
    EXPECT_EQ(FlagFallResult(position, c.flagged), c.result) << c.fen << " flag of " << c.flagged;
  }
}

} // namespace
} // namespace tarn
