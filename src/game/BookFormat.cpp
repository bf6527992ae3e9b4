#include "game/BookFormat.h"

#include <algorithm>
#include <cmath>

namespace tarn {

namespace {
// Factors beyond this magnitude are read as this magnitude, so that a damaged
// record cannot overflow the arithmetic below.
constexpr float FACTOR_LIMIT = 1000.0f;
// Shares of the weight below this percentage are lifted by a quarter of the gap.
constexpr int SMALL_SHARE = 10;
} // namespace

int BookRecordScore(const BookRecord& record, int totalWeight) {
  const int recordClass = record.classValue();
  if (recordClass != BOOK_SCORED_CLASS) return recordClass;
  if (totalWeight <= 0) return 0;

  // The record's share of the position's weight in percent; rare moves get a
  // little more than their share so that they still come up now and then.
  int share = int(std::uint32_t(record.weightValue()) * 100u / std::uint32_t(totalWeight));
  if (share < SMALL_SHARE) share += (SMALL_SHARE - share) / 4;

  // The result value runs from -100 (always lost) to +100 (always won), so
  // (r + 100) / 2 is the expected score in percent; weighted by the share.
  const int expectedPercent = (record.result + 100) / 2;
  const int weighted = expectedPercent * share / 100;
  if (weighted == 0) return 0;

  // The factor scales the score from nothing (-10) through unchanged (0) to
  // twice (+10). A factor that is not a number makes the record worthless.
  if (std::isnan(record.factor)) return 0;
  const int factor = int(std::clamp(record.factor, -FACTOR_LIMIT, FACTOR_LIMIT));
  const int scaled = (factor + 10) * weighted / 10;
  if (factor >= 0) return std::min(scaled, BOOK_MAX_SCORE);
  return std::max(scaled, 0);
}

} // namespace tarn
