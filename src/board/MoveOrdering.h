#pragma once

// The order in which the search looks at moves: killer moves and history
// counters, the ordering of an ordinary node, the history sort of the rest,
// the selection of quiescence moves and the scoring of root moves.
//
// Every ordering ranks moves by an integer key in PieceValue units (pawn 64)
// and sorts with SortMoves, highest key first. The killers and the history
// belong to one searcher (each searcher has its own MoveOrdering), and only
// its search thread touches them.
//
// The quiescence and root orderings need the evaluation, which lives above
// the board; they take it as a template parameter providing
//   int materialBalance(const Position&, int side)
//   int materialBalanceAfter(Position&, const Move&)
//   int evaluate(Position&, int lo, int hi)
//   void prepareEvaluation(const Position&)

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/Move.h"
#include "board/MoveGeneration.h"
#include "board/Position.h"
#include "board/StaticExchange.h"

#include <cstdint>

namespace tarn {

// Plies a search can reach; per-ply tables have this many rows.
constexpr int MAX_PLY = 40;
// The key of a root move that leaves the mover's king in check.
constexpr int ILLEGAL_ROOT_MOVE = -10000;

class MoveOrdering {
public:
  // [ply][slot]: slot 0 is the most recent killer.
  Move killers[MAX_PLY][2];
  // [side][from][to]
  std::uint32_t history[2][64][64];
  // Killer slots used per ply: 0, 1, or 2 and more. Set from the tuning switches.
  int killerSlots = 2;
  // Whether history counts are kept and used.
  bool useHistory = true;

  MoveOrdering() {
    ResetKillers();
    ClearHistory();
  }

  void ResetKillers();
  void ClearHistory();
  // Remembers a quiet move that caused a cutoff at the ply.
  void StoreKiller(const Position& position, const Move& move, int ply);
  void BumpHistory(const Position& position, const Move& move);

  // Brings the hash move, the good captures, the promotions and the killers
  // to the front in key order; the rest keeps its place. Returns how many
  // moves are in front.
  int OrderMoves(const Position& position, Move* list, int n, int ply, const Move& hashMove) const;
  // Sorts list[start..n-1] by history counts (nothing when history is off).
  void SortByHistory(const Position& position, Move* list, int start, int n) const;

  // Orders the quiescence moves and returns how many of the first ones are
  // worth searching (all of them in check).
  template <class Evaluator>
  int SelectQuiescenceMoves(Evaluator& evaluator, Position& position, Move* list, int n, int alpha) const;
  // The ordering score of one root move; ILLEGAL_ROOT_MOVE when it leaves the king in check.
  template <class Evaluator> int ScoreRootMove(Evaluator& evaluator, Position& position, const Move& move) const;
  // Scores and sorts the root moves (the illegal ones last) and returns the
  // number of legal ones. easyFlag says the best beats every other legal move by 100 or more.
  template <class Evaluator>
  int OrderRootMoves(Evaluator& evaluator, Position& position, Move* list, int n, const Move& preferredMove,
                     int& easyFlag) const;

private:
  bool isKiller(const Move& move, int ply) const {
    return (move.from == killers[ply][0].from && move.to == killers[ply][0].to) ||
           (move.from == killers[ply][1].from && move.to == killers[ply][1].to);
  }
};

// Quiescence keys of the moves pushed behind the searched ones.
constexpr int QUIESCENCE_PRUNED_KEY = -2000;

template <class Evaluator>
int MoveOrdering::SelectQuiescenceMoves(Evaluator& evaluator, Position& position, Move* list, int n, int alpha) const {
  int keys[MAX_MOVES];
  int pruned = 0;
  for (int i = 0; i < n; ++i) {
    const Move& move = list[i];
    int key;
    if (move.captured != 0) {
      if (move.captured == KING) {
        list[0] = move;
        return 1;
      }
      const int moverValue = move.moved == KING ? PieceValue[PAWN] : PieceValue[move.moved];
      const int gain = PieceValue[move.captured] - moverValue;
      if (evaluator.materialBalanceAfter(position, move) + 120 < alpha) {
        key = gain + QUIESCENCE_PRUNED_KEY + move.captured;
        ++pruned;
      } else if (gain > -10) {
        key = gain + move.captured;
      } else {
        const int exchange = StaticExchange(position, move);
        if (exchange <= -10) {
          key = exchange - 1000 + move.captured;
          ++pruned;
        } else {
          key = exchange + move.captured;
        }
      }
    } else if (move.isPromotion()) {
      key = PieceValue[move.promotion] - PieceValue[PAWN];
      if (evaluator.materialBalance(position, position.sideToMove) + key + 154 < alpha) {
        key += QUIESCENCE_PRUNED_KEY;
        ++pruned;
      }
    } else {
      key = QUIESCENCE_PRUNED_KEY; // a quiet evasion
      ++pruned;
    }
    keys[i] = key;
  }
  SortMoves(list, keys, n);
  return NotInCheck(position) ? n - pruned : n;
}

template <class Evaluator>
int MoveOrdering::ScoreRootMove(Evaluator& evaluator, Position& position, const Move& move) const {
  const int mover = position.sideToMove;
  int gain = 0;
  const int victim = pieceType(position.board[move.to]);
  if (victim != EMPTY) {
    if (IsAttacked(position, move.to, opponent(mover))) {
      if (move.isPromotion())
        gain = PieceValue[move.promotion] - PieceValue[PAWN];
      else if (move.kind != MOVE_NORMAL)
        gain = 32;
      else {
        const int exchange = StaticExchange(position, move);
        gain = exchange >= 1 ? exchange : exchange / 16 + 10;
      }
    } else {
      gain = PieceValue[victim];
    }
  }
  if (SameMove(move, killers[0][0]) || SameMove(move, killers[0][1])) gain += 30;

  NotInCheck(position);
  const UndoInfo undo = SaveUndo(position);
  MakeMove(position, move);
  int score;
  if (IsAttacked(position, position.kingSquare[mover], position.sideToMove)) {
    score = ILLEGAL_ROOT_MOVE;
  } else {
    score = gain - evaluator.evaluate(position, -10000, 10000);
    if (!NotInCheck(position)) score += 25;
  }
  UnmakeMove(position, move, undo);
  return score;
}

template <class Evaluator>
int MoveOrdering::OrderRootMoves(Evaluator& evaluator, Position& position, Move* list, int n, const Move& preferredMove,
                                 int& easyFlag) const {
  evaluator.prepareEvaluation(position);
  int keys[MAX_MOVES];
  for (int i = 0; i < n; ++i)
    keys[i] = SameMove(list[i], preferredMove) ? 10000 : ScoreRootMove(evaluator, position, list[i]);
  SortMoves(list, keys, n);
  easyFlag = 1;
  int legal = n;
  for (int i = n - 1; i >= 0; --i) {
    if (keys[i] == ILLEGAL_ROOT_MOVE)
      --legal;
    else if (i >= 1 && keys[i] > keys[0] - 100)
      easyFlag = 0;
  }
  return legal;
}

} // namespace tarn
