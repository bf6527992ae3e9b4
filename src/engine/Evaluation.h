#pragma once

// The evaluation, in 1/64 pawn from the side to move's view, in two halves
// that the search always adds: materialBalance (material with imbalance and
// trading adjustments, cheap) and Evaluator::evaluate (everything positional,
// with early exits against a window). The Evaluator owns the pawn and king
// caches; the search keeps one per search thread.

#include "board/Move.h"
#include "board/Position.h"
#include "engine/KingSafety.h"
#include "engine/PawnStructure.h"

namespace tarn {

// Material score of the position from `side`'s view.
int materialBalance(const Position& position, int side);
// materialBalance for the side to move as if the move's capture and
// promotion had already happened. The position is not changed.
int materialBalanceAfter(const Position& position, const Move& move);

// The positional score split into its main terms, all from White's view.
// Their sum is evaluate's result with the full window, negated for Black to move.
struct EvaluationTerms {
  int pawnStructure = 0;  // structure, and pawn placement outside the endgame
  int passedPawns = 0;    // outside and free passers, passers against pieces, rooks behind, blockades
  int kingSafety = 0;     // shelter, storm, long-diagonal patterns, file attacks (not in the endgame)
  int kingPlacement = 0;  // king rank, corners, enemy pieces near the king (not in the endgame)
  int pieces = 0;         // knights, bishops, rooks, queens, trapped bishops, blocked centre pawns
  int castling = 0;       // castling state (not in the endgame)
  int endgame = 0;        // endgame knowledge and the pawn race (endgame only)
  bool isEndgame = false; // both sides' non-pawn material (king included) at most 2640

  int total() const { return pawnStructure + passedPawns + kingSafety + kingPlacement + pieces + castling + endgame; }
};

// Both sides' non-pawn material (king included) is at most this in the endgame.
constexpr int ENDGAME_MATERIAL = 2640;
// The full window: evaluate returns the exact value.
constexpr int FULL_WINDOW = 10000;

// The evaluation of one search thread with its caches. Not copyable; not
// thread-safe (each thread owns its own).
class Evaluator {
public:
  Evaluator() = default;
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  // Per-search set-up: allocates and clears the caches on the first call and
  // records the side to move at the root (the file attack looks at it).
  void prepareEvaluation(const Position& root);
  // Frees the caches. Evaluating still works afterwards, without caching.
  void releaseEvaluation();

  // The positional score for the side to move. (lo, hi) is the lazy window in
  // the same frame as the result (the caller's window minus the material
  // balance); a result outside it may be a bound, one inside it is exact.
  int evaluate(const Position& position, int lo, int hi);
  // The same with the full window, split into terms (White's view).
  EvaluationTerms evaluateTerms(const Position& position);
  // 0 for a drawn ending (repetition, insufficient material, recognised draw),
  // else materialBalance + evaluate with the full window.
  int staticScore(const Position& position);

  // The cached pawn entries and king entry of a position.
  PawnEntries probePawns(const Position& position) { return pawns_.probePawns(position); }
  const KingEntry& probeKing(const Position& position) { return kings_.probeKing(position); }

  int rootSide() const { return root_side_; }

private:
  template <bool Traced> int evaluateWith(const Position& position, int lo, int hi, EvaluationTerms* terms);

  PawnTable pawns_;
  KingTable kings_;
  int root_side_ = WHITE;
};

} // namespace tarn
