#include "engine/UciTimePlan.h"

#include "board/Types.h"
#include "engine/SearchRequest.h"

#include <algorithm>

namespace tarn {

namespace {

constexpr long long MS_PER_CENTISECOND = 10;
// The least a search is given, when the clock is all but gone.
constexpr long long MIN_AVAILABLE_MS = 1;
// With many moves to go a move takes at most a fifth of the time left; with
// fewer, the share grows to a half for the last move before the control.
constexpr long long MAX_SHARE_DIVISOR = 5;
// The time a falling score may use stays within a third of what is left.
constexpr long long EXTRA_TIME_DIVISOR = 3;

std::uint32_t centiseconds(long long milliseconds) { return std::uint32_t(milliseconds / MS_PER_CENTISECOND); }

} // namespace

TimePlan PlanSearchTime(const GoParameters& parameters, int side, long long overheadMs) {
  TimePlan plan;
  if (parameters.infinite) return plan;

  if (parameters.movetime > 0) {
    // A move time is no clock that can run out: the overhead is kept back,
    // but never more than half of the time.
    const long long budget = std::max({parameters.movetime - overheadMs, parameters.movetime / 2, MIN_AVAILABLE_MS});
    plan.timing_mode = FIXED_TIME;
    plan.target_cs = centiseconds(budget);
    plan.deadline_ms = budget;
    return plan;
  }

  const long long remaining = side == WHITE ? parameters.wtime : parameters.btime;
  if (remaining == NOT_GIVEN) return plan;
  const long long increment = side == WHITE ? parameters.winc : parameters.binc;
  const long long movesToGo = parameters.movestogo > 0 ? parameters.movestogo : DEFAULT_MOVES_TO_GO;
  const long long available = std::max(remaining - overheadMs, MIN_AVAILABLE_MS);

  // A share of the time left plus most of the increment, within the largest
  // share a move may take (the rest must last to the next control).
  long long target = available / movesToGo + increment * 3 / 4;
  target = std::min(target, available / std::min(movesToGo + 1, MAX_SHARE_DIVISOR));
  const long long extra = std::clamp(available / EXTRA_TIME_DIVISOR - target, 0LL, target);

  plan.timing_mode = MANAGED;
  plan.target_cs = centiseconds(target);
  plan.extra_cs = centiseconds(extra);
  // The search's own rule counts whole centiseconds; the deadline holds it to
  // the millisecond, which matters when a move has only a few of them.
  plan.deadline_ms = std::max(target + extra, MIN_AVAILABLE_MS);
  return plan;
}

} // namespace tarn
