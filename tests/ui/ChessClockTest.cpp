/*
 * Checks ChessClock against a time source that the tests step by hand, so nothing waits for real
 * time. Two values are followed for each side: the total, which grows when a switch or a pause
 * charges the elapsed time, and the shown time, which a tick moves ahead of the total. A stop
 * drops the time not yet charged, while a pause keeps it. Many tests begin with the same opening,
 * which leaves White at 30 s, Black at 10 s and White to move.
 */
#include "ui/ChessClock.h"

#include "board/Types.h"
#include "ui/PanelText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace tarn {
namespace {

// Times are unsigned hundredths of a second, so 30 * SECOND is 3000.
constexpr std::uint32_t SECOND = 100;
constexpr std::uint32_t LAST_READING = std::numeric_limits<std::uint32_t>::max();

// A time source stepped by hand, in hundredths of a second.
struct FakeTime {
  std::uint32_t now = 0;
  // Unsigned addition wraps around past the largest value, which the wrap-around test relies on.
  void advanceSeconds(std::uint32_t seconds) { now += seconds * SECOND; }
  ChessClock::TimeSource source() {
    // Captures the address of this object, so a copy would have its own time while the source
    // still read the original.
    return [this] { return now; };
  }
};

// A clock on a fake time source; the clock holds a pointer into the time, so
// the pair stays in place.
struct ClockGame {
  // Must come before the clock, whose initialiser calls time.source(): members are built in the
  // order they are declared.
  FakeTime time;
  ChessClock clock{time.source()};

  // Declaring the copy constructor, even as deleted, suppresses the implicit default constructor,
  // so it is asked for here.
  ClockGame() = default;
  ClockGame(const ClockGame&) = delete;
  ClockGame& operator=(const ClockGame&) = delete;

  // A game under way: White thought 30 s, Black 10 s, and White is to move.
  void playOpening() {
    clock.switchTo(WHITE);
    time.advanceSeconds(30);
    clock.switchTo(BLACK);
    time.advanceSeconds(10);
    clock.switchTo(WHITE);
  }
};

// White is charged 30 s and then 5 more, making 35, and Black 10 s. The final tick shows Black at
// 10 + 2 = 12 s although the last two seconds are not charged yet.
TEST(ChessClock, MoveChargesTheMoverAndStartsTheOpponentFromItsTotal) {
  ClockGame g;
  g.clock.switchTo(WHITE);
  g.time.advanceSeconds(30);
  g.clock.switchTo(BLACK);
  EXPECT_EQ(g.clock.total(WHITE), 30 * SECOND);
  EXPECT_EQ(clockText(g.clock.shownTime(WHITE)), "00:00:30");
  EXPECT_EQ(g.clock.total(BLACK), 0u);

  g.time.advanceSeconds(10);
  g.clock.switchTo(WHITE);
  g.time.advanceSeconds(5);
  g.clock.switchTo(BLACK);
  EXPECT_EQ(g.clock.total(WHITE), 35 * SECOND);
  EXPECT_EQ(g.clock.total(BLACK), 10 * SECOND);

  // Black's clock goes on from its 10 s, not from zero.
  g.time.advanceSeconds(2);
  g.clock.tick();
  EXPECT_EQ(g.clock.shownTime(BLACK), 12 * SECOND);
  EXPECT_EQ(g.clock.shownTime(WHITE), 35 * SECOND);
}

TEST(ChessClock, ConstructionStartsRunningAtZeroWithWhite) {
  ClockGame g;
  EXPECT_TRUE(g.clock.running());
  // Fresh means that no switch has happened yet; the first one ends this state and charges nobody.
  EXPECT_TRUE(g.clock.fresh());
  EXPECT_FALSE(g.clock.halted());
  EXPECT_EQ(g.clock.current(), WHITE);
  for (int side : {BLACK, WHITE}) {
    EXPECT_EQ(g.clock.total(side), 0u);
    EXPECT_EQ(g.clock.shownTime(side), 0u);
  }
}

// In the first three cases the switch to Black is the first one, so the 20 s before it are
// dropped. In the new game the switch to White has already used up that free switch, and White is
// charged the 20 s.
TEST(ChessClock, FirstSwitchAfterConstructionOrResetChargesNobody) {
  const struct {
    const char* name;
    std::function<void(ClockGame&)> setUp;
    std::uint32_t whiteTotal;
  } cases[] = {
      {"construction", [](ClockGame&) {}, 0},
      {"reset",
       [](ClockGame& g) {
         g.playOpening();
         g.clock.resetClocks();
       },
       0},
      {"restart",
       [](ClockGame& g) {
         g.playOpening();
         g.clock.restart();
       },
       0},
      // A new game where a person moves first: the clock was started for White.
      {"new game",
       [](ClockGame& g) {
         g.playOpening();
         g.clock.resetClocks();
         g.clock.stop();
         g.clock.switchTo(WHITE);
       },
       20 * SECOND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockGame g;
    c.setUp(g);
    g.time.advanceSeconds(20);
    g.clock.switchTo(BLACK);
    EXPECT_EQ(g.clock.total(WHITE), c.whiteTotal);
    EXPECT_EQ(g.clock.total(BLACK), 0u);
    EXPECT_EQ(g.clock.shownTime(WHITE), c.whiteTotal);
    EXPECT_FALSE(g.clock.fresh());
  }
}

// White has 30 s, is charged 5 on the pause, nothing for the 10 s that follow, and 3 after the
// resume: 38 in all.
TEST(ChessClock, PausedTimeIsNotCharged) {
  ClockGame g;
  g.playOpening();
  g.time.advanceSeconds(5);
  g.clock.pause();
  EXPECT_EQ(g.clock.total(WHITE), 35 * SECOND);
  EXPECT_EQ(g.clock.shownTime(WHITE), 35 * SECOND);

  g.time.advanceSeconds(10);
  g.clock.resume();
  g.time.advanceSeconds(3);
  g.clock.switchTo(BLACK);
  EXPECT_EQ(g.clock.total(WHITE), 38 * SECOND);
  EXPECT_EQ(g.clock.total(BLACK), 10 * SECOND);
}

// The second pause must not charge the 10 paused seconds, and the second resume must not restart
// the measurement and lose 3 s. White ends at 30 + 5 + 3 + 2 = 40.
TEST(ChessClock, RepeatedPauseOrResumeNeitherChargesTwiceNorLosesTime) {
  ClockGame g;
  g.playOpening();
  g.time.advanceSeconds(5);
  g.clock.pause();
  g.time.advanceSeconds(10);
  g.clock.pause();
  EXPECT_EQ(g.clock.total(WHITE), 35 * SECOND);

  g.clock.resume();
  g.time.advanceSeconds(3);
  g.clock.resume();
  g.time.advanceSeconds(2);
  g.clock.switchTo(BLACK);
  EXPECT_EQ(g.clock.total(WHITE), 40 * SECOND);
}

TEST(ChessClock, TickShowsTheRunningSideEachSecondAndNothingOtherwise) {
  ClockGame g;
  g.playOpening();
  for (std::uint32_t second = 1; second <= 3; ++second) {
    g.time.advanceSeconds(1);
    g.clock.tick();
    EXPECT_EQ(g.clock.shownTime(WHITE), (30 + second) * SECOND);
    EXPECT_EQ(g.clock.shownTime(BLACK), 10 * SECOND);
  }
  // Ticking shows time without charging it.
  EXPECT_EQ(g.clock.total(WHITE), 30 * SECOND);

  // The pause charges the three ticked seconds, so White's total and shown time are both 33 s
  // here. After the resume the display runs to 35, and the stop takes it back to 33.
  g.clock.pause();
  const std::uint32_t paused = g.clock.shownTime(WHITE);
  g.time.advanceSeconds(4);
  g.clock.tick();
  EXPECT_EQ(g.clock.shownTime(WHITE), paused);

  // A stop drops the uncharged time since the resume from the display too.
  g.clock.resume();
  g.time.advanceSeconds(2);
  g.clock.tick();
  EXPECT_EQ(g.clock.shownTime(WHITE), paused + 2 * SECOND);
  g.clock.stop();
  EXPECT_EQ(g.clock.shownTime(WHITE), paused);
  g.time.advanceSeconds(4);
  g.clock.tick();
  EXPECT_EQ(g.clock.shownTime(WHITE), paused);
}

TEST(ChessClock, RestartZeroesBothClocksAndKeepsAHaltedPairStopped) {
  const struct {
    const char* name;
    std::function<void(ChessClock&)> enterState;
    bool haltedAfter;
  } cases[] = {
      {"running", [](ChessClock&) {}, false},
      {"paused", [](ChessClock& c) { c.pause(); }, false},
      {"halted", [](ChessClock& c) { c.stop(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockGame g;
    g.playOpening();
    g.time.advanceSeconds(7);
    // Shows White at 37 s while its total is still 30, so the restart has to clear the display as
    // well as the totals.
    g.clock.tick();
    c.enterState(g.clock);
    g.clock.restart();
    for (int side : {BLACK, WHITE}) {
      EXPECT_EQ(g.clock.total(side), 0u);
      EXPECT_EQ(clockText(g.clock.shownTime(side)), "00:00:00");
    }
    EXPECT_EQ(g.clock.halted(), c.haltedAfter);
    // A paused pair runs again after a restart, whereas a halted one needs more than that.
    EXPECT_EQ(g.clock.running(), !c.haltedAfter);
    EXPECT_EQ(g.clock.pauseEnabled(), !c.haltedAfter);

    // A running pair counts on from zero; a halted one stays at zero.
    g.time.advanceSeconds(4);
    g.clock.tick();
    EXPECT_EQ(g.clock.shownTime(g.clock.current()), c.haltedAfter ? 0 : 4 * SECOND);
  }
}

// The item is checked only while paused and enabled unless halted. Stopping a paused clock
// therefore clears both, and a later switch brings back the plain running state.
TEST(ChessClock, PauseItemFollowsTheState) {
  const struct {
    const char* name;
    std::function<void(ChessClock&)> enterState;
    bool running;
    bool checked;
    bool enabled;
  } cases[] = {
      {"running", [](ChessClock&) {}, true, false, true},
      {"paused", [](ChessClock& c) { c.togglePause(); }, false, true, true},
      {"resumed",
       [](ChessClock& c) {
         c.togglePause();
         c.togglePause();
       },
       true, false, true},
      {"halted", [](ChessClock& c) { c.stop(); }, false, false, false},
      {"halted while paused",
       [](ChessClock& c) {
         c.togglePause();
         c.stop();
       },
       false, false, false},
      // The command is disabled when halted, so a stray one changes nothing.
      {"toggled while halted",
       [](ChessClock& c) {
         c.stop();
         c.togglePause();
       },
       false, false, false},
      {"switched after halt",
       [](ChessClock& c) {
         c.stop();
         c.switchTo(BLACK);
       },
       true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockGame g;
    g.playOpening();
    c.enterState(g.clock);
    EXPECT_EQ(g.clock.running(), c.running);
    EXPECT_EQ(g.clock.pauseChecked(), c.checked);
    EXPECT_EQ(g.clock.pauseEnabled(), c.enabled);
  }
}

// After the opening White thinks 5 s, then the clocks are interrupted for a
// minute before the switch.
TEST(ChessClock, SwitchWhileNotRunningChargesOnlyTimeUpToTheInterruption) {
  // White enters with 30 s. Running through the interruption gives 30 + 5 + 60 = 95, a pause
  // charges just the first 5 for 35, and a stop discards them and leaves 30.
  const struct {
    const char* name;
    std::function<void(ChessClock&)> interrupt;
    int switchedTo;
    std::uint32_t whiteTotal;
    std::uint32_t blackTotal;
  } cases[] = {
      {"running", [](ChessClock&) {}, BLACK, 95 * SECOND, 10 * SECOND},
      {"paused", [](ChessClock& c) { c.pause(); }, BLACK, 35 * SECOND, 10 * SECOND},
      {"stopped", [](ChessClock& c) { c.stop(); }, BLACK, 30 * SECOND, 10 * SECOND},
      // White stays to move: Black's finished turn must not be charged again.
      {"same side", [](ChessClock&) {}, WHITE, 95 * SECOND, 10 * SECOND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockGame g;
    g.playOpening();
    g.time.advanceSeconds(5);
    c.interrupt(g.clock);
    g.time.advanceSeconds(60);
    g.clock.switchTo(c.switchedTo);
    EXPECT_EQ(g.clock.total(WHITE), c.whiteTotal);
    EXPECT_EQ(g.clock.total(BLACK), c.blackTotal);
    // A switch sets the clock going again from a pause or a stop alike.
    EXPECT_TRUE(g.clock.running());
    EXPECT_FALSE(g.clock.halted());

    // The side to move counts on from its total.
    g.time.advanceSeconds(4);
    g.clock.tick();
    EXPECT_EQ(g.clock.shownTime(c.switchedTo), g.clock.total(c.switchedTo) + 4 * SECOND);
  }
}

TEST(ChessClock, OnShowSeesEveryChangedShownTime) {
  ClockGame g;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> shown;
  // Reads the clock from inside the callback, so the shown times must already be updated when it
  // is called.
  g.clock.setOnShow([&] { shown.emplace_back(g.clock.shownTime(WHITE), g.clock.shownTime(BLACK)); });
  g.playOpening();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), std::make_pair(30 * SECOND, 10 * SECOND));

  g.time.advanceSeconds(2);
  g.clock.tick();
  EXPECT_EQ(shown.back(), std::make_pair(32 * SECOND, 10 * SECOND));

  g.time.advanceSeconds(1);
  g.clock.pause();
  // The pause charges the last second and shows it without a tick: 30 + 2 + 1 = 33.
  EXPECT_EQ(shown.back(), std::make_pair(33 * SECOND, 10 * SECOND));

  // Nothing changes while paused, so nothing is repainted.
  const auto calls = shown.size();
  g.time.advanceSeconds(1);
  g.clock.tick();
  // Counts the calls, since comparing the last pair would not reveal a repeated callback with
  // equal times.
  EXPECT_EQ(shown.size(), calls);

  g.clock.restart();
  EXPECT_EQ(shown.back(), std::make_pair(0u, 0u));
}

TEST(ChessClock, TimeSourceWrapsAround) {
  // Readings before, at and across the largest value give the same totals.
  for (std::uint32_t start : {0u, LAST_READING - 15 * SECOND, LAST_READING}) {
    SCOPED_TRACE(start);
    // The reading is set before the clock is built on it. Starting 1500 below the largest value,
    // 20 s add 2000 and wrap to 499; unsigned subtraction of the start still gives 2000.
    FakeTime wrapping{start};
    ChessClock clock(wrapping.source());
    clock.switchTo(WHITE);
    wrapping.advanceSeconds(20);
    clock.tick();
    EXPECT_EQ(clock.shownTime(WHITE), 20 * SECOND);
    clock.switchTo(BLACK);
    wrapping.advanceSeconds(10);
    clock.pause();
    wrapping.advanceSeconds(10);
    clock.resume();
    wrapping.advanceSeconds(10);
    clock.switchTo(WHITE);
    EXPECT_EQ(clock.total(WHITE), 20 * SECOND);
    // Black is charged 10 s up to the pause and 10 s after the resume, but not the 10 s between
    // them.
    EXPECT_EQ(clock.total(BLACK), 20 * SECOND);
  }
}

} // namespace
} // namespace tarn
