/*
 * Scores positions by material alone and decides draws by repetition, by the reversible-move count
 * and by insufficient material. prepareSearch must run on the root first, because drawScore reads
 * the root's side and material from it. Scores are from the view of the side to move, and
 * horizonScore applies the draw rules before it counts material.
 */
#include "engine/SearchEvaluator.h"

#include <cstdlib>

// Material-only stand-in until the positional evaluation is merged.

namespace tarn {

namespace {
constexpr int NON_PAWN_MATERIAL_LIMIT = 2216;
}

void SearchEvaluator::prepareSearch(const Position& root) {
  root_side = root.sideToMove;
  root_material = root.material[WHITE].value + root.material[BLACK].value;
}

int SearchEvaluator::evaluate(Position&, int, int) { return 0; }

int SearchEvaluator::materialBalance(const Position& position, int side) {
  return position.material[side].value - position.material[opponent(side)].value;
}

int SearchEvaluator::materialBalanceAfter(Position& position, const Move& move) {
  // Expects the position before the move is made, so the mover is still sideToMove.
  int balance = materialBalance(position, position.sideToMove) + PieceValue[move.captured];
  if (move.isPromotion()) balance += PieceValue[move.promotion] - PieceValue[PAWN];
  return balance;
}

void SearchEvaluator::prepareEvaluation(const Position&) {}

int SearchEvaluator::staticScore(Position& position) {
  return materialBalance(position, position.sideToMove) + evaluate(position, -10000, 10000);
}

bool SearchEvaluator::isRuleDraw(const Position& position, int ply, int& repetitions) {
  // The last key of the history is the position itself; d plies back is size - 1 - d.
  repetitions = 0;
  const auto& history = position.keyHistory;
  const int last = int(history.size()) - 1;
  // Steps by two because only positions with the same side to move can match.
  for (int d = 2; d < position.reversibleCount && d <= last; d += 2) {
    if (history[last - d] != position.key) continue;
    // One earlier occurrence is enough below the root; at or before the root it takes two. At ply
    // 6, a match 4 plies back draws at once, one 8 back only counts.
    if (++repetitions == 2 || d < ply) return true;
  }
  return position.reversibleCount >= 100 || isInsufficientMaterial(position);
}

bool SearchEvaluator::isInsufficientMaterial(const Position& position) {
  const auto& white = position.material[WHITE];
  const auto& black = position.material[BLACK];
  if ((white.counts & 0xF) || (black.counts & 0xF)) return false;
  if (white.value > NON_PAWN_MATERIAL_LIMIT || black.value > NON_PAWN_MATERIAL_LIMIT) return false;
  // Values include the king, so equality means a bare king.
  if (white.value == PieceValue[KING] || black.value == PieceValue[KING]) return true;
  if ((white.counts | black.counts) & 0xF0) return false;
  Bitboard bishops = position.bishops[WHITE] | position.bishops[BLACK];
  return (bishops & LightSquares) == bishops || (bishops & DarkSquares) == bishops;
}

int SearchEvaluator::drawScore(const Position& position) {
  int contempt = 0;
  if (root_material > 6000)
    contempt = -25;
  else if (root_material > 4800)
    contempt = (4800 - root_material) * 25 / 1200;
  // A root of 5400 gives -12 to the root side and +12 to its opponent.
  if (position.sideToMove != root_side) contempt = -contempt;
  const int side = position.sideToMove;
  const int balance = materialBalance(position, side);
  if (std::abs(balance) < 128 || ((position.material[side].counts & 0xF) == 0 && position.material[side].value <= 2320))
    return contempt;
  // The side ahead likes a draw less: a balance of 528 subtracts 50, -528 adds 50.
  return balance >= 128 ? contempt - (balance - 128) / 8 : contempt - (balance + 128) / 8;
}

int SearchEvaluator::horizonScore(Position& position, int ply) {
  int repetitions = 0;
  if (isRuleDraw(position, ply, repetitions)) return drawScore(position);
  return materialBalance(position, position.sideToMove) + evaluate(position, -10000, 10000);
}

} // namespace tarn
