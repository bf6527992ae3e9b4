#pragma once

// What the draw rules and the evaluation need from the search they serve:
// the root's material and side to move, and the evaluator with its caches.
// The searcher owns one SearchContext per search thread and calls prepare()
// on the root position before every search. Repetitions are read from the
// position's own key history, so nothing else is kept here.

#include "board/Position.h"
#include "engine/Evaluation.h"

namespace tarn {

struct SearchContext {
  int root_material = 0; // both sides' material.value at the root, kings included (sets the contempt)
  int root_side = WHITE; // the side to move at the root (the contempt belongs to it)
  Evaluator evaluator;   // used by this search thread only

  // Records the root and runs the evaluator's per-search set-up (which
  // allocates its caches on the first call). Not called during a search.
  void prepare(const Position& root) {
    root_material = root.material[WHITE].value + root.material[BLACK].value;
    root_side = root.sideToMove;
    evaluator.prepareEvaluation(root);
  }
};

} // namespace tarn
