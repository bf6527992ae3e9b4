// The quiescence search: below the full-width search only captures and
// promotions are searched, and every evasion while a sequence of checks is
// young. A node, in order:
//   1. node count; at the ply limit the horizon score
//   2. in check with a young check sequence: no stand pat, every evasion
//   3. otherwise stand pat: the static score is a lower bound
//   4. the selected captures and promotions (or evasions), best first
//   5. mate, or an evasion list without a legal move
//   6. principal variation

#include "engine/Searcher.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"

namespace tarn {

int Searcher::standPatScore(Position& position, int ply, int lo, int hi) {
  int repetitions = 0;
  if (evaluator.isRuleDraw(position, ply, repetitions)) return evaluator.drawScore(position);
  const int material = evaluator.materialBalance(position, position.sideToMove);
  return material + evaluator.evaluate(position, lo - material, hi - material);
}

int Searcher::quiesce(Position& position, int alpha, int beta, int ply, int qdepth) {
  pv_length[ply] = 0;
  countNode();
  ++q_nodes;
  if (ply > sel_depth) sel_depth = ply;
  if (ply >= MAX_PLY - 1) return evaluator.horizonScore(position, ply);

  const int side = position.sideToMove;
  const bool inCheck = !NotInCheck(position);
  in_check_at_ply[ply] = inCheck;

  // A check is answered with every evasion while the checks come from the
  // full-width search or from an unbroken run of checks.
  bool searchEvasions = inCheck;
  for (int k = 2; searchEvasions && k <= 6; k += 2) searchEvasions = qdepth > -k || in_check_at_ply[ply - k];

  if (searchEvasions) {
    alpha = -MATE;
  } else {
    // After an evasion the lazy window could hide a refutation: evaluate exactly.
    const bool afterEvasion = in_check_at_ply[ply - 1];
    const int standPat =
        afterEvasion ? standPatScore(position, ply, -MATE, MATE) : standPatScore(position, ply, alpha, beta);
    if (standPat > alpha) {
      alpha = standPat;
      if (standPat >= beta) return standPat;
    }
  }

  const int entry_alpha = alpha;
  int best = alpha;
  Move* list = move_lists[ply];
  MoveGenerator generator(position, ply);
  const int generated = GenerateCaptures(generator, list);
  moves_generated += std::uint64_t(generated);
  const int count = generated > 0 ? ordering.SelectQuiescenceMoves(evaluator, position, list, generated, alpha) : 0;
  const UndoInfo undo = SaveUndo(position);
  best_move_at_ply[ply] = NO_MOVE;

  int legal = 0;
  for (int i = 0; i < count; ++i) {
    const Move move = list[i];
    if (move.captured == KING) return ILLEGAL;
    move_at_ply[ply] = move;
    MakeMoveFast(position, move);
    const int score = -quiesce(position, -beta, -alpha, ply + 1, qdepth - 1);
    UnmakeMove(position, move, undo);
    if (score == -ILLEGAL) continue;
    ++legal;
    if (score > alpha) {
      best = score;
      if (score >= beta) break;
      alpha = score;
      best_move_at_ply[ply] = move;
      if (score >= MATE - 1 - ply) break;
    }
  }
  if (best >= beta) return best;

  if (legal == 0 && inCheck) {
    if (IsAttacked(position, position.kingSquare[opponent(side)], side))
      best = ILLEGAL;
    else if (generated == 0)
      best = ply - MATE;
    else if (best == -MATE)
      best = standPatScore(position, ply, -MATE, MATE); // every evasion was illegal
    if (alpha < best && best < beta) alpha = best;
  }

  if (alpha != entry_alpha && best < beta) {
    if (best_move_at_ply[ply].isNull())
      pv_length[ply] = 0;
    else
      updatePrincipalVariation(position, ply, best_move_at_ply[ply]);
  }
  return best;
}

} // namespace tarn
