#pragma once

// Playing below the engine's full strength. An Elo becomes a node budget per
// move (fewer nodes: a shallower search that misses deeper tactics, as a
// weaker player does) and a random choice among the best root moves, each
// searched with its own line, within a score margin that shrinks as the Elo
// grows. The Elo scale is that of the Debian stockfish package playing at a
// limited strength (UCI_Elo), against which matches calibrate the table
// (StrengthLevels.cpp).

#include <cstdint>
#include <random>

namespace tarn {

constexpr int MIN_STRENGTH_ELO = 1000;

// The engine's full strength on the same scale: a request at this Elo or
// above plays at full strength.
int MaxStrengthElo();

// How a search is weakened.
struct StrengthSetting {
  std::uint64_t node_limit = 0; // nodes per move once the first depth is done; 0: no limit
  int candidate_lines = 1;      // the best root moves searched with full lines to choose among
  int choice_margin = 0;        // 1/64 pawn a candidate may score below the best and still be played
};

// The weakening for a SearchRequest::strength_elo: none for FULL_STRENGTH or
// an Elo at or above MaxStrengthElo; below MIN_STRENGTH_ELO the weakest level.
StrengthSetting StrengthForElo(int elo);

// The random source of the choice; a searcher owns one, seeded for tests.
using StrengthRandom = std::mt19937_64;

// How long a paced search at a limited strength takes over its move, in
// centiseconds, for a time target of `timeTarget`: a share drawn between
// PACED_SHARE_MIN and PACED_SHARE_MAX percent of it, so that the moves come
// after a varying, person-like pause and never past the side's limit.
constexpr int PACED_SHARE_MIN = 35;
constexpr int PACED_SHARE_MAX = 80;
std::uint32_t PacedThinkingTime(std::uint32_t timeTarget, StrengthRandom& random);

// Which of `count` root lines to play, given their scores best first: one
// whose score is within `margin` of the best, drawn with a weight that falls
// linearly with its distance from the best (the best weighs margin + 1).
int ChooseStrengthLine(const int* values, int count, int margin, StrengthRandom& random);

} // namespace tarn
