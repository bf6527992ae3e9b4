/*
 * Keeps two countdown clocks as stored balances plus the time elapsed on the running one, and
 * turns the outcome into display text and a game result. The running side's left_ and used_ hold
 * as of since_, and a query works out the elapsed part without storing it. start, moveMade and
 * pause book that part into both arrays before they change running_ or since_; in the other order
 * the time would be lost or charged to the wrong side. Readings from different calls are
 * subtracted, so callers must take nowMs from one time scale.
 */
#include "game/CountdownClock.h"

#include <algorithm>
#include <cstdio>

namespace tarn {

namespace {

constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::int64_t MS_PER_MINUTE = 60 * MS_PER_SECOND;
constexpr std::int64_t MS_PER_HOUR = 60 * MS_PER_MINUTE;

// A side's men besides its king.
struct Army {
  int minors = 0; // knights and bishops
  int others = 0; // pawns, rooks, queens
};

// Kings are skipped, so an Army with both counts at 0 stands for a bare king.
Army armyOf(const Position& position, int side) {
  Army army;
  for (const PieceCode code : position.board) {
    if (code == EMPTY || pieceSide(code) != side) continue;
    const int type = pieceType(code);
    if (type == KNIGHT || type == BISHOP)
      ++army.minors;
    else if (type != KING)
      ++army.others;
  }
  return army;
}

} // namespace

CountdownClock::CountdownClock(ClockControl control) : controls_{control, control} { reset(); }

CountdownClock::CountdownClock(ClockControl black, ClockControl white) : controls_{black, white} { reset(); }

// since_ may keep its old value, as it is read for a running side and start sets it anew.
void CountdownClock::reset() {
  for (int side : {BLACK, WHITE}) {
    const ClockControl& control = controls_[std::size_t(side)];
    left_[std::size_t(side)] = control.limited() ? std::int64_t(control.minutes) * MS_PER_MINUTE : UNLIMITED_MS;
  }
  used_.fill(0);
  running_ = NO_SIDE;
}

// An overrun reads as 0 here but still counts in full as used: with 1000 ms left and 1500 ms
// elapsed, remaining gives 0 and used grows by 1500.
std::int64_t CountdownClock::remaining(int side, std::int64_t nowMs) const {
  if (!limited(side)) return UNLIMITED_MS;
  const std::int64_t left = left_[std::size_t(side)] - (side == running_ ? nowMs - since_ : 0);
  return std::max<std::int64_t>(left, 0);
}

std::int64_t CountdownClock::used(int side, std::int64_t nowMs) const {
  return used_[std::size_t(side)] + (side == running_ ? std::max<std::int64_t>(nowMs - since_, 0) : 0);
}

// Starting the side that already runs books its time and carries on from nowMs, so nothing is
// lost. No increment is added here.
void CountdownClock::start(int side, std::int64_t nowMs) {
  if (running_ != NO_SIDE) {
    used_[std::size_t(running_)] = used(running_, nowMs);
    left_[std::size_t(running_)] = remaining(running_, nowMs);
  }
  running_ = side;
  since_ = nowMs;
}

void CountdownClock::moveMade(std::int64_t nowMs) {
  if (running_ == NO_SIDE) return;
  const int mover = running_;
  used_[std::size_t(mover)] = used(mover, nowMs);
  // The increment goes on top of the clamped time, so a fallen flag no longer shows afterwards if
  // there is an increment. Ask flagFell before calling moveMade.
  left_[std::size_t(mover)] = remaining(mover, nowMs) + std::int64_t(control(mover).incrementSeconds) * MS_PER_SECOND;
  running_ = opponent(mover);
  since_ = nowMs;
}

void CountdownClock::addIncrement(int side) {
  if (limited(side)) left_[std::size_t(side)] += std::int64_t(control(side).incrementSeconds) * MS_PER_SECOND;
}

void CountdownClock::pause(std::int64_t nowMs) {
  if (running_ == NO_SIDE) return;
  used_[std::size_t(running_)] = used(running_, nowMs);
  left_[std::size_t(running_)] = remaining(running_, nowMs);
  running_ = NO_SIDE;
}

std::string CountdownText(std::int64_t remainingMs) {
  const std::int64_t ms = std::max<std::int64_t>(remainingMs, 0);
  char text[32];
  if (ms < CountdownClock::TENTHS_BELOW_MS) {
    // Tenths count down: 9.97 s shows 9.9, and only nothing left shows 0.0.
    std::snprintf(text, sizeof text, "%lld.%lld", (long long)(ms / MS_PER_SECOND),
                  (long long)(ms % MS_PER_SECOND / 100));
  } else {
    // Whole seconds show as long as any of them is left: 4:59.5 shows 5:00.
    const std::int64_t seconds = (ms + MS_PER_SECOND - 1) / MS_PER_SECOND;
    // The rounded seconds decide the format: 3599500 ms rounds up to 3600 s and shows 1:00:00, not
    // 60:00.
    if (seconds * MS_PER_SECOND >= MS_PER_HOUR)
      std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", (long long)(seconds / 3600),
                    (long long)(seconds / 60 % 60), (long long)(seconds % 60));
    else
      std::snprintf(text, sizeof text, "%lld:%02lld", (long long)(seconds / 60), (long long)(seconds % 60));
  }
  return text;
}

std::string FlagFallResult(const Position& position, int flagged) {
  const int winner = opponent(flagged);
  const Army winners = armyOf(position, winner), losers = armyOf(position, flagged);
  const bool bareKing = winners.minors == 0 && winners.others == 0;
  // The loser's men matter too: a king and bishop win on time against a king and pawn, but draw
  // against a bare king.
  const bool minorAgainstBareKing =
      winners.minors == 1 && winners.others == 0 && losers.minors == 0 && losers.others == 0;
  if (bareKing || minorAgainstBareKing) return "1/2-1/2";
  return winner == WHITE ? "1-0" : "0-1";
}

} // namespace tarn
