#pragma once

// A line of an engine analysis as people read it: the score from White's
// side ("+0.35", "-1.20", "#3" for a mate by White, "-#2" for one by Black),
// White's share of a bar that shows who is better, and the moves in SAN
// numbered from the position they start from ("3... Nf6 4. d3").

#include "board/Move.h"
#include "board/Position.h"
#include "engine/SearchStats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarn {

struct AnalysisLine {
  int rank = 1;  // 1 for the best line
  int depth = 0; // plies searched
  int value = 0; // the engine's score, for the side to move, in 1/64 pawn (mates beyond MATE_BOUND)
  std::vector<Move> moves;
  // The search's figures when the line came, as an outside engine reports them (0: not given).
  int selectiveDepth = 0;
  std::uint64_t nodes = 0;
  std::uint64_t nodesPerSecond = 0;
};

// A line as a search reports it (SearchStats::multipv is its rank).
AnalysisLine AnalysisLineOf(const SearchStats& stats);

// The score of a line from White's side, for a position with `sideToMove` to move.
std::string WhiteScoreText(int value, int sideToMove);

// White's share of the evaluation bar, 0 to 100: 50 + 50 * (2 / (1 + e^(-0.00368208 cp)) - 1)
// of the score in centipawns from White's side, so that +1 is not drawn like +10; a mate fills
// it for the mating side.
double WhiteBarShare(int value, int sideToMove);

// The moves in SAN from `start`, numbered from `moveNumber` (the number of the
// move to be played there): "1. e4 e5 2. Nf3", or "3... Nf6 4. d3" when Black
// is to move. Stops at the first move that is not legal.
std::string NumberedLine(const Position& start, int moveNumber, const std::vector<Move>& moves);

// The same line move by move, for a view that lets each move be chosen.
struct NumberedMove {
  std::string number; // "3." before White's moves and "3..." before a first move of Black's; else empty
  std::string san;
};
std::vector<NumberedMove> NumberedMoves(const Position& start, int moveNumber, const std::vector<Move>& moves);

} // namespace tarn
