#pragma once

// The arithmetic of a game review: how much each move lowered the mover's
// winning chances, the mark that earns it, and each player's accuracy.
// Scores are in 1/64 pawn as the engine gives them, mates beyond MATE_BOUND.

#include "board/Types.h"

#include <vector>

namespace tarn {

// Winning chances, -1 to +1, of a score for the side it is given for:
// 2 / (1 + e^(-0.00368208 cp)) - 1; a mate for that side is +1, against it -1.
double WinningChances(int value);
// The same chances as a win percentage, 0 to 100: 50 + 50 * chances.
double WinPercent(int value);

enum class MoveJudgement { None, Inaccuracy, Mistake, Blunder };

// The annotation glyph number of a judgement (2, 4 or 6); 0 for None.
int JudgementNag(MoveJudgement judgement);
// "?!", "?" or "??"; empty for None.
const char* JudgementSymbol(MoveJudgement judgement);

// The judgement of a loss of winning chances (best minus played, -1 to +1 scale each).
MoveJudgement JudgementOfDrop(double chancesDrop);

// A move as the engine saw it before it was played, both scores for the mover.
struct JudgedMove {
  int bestValue = 0;   // the score of the engine's best move
  int playedValue = 0; // the score of the move played
  bool fromBook = false;
  bool forced = false; // the only legal move
};
// The mark a move earns; book and forced moves are never marked. A move that
// lets in a forced mate is a blunder when the mover stood above -7 pawns
// before it, a mistake above -10, else an inaccuracy; one that lets the
// mover's own forced mate go is judged alike from its score after the move
// (below +7 pawns a blunder, below +10 a mistake). A mate only delayed, for
// either side, is not marked; any other move by the chances it loses.
MoveJudgement JudgeMove(const JudgedMove& move);

// A move's accuracy, 0 to 100, from the mover's win percentage before and after it:
// 103.1668 * e^(-0.04354 * (before - after)) - 3.1669; 100 when it does not lose.
double MoveAccuracy(double winBefore, double winAfter);

// A game as the review sees it, positions and plies in order.
struct ReviewedGame {
  int firstMover = WHITE;                // the side to move at the start (WHITE or BLACK)
  std::vector<double> whiteWinPercents;  // White's win % at the start, then after each ply
  std::vector<MoveJudgement> judgements; // of each ply; may be shorter (unjudged plies count as None)
};

// White's win percentages of positions whose scores are each for the side to
// move there, the side alternating from `firstMover`.
std::vector<double> WhiteWinPercentsOf(const std::vector<int>& values, int firstMover);

// Positions per volatility window for a game of `plies`: plies / 10, kept within 2 and 8.
int VolatilityWindowSize(int plies);
// The weight of each ply in the accuracy mean: the population standard deviation
// of White's win % over the ply's window, kept within 0.5 and 12. Ply i (from 0)
// has the window of positions ending at i + 1, or the opening window while that
// would start before position 0. One weight per ply; none for fewer than 2 positions.
std::vector<double> VolatilityWeights(const std::vector<double>& whiteWinPercents);

// One player's figures in a reviewed game.
struct SideReview {
  int moves = 0;
  double accuracy = 100; // percent; 100 for a player who made no move
  int inaccuracies = 0;
  int mistakes = 0;
  int blunders = 0;
};
// The review of `side`'s moves: accuracy is the mean of the volatility-weighted
// mean and the harmonic mean of the side's move accuracies, where an accuracy
// below 1 counts as 1 in the harmonic mean.
SideReview ReviewSide(const ReviewedGame& game, int side);

} // namespace tarn
