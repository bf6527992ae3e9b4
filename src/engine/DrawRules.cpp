#include "engine/DrawRules.h"

#include "engine/Endgame.h"
#include "engine/EvaluationTables.h"
#include "engine/MaterialCounts.h"

#include <algorithm>
#include <cstdlib>

namespace tarn {

namespace {

constexpr int FIFTY_MOVES = 100; // plies
// A side with this much or less, and no pawns, cannot win: any draw is welcome.
constexpr int NO_WINNING_MATERIAL = 2320;
constexpr int KING_AND_MINOR = 2216;

// The contempt of the side to move: the side that started the search avoids
// draws while much material is on the board; its opponent is taken to like them.
int contempt(const SearchContext& context, const Position& position) {
  int c = 0;
  if (context.root_material > 6000)
    c = -25;
  else if (context.root_material > 4800)
    c = (4800 - context.root_material) * 25 / 1200;
  return position.sideToMove == context.root_side ? c : -c;
}

bool fiftyMovesOrDeadPosition(const Position& position) {
  return position.reversibleCount >= FIFTY_MOVES || isInsufficientMaterial(position) || isRecognizedDraw(position);
}

} // namespace

bool isRepetitionDraw(const Position& position, int ply, int& repetitions) {
  repetitions = 0;
  const auto& history = position.keyHistory;
  // history[last] is the position itself and d plies earlier is history[last - d];
  // the set-up position, size plies back, is not in the history. Positions
  // before the last irreversible move (reversibleCount back) cannot recur.
  const int size = int(history.size());
  const int reach = std::min(position.reversibleCount, size);
  for (int d = 2; d <= reach; d += 2) {
    const Key earlier = d < size ? history[size - 1 - d] : position.setupKey;
    if (earlier != position.key) continue;
    ++repetitions;
    if (repetitions == 2) return true;
    if (d < ply) return true;
  }
  return false;
}

bool isRuleDraw(const Position& position, int ply, int& repetitions) {
  if (isRepetitionDraw(position, ply, repetitions)) return true;
  return fiftyMovesOrDeadPosition(position);
}

bool isInsufficientMaterial(const Position& position) {
  const MaterialRecord& white = position.material[WHITE];
  const MaterialRecord& black = position.material[BLACK];
  if (countOf(white, PAWN) || countOf(black, PAWN)) return false;
  if (white.value > KING_AND_MINOR || black.value > KING_AND_MINOR) return false;
  if (white.counts == BARE_KING || black.counts == BARE_KING) return true;
  if (countOf(white, KNIGHT) || countOf(black, KNIGHT)) return false;
  // One bishop each: drawn when they share a square colour.
  const Bitboard bishops = position.bishops[WHITE] | position.bishops[BLACK];
  return !(bishops & LightSquares) || !(bishops & DarkSquares);
}

int drawScore(const SearchContext& context, const Position& position) {
  const int c = contempt(context, position);
  const int side = position.sideToMove;
  const int m = materialBalance(position, side);
  const MaterialRecord& own = position.material[side];
  if (std::abs(m) < 128 || (countOf(own, PAWN) == 0 && own.value <= NO_WINNING_MATERIAL)) return c;
  return m >= 128 ? c - (m - 128) / 8 : c - (m + 128) / 8;
}

int horizonScore(SearchContext& context, const Position& position, int ply) {
  int repetitions = 0;
  if (isRepetitionDraw(position, ply, repetitions) || fiftyMovesOrDeadPosition(position))
    return drawScore(context, position);
  return materialBalance(position, position.sideToMove) +
         context.evaluator.evaluate(position, -FULL_WINDOW, FULL_WINDOW);
}

} // namespace tarn
