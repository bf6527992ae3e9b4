#pragma once

// The evaluation and the draw rules as one searcher calls them: it holds the
// searcher's SearchContext (the root's material and side, and the evaluator
// with its caches) and gives the move ordering the calls it needs.

#include "board/Move.h"
#include "board/Position.h"
#include "engine/DrawRules.h"
#include "engine/Evaluation.h"
#include "engine/SearchContext.h"

namespace tarn {

class SearchEvaluator {
public:
  // Records the root of a new search and runs the evaluation's per-search set-up.
  void prepareSearch(const Position& root) { context.prepare(root); }

  int evaluate(const Position& position, int lo, int hi) { return context.evaluator.evaluate(position, lo, hi); }
  int materialBalance(const Position& position, int side) { return tarn::materialBalance(position, side); }
  int materialBalanceAfter(const Position& position, const Move& move) {
    return tarn::materialBalanceAfter(position, move);
  }
  void prepareEvaluation(const Position& position) { context.evaluator.prepareEvaluation(position); }
  int staticScore(const Position& position) { return context.evaluator.staticScore(position); }

  bool isRuleDraw(const Position& position, int ply, int& repetitions) {
    return tarn::isRuleDraw(position, ply, repetitions);
  }
  bool isInsufficientMaterial(const Position& position) { return tarn::isInsufficientMaterial(position); }
  int drawScore(const Position& position) { return tarn::drawScore(context, position); }
  int horizonScore(const Position& position, int ply) { return tarn::horizonScore(context, position, ply); }

private:
  SearchContext context;
};

} // namespace tarn
