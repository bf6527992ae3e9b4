#include "engine/StrengthLevels.h"

#include "engine/SearchRequest.h"

#include <cmath>
#include <iterator>

namespace tarn {

namespace {

// One row of the strength table: at `elo` the engine searches `nodes` per
// move and plays one of its best `lines` root moves within `margin` (1/64
// pawn) of the best. Between rows the node budget grows geometrically and
// the other columns linearly.
struct StrengthAnchor {
  int elo;
  std::uint64_t nodes;
  int lines;
  int margin;
};

// The budgets complete these depths in three opening and middlegame
// positions with the rows' line counts (searches of one move each): 300 nodes
// depth 1, 1200 depth 1 to 2, 5000 depth 2 to 3, 20000 depth 3 to 4, 400000
// depth 7 to 8; the 1800 row's 48000 was interpolated between 20000 and an
// earlier 100000-node row (depth 5 to 6) and then measured. The Elo column is Stockfish 15.1's
// UCI_Elo scale at 10 s + 0.1 s a game, each level measured against Stockfish
// at the level's own number (scripts/calibrate_strength.py,
// docs/strength-calibration.md): 1400 came out at 1461, 1600 at 1574 and
// 1800 at 1809, within their error bars (about 110 Elo). Full strength,
// measured against Stockfish at 2000, 2050 and 2070 (24 games each, 15 points
// of 72 in all), comes out at 1810: no level above it can be offered, and the
// 1800 level plays nearly as well. Stockfish's limited scale is not linear at
// this time control (against its 1800 the full engine scores as a 2075), so
// a row is only trusted against Stockfish at its own number. 1000 and 1200 are
// not measured: Stockfish plays no lower than 1350.
constexpr StrengthAnchor STRENGTH_TABLE[] = {
    {1000, 300, 4, 80},   //
    {1200, 1200, 4, 56},  //
    {1400, 5000, 3, 40},  //
    {1600, 20000, 3, 24}, //
    {1800, 48000, 2, 16}, //
    {1810, 400000, 1, 0}, // full strength; its budget only sets the slope below it
};

int interpolate(int low, int high, double fraction) { return low + int(std::lround((high - low) * fraction)); }

} // namespace

int MaxStrengthElo() { return std::prev(std::end(STRENGTH_TABLE))->elo; }

StrengthSetting StrengthForElo(int elo) {
  if (elo == FULL_STRENGTH || elo >= MaxStrengthElo()) return StrengthSetting{};
  if (elo < MIN_STRENGTH_ELO) elo = MIN_STRENGTH_ELO;
  const StrengthAnchor* high = std::begin(STRENGTH_TABLE) + 1;
  while (high->elo <= elo) ++high; // the last row is above elo
  const StrengthAnchor* low = high - 1;
  const double fraction = double(elo - low->elo) / double(high->elo - low->elo);
  StrengthSetting setting;
  setting.node_limit =
      std::uint64_t(std::llround(double(low->nodes) * std::pow(double(high->nodes) / double(low->nodes), fraction)));
  setting.candidate_lines = interpolate(low->lines, high->lines, fraction);
  setting.choice_margin = interpolate(low->margin, high->margin, fraction);
  return setting;
}

std::uint32_t PacedThinkingTime(std::uint32_t timeTarget, StrengthRandom& random) {
  const std::uint64_t share = PACED_SHARE_MIN + random() % (PACED_SHARE_MAX - PACED_SHARE_MIN + 1);
  return std::uint32_t(std::uint64_t(timeTarget) * share / 100);
}

int ChooseStrengthLine(const int* values, int count, int margin, StrengthRandom& random) {
  if (count <= 1 || margin < 0) return 0;
  std::uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    const int gap = values[0] - values[i];
    if (gap <= margin) total += std::uint64_t(margin + 1 - gap);
  }
  std::uint64_t draw = random() % total;
  for (int i = 0; i < count; ++i) {
    const int gap = values[0] - values[i];
    if (gap > margin) continue;
    const std::uint64_t weight = std::uint64_t(margin + 1 - gap);
    if (draw < weight) return i;
    draw -= weight;
  }
  return 0;
}

} // namespace tarn
