#include "game/MoveJudgement.h"

#include "engine/Searcher.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace tarn {

namespace {

constexpr int SCORE_UNITS_PER_PAWN = 64;
constexpr int CENTIPAWNS_PER_PAWN = 100;
// The slope of the logistic curve from centipawns to winning chances.
constexpr double CHANCES_SLOPE = 0.00368208;
constexpr double EVEN_WIN_PERCENT = 50;
constexpr double FULL_WIN_PERCENT = 100;

// Losses of winning chances (-1 to +1 scale) that earn each mark.
constexpr double INACCURACY_DROP = 0.1;
constexpr double MISTAKE_DROP = 0.2;
constexpr double BLUNDER_DROP = 0.3;

// A forced mate let in or let go is marked by the mover's score on the other
// side of it (before a mate let in, after a mate let go, turned to the mover's
// loss): above -7 pawns a blunder, above -10 a mistake, else an inaccuracy.
constexpr int MATE_BLUNDER_MARGIN = 7 * SCORE_UNITS_PER_PAWN;
constexpr int MATE_MISTAKE_MARGIN = 10 * SCORE_UNITS_PER_PAWN;

constexpr int INACCURACY_NAG = 6;
constexpr int MISTAKE_NAG = 2;
constexpr int BLUNDER_NAG = 4;

// Fitted curve from a loss of win percentage to a move accuracy.
constexpr double ACCURACY_SCALE = 103.1668;
constexpr double ACCURACY_DECAY = 0.04354;
constexpr double ACCURACY_OFFSET = 3.1669;
constexpr double MAX_ACCURACY = 100;

constexpr int PLIES_PER_WINDOW_POSITION = 10;
constexpr int MIN_WINDOW_SIZE = 2;
constexpr int MAX_WINDOW_SIZE = 8;
constexpr double MIN_WEIGHT = 0.5;
constexpr double MAX_WEIGHT = 12;
// A move of accuracy 0 counts as this in the harmonic mean: it still drags the
// mean far down, but one move alone cannot make the whole game worth nothing.
constexpr double HARMONIC_FLOOR = 1;

bool isMate(int value) { return std::abs(value) > MATE_BOUND; }
bool isMateFor(int value) { return value > MATE_BOUND; }
bool isMateAgainst(int value) { return value < -MATE_BOUND; }

// The mark of a mate let in or let go, from the mover's score on the other
// side of it: the less the mover had to lose, the more the mate cost.
MoveJudgement judgementOfMateTurn(int otherValue) {
  if (otherValue > -MATE_BLUNDER_MARGIN) return MoveJudgement::Blunder;
  if (otherValue > -MATE_MISTAKE_MARGIN) return MoveJudgement::Mistake;
  return MoveJudgement::Inaccuracy;
}

double mean(const double* first, const double* last) {
  double sum = 0;
  for (const double* w = first; w != last; ++w) sum += *w;
  return sum / double(last - first);
}

// Population deviation: the window is the whole set of positions it weighs.
double standardDeviation(const double* first, const double* last) {
  const double average = mean(first, last);
  double squares = 0;
  for (const double* w = first; w != last; ++w) squares += (*w - average) * (*w - average);
  return std::sqrt(squares / double(last - first));
}

// The side to move at position `index`, which also plays ply `index` (from 0).
int sideToMoveAt(int firstMover, int index) { return index % 2 == 0 ? firstMover : opponent(firstMover); }

double sideWinPercent(double whiteWinPercent, int side) {
  return side == WHITE ? whiteWinPercent : FULL_WIN_PERCENT - whiteWinPercent;
}

} // namespace

double WinningChances(int value) {
  if (isMate(value)) return value > 0 ? 1.0 : -1.0;
  const double centipawns = double(value) * CENTIPAWNS_PER_PAWN / SCORE_UNITS_PER_PAWN;
  return 2.0 / (1.0 + std::exp(-CHANCES_SLOPE * centipawns)) - 1.0;
}

double WinPercent(int value) { return EVEN_WIN_PERCENT + EVEN_WIN_PERCENT * WinningChances(value); }

int JudgementNag(MoveJudgement judgement) {
  switch (judgement) {
  case MoveJudgement::Inaccuracy: return INACCURACY_NAG;
  case MoveJudgement::Mistake: return MISTAKE_NAG;
  case MoveJudgement::Blunder: return BLUNDER_NAG;
  case MoveJudgement::None: break;
  }
  return 0;
}

const char* JudgementSymbol(MoveJudgement judgement) {
  switch (judgement) {
  case MoveJudgement::Inaccuracy: return "?!";
  case MoveJudgement::Mistake: return "?";
  case MoveJudgement::Blunder: return "??";
  case MoveJudgement::None: break;
  }
  return "";
}

MoveJudgement JudgementOfDrop(double chancesDrop) {
  if (chancesDrop >= BLUNDER_DROP) return MoveJudgement::Blunder;
  if (chancesDrop >= MISTAKE_DROP) return MoveJudgement::Mistake;
  if (chancesDrop >= INACCURACY_DROP) return MoveJudgement::Inaccuracy;
  return MoveJudgement::None;
}

MoveJudgement JudgeMove(const JudgedMove& move) {
  // Known theory and moves without choice say nothing about the player.
  if (move.fromBook || move.forced) return MoveJudgement::None;
  const int before = move.bestValue, after = move.playedValue;
  // Walking into a forced mate weighs by how the mover stood before it.
  if (isMateAgainst(after) && !isMateAgainst(before)) return judgementOfMateTurn(before);
  // Letting one's own forced mate go weighs by how much of the win is left.
  if (isMateFor(before) && !isMateFor(after)) return judgementOfMateTurn(-after);
  // A mate only put off, or hastened, changes nothing of the result.
  if ((isMateAgainst(before) && isMateAgainst(after)) || (isMateFor(before) && isMateFor(after)))
    return MoveJudgement::None;
  return JudgementOfDrop(WinningChances(before) - WinningChances(after));
}

double MoveAccuracy(double winBefore, double winAfter) {
  if (winAfter >= winBefore) return MAX_ACCURACY;
  const double accuracy = ACCURACY_SCALE * std::exp(-ACCURACY_DECAY * (winBefore - winAfter)) - ACCURACY_OFFSET;
  return std::clamp(accuracy, 0.0, MAX_ACCURACY);
}

std::vector<double> WhiteWinPercentsOf(const std::vector<int>& values, int firstMover) {
  std::vector<double> percents;
  percents.reserve(values.size());
  for (std::size_t position = 0; position < values.size(); ++position)
    percents.push_back(sideWinPercent(WinPercent(values[position]), sideToMoveAt(firstMover, int(position))));
  return percents;
}

int VolatilityWindowSize(int plies) {
  return std::clamp(plies / PLIES_PER_WINDOW_POSITION, MIN_WINDOW_SIZE, MAX_WINDOW_SIZE);
}

std::vector<double> VolatilityWeights(const std::vector<double>& whiteWinPercents) {
  const int plies = int(whiteWinPercents.size()) - 1;
  std::vector<double> weights;
  if (plies <= 0) return weights;
  // Ply i (from 0) leads from position i to i + 1. Its window is the `size`
  // positions ending with the one after it; the first plies, whose window
  // would start before the game, share the opening `size` positions. The
  // window never passes the last position, as size <= plies + 1.
  const int size = VolatilityWindowSize(plies);
  assert(size <= plies + 1);
  weights.reserve(plies);
  for (int ply = 0; ply < plies; ++ply) {
    const double* first = whiteWinPercents.data() + std::max(0, ply + 2 - size);
    weights.push_back(std::clamp(standardDeviation(first, first + size), MIN_WEIGHT, MAX_WEIGHT));
  }
  return weights;
}

SideReview ReviewSide(const ReviewedGame& game, int side) {
  SideReview review;
  for (std::size_t ply = 0; ply < game.judgements.size(); ++ply) {
    if (sideToMoveAt(game.firstMover, int(ply)) != side) continue;
    switch (game.judgements[ply]) {
    case MoveJudgement::Inaccuracy: ++review.inaccuracies; break;
    case MoveJudgement::Mistake: ++review.mistakes; break;
    case MoveJudgement::Blunder: ++review.blunders; break;
    case MoveJudgement::None: break;
    }
  }

  // Moves in sharp stretches weigh more in one mean; the harmonic mean lets a
  // few bad moves pull the figure down however many safe moves surround them.
  const std::vector<double>& white = game.whiteWinPercents;
  const std::vector<double> weights = VolatilityWeights(white);
  double weightedSum = 0, weightSum = 0, reciprocalSum = 0;
  for (std::size_t ply = 0; ply < weights.size(); ++ply) {
    if (sideToMoveAt(game.firstMover, int(ply)) != side) continue;
    const double accuracy = MoveAccuracy(sideWinPercent(white[ply], side), sideWinPercent(white[ply + 1], side));
    weightedSum += accuracy * weights[ply];
    weightSum += weights[ply];
    reciprocalSum += 1.0 / std::max(accuracy, HARMONIC_FLOOR);
    ++review.moves;
  }
  if (review.moves > 0) review.accuracy = (weightedSum / weightSum + review.moves / reciprocalSum) / 2;
  return review;
}

} // namespace tarn
