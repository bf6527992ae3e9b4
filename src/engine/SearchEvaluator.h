#pragma once

// The evaluation and the draw rules as the search calls them, for one
// searcher: it knows the root of the current search (the draw score's
// contempt depends on it) and owns the evaluation's caches.

#include "board/Move.h"
#include "board/Position.h"

namespace tarn {

class SearchEvaluator {
public:
  // Records the root of a new search (material and side to move) and runs
  // the evaluation's per-search set-up.
  void prepareSearch(const Position& root);

  // The positional score for the side to move; (lo, hi) is the lazy window.
  int evaluate(Position& position, int lo, int hi);
  int materialBalance(const Position& position, int side);
  // materialBalance of the side to move as if the move's capture and promotion had happened.
  int materialBalanceAfter(Position& position, const Move& move);
  void prepareEvaluation(const Position& position);
  // 0 for a drawn endgame, else material plus evaluation.
  int staticScore(Position& position);

  // Repetition, fifty-move, insufficient-material and recognised-draw test;
  // `repetitions` is how often the position occurred before (0 or 1).
  bool isRuleDraw(const Position& position, int ply, int& repetitions);
  bool isInsufficientMaterial(const Position& position);
  // The score of a drawn position for the side to move (the contempt).
  int drawScore(const Position& position);
  // The score of a node at the search's ply limit.
  int horizonScore(Position& position, int ply);

private:
  int root_material = 0;
  int root_side = WHITE;
};

} // namespace tarn
