/*
 * Scores a capture by playing out the exchange on its target square without touching the position.
 * StaticExchange gathers both sides' attackers of the square and lets them capture in turn, each
 * time with a piece from LeastValuableAttackers, while AddXray puts a slider into its side's set
 * once the piece in front of it has left. The running balances are then folded from the back to
 * find where each side would stop.
 */
#include "board/StaticExchange.h"

#include "board/Attacks.h"

#include <algorithm>

namespace tarn {

namespace {

// Ray index (into RayMask) of a unit step.
int rayIndex(int step) {
  // Same order as DiagonalSteps followed by OrthogonalSteps, which BuildAttackTables uses to fill
  // RayMask.
  switch (step) {
  case -7: return 0;
  case -9: return 1;
  case 9: return 2;
  case 7: return 3;
  case -8: return 4;
  case 8: return 5;
  case 1: return 6;
  default: return 7; // -1
  }
}

// Every capture adds one balance and removes one piece from a side's set, so
// an exchange never has more balances than pieces on the board plus one.
constexpr int MAX_BALANCES = 40;

} // namespace

Bitboard LeastValuableAttackers(const Position& p, Bitboard set, int side) {
  for (const Bitboard pieces : {p.pawns[side], p.knights[side], p.bishops[side], p.rooks[side], p.queens[side]})
    if (set & pieces) return set & pieces;
  return set & p.kings[side];
}

void AddXray(const Position& p, Bitboard& set, int square, int target, int side) {
  const int toward = Direction[square][target];
  if (toward == 0) return;
  const int away = -toward;
  const Bitboard beyond = RayMask[square][rayIndex(away)] & p.allOccupied();
  if (!beyond) return;
  // A negative step leads to lower squares, so the nearest piece behind is then the
  // highest-numbered one.
  const int behind = away < 0 ? LastSquare(beyond) : FirstSquare(beyond);
  const bool straight = away == 1 || away == -1 || away == 8 || away == -8;
  const Bitboard sliders = straight ? p.rooksQueens[side] : p.bishopsQueens[side];
  if (sliders & SquareMask[behind]) set |= SquareMask[behind];
}

int StaticExchange(const Position& p, const Move& move) {
  const int side = pieceSide(p.board[move.from]), other = opponent(side);
  const int target = move.kind == MOVE_EN_PASSANT ? p.doubleStepSquare[other] : move.to;
  int victim = pieceType(p.board[target]);

  Bitboard defenders = Attackers(p, target, other);
  if (!defenders) {
    // A quiet promotion to a queen has an EMPTY victim and gives 576 + 0 - 64 = 512.
    if (move.kind == MOVE_PROMOTION) return PieceValue[move.promotion] + PieceValue[victim] - PieceValue[PAWN];
    return PieceValue[victim];
  }
  Bitboard attackers = Attackers(p, target, side) & ~SquareMask[move.from];
  if (pieceType(p.board[move.from]) != KNIGHT) AddXray(p, attackers, move.from, target, side);

  int balances[MAX_BALANCES];
  int count = 0, balance = 0, capturing = side, square = move.from;
  for (int captures = 0;; ++captures) {
    const int capturer = pieceType(p.board[square]);
    int gain = PieceValue[victim];
    int nextVictim = capturer;
    if (capturer == PAWN && rowOf(target) == lastRow(capturing)) {
      if (captures == 0) {
        gain += PieceValue[move.promotion] - PieceValue[PAWN];
        nextVictim = move.promotion;
      } else {
        gain += PieceValue[QUEEN] - PieceValue[PAWN];
        nextVictim = QUEEN;
      }
    }
    balance += capturing == side ? gain : -gain;
    balances[count++] = balance;
    victim = nextVictim;
    capturing = opponent(capturing);

    Bitboard& set = capturing == side ? attackers : defenders;
    if (!set || count == MAX_BALANCES) break;
    square = FirstSquare(LeastValuableAttackers(p, set, capturing));
    if (square == NO_SQUARE) break;
    set &= ~SquareMask[square];
    AddXray(p, set, square, target, capturing);
  }

  // Fold back: each side may stop instead of continuing the exchange.
  if (count > 1 && count % 2 == 0) {
    // The last capture is the opponent's and goes unanswered, so it can only gain for him and
    // replaces the balance before it.
    balances[count - 2] = balances[count - 1];
    --count;
  }
  while (count >= 3) {
    // Queen takes pawn, pawn retakes, rook retakes gives 64, -512, -448: the mover prefers -448 to
    // -512, the opponent prefers -448 to 64, so the result is -448.
    balances[count - 3] = std::min(balances[count - 3], std::max(balances[count - 2], balances[count - 1]));
    count -= 2;
  }
  return balances[0];
}

} // namespace tarn
