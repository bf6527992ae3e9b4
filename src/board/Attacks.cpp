/*
 * Answers attack, check and pin questions by masking table entries for a square with the
 * position's bitboards. Rooks, bishops and queens are looked up by the occupancy pattern of their
 * line, so blockers are already accounted for. NotInCheck and IsPinnedMove build on IsAttacked,
 * and IsPinnedMove then asks FindPin for the pin line. The board tables must have been built
 * first.
 */
#include "board/Attacks.h"

#include <cstdlib>

namespace tarn {

int IsAttacked(const Position& p, int s, int by) {
  if (s == NO_SQUARE) return 0;
  // The cheap leapers first; the sliders' line look-ups only when a slider is on the line.
  if (PawnAttackers[s][by] & p.pawns[by]) return 1;
  if (KnightAttacks[s] & p.knights[by]) return 1;
  if (KingAttacks[s] & p.kings[by]) return 1;
  const Bitboard straight = p.rooksQueens[by];
  // The plain line mask is a cheap filter: the pattern look-up, which stops at blockers, runs only
  // when a rook or queen stands somewhere on the row.
  if ((RowMask[rowOf(s)] & straight) && (RowAttacks[s][p.rowPattern(s)] & straight)) return 1;
  if ((FileMask[fileOf(s)] & straight) && (FileAttacks[s][p.filePattern(s)] & straight)) return 1;
  const Bitboard diagonal = p.bishopsQueens[by];
  if ((DiagA1H8Mask[s] & diagonal) && (DiagA1H8Attacks[s][p.a1h8Pattern(s)] & diagonal)) return 1;
  if ((DiagA8H1Mask[s] & diagonal) && (DiagA8H1Attacks[s][p.a8h1Pattern(s)] & diagonal)) return 1;
  return 0;
}

Bitboard Attackers(const Position& p, int s, int side) {
  Bitboard result = (PawnAttackers[s][side] & p.pawns[side]) | (KingAttacks[s] & p.kings[side]) |
                    (KnightAttacks[s] & p.knights[side]);
  if (p.rooksQueens[side]) result |= p.rookAttacks(s) & p.rooksQueens[side];
  if (p.bishopsQueens[side]) result |= p.bishopAttacks(s) & p.bishopsQueens[side];
  return result;
}

int NotInCheck(Position& p) {
  if (p.checkState != CHECK_UNKNOWN) return p.checkState;
  // IsAttacked gives 1 for check, so the cached answer is 1 when not in check and 0 when in check.
  // Making a move resets it to CHECK_UNKNOWN.
  p.checkState = 1 - IsAttacked(p, p.kingSquare[p.sideToMove], opponent(p.sideToMove));
  return p.checkState;
}

Bitboard PawnAttackersOf(const Position& p, int square, int side) {
  return PawnAttackers[square][side] & p.pawns[side];
}

Bitboard PawnAttackSet(const Position& p, int side) {
  const Bitboard pawns = p.pawns[side];
  // Without these masks a shift would wrap round the edge: a black pawn on h7 (15) shifted by 9
  // would land on a5 (24).
  const Bitboard notAFile = ~FileMask[0], notHFile = ~FileMask[7];
  if (side == BLACK) return ((pawns & notHFile) << 9) | ((pawns & notAFile) << 7);
  return ((pawns & notAFile) >> 9) | ((pawns & notHFile) >> 7);
}

int SquaresBetween(int a, int b, int* out) {
  const int step = Direction[a][b];
  if (step == 0) return 0;
  int n = 0;
  for (int s = a + step; s != b; s += step) out[n++] = s;
  return n;
}

int PathClear(const Position& p, int a, int b) {
  if (Direction[a][b] == 0) return 0;
  return (BetweenMask[a][b] & p.allOccupied()) == 0 ? 1 : 0;
}

PinInfo FindPin(const Position& p, int s) {
  PinInfo pin;
  const int code = p.board[s];
  if (code == 0 || pieceType(code) == KING) return pin;
  const int side = pieceSide(code);
  const int king = p.kingSquare[side];
  if (king == NO_SQUARE) return pin;

  const int towardKing = Direction[s][king];
  if (towardKing == 0) return pin;
  const bool straight = towardKing == 1 || towardKing == -1 || towardKing == 8 || towardKing == -8;
  // Every square between the piece and its king must be empty.
  if (BetweenMask[s][king] & p.allOccupied()) return pin;

  // Walk away from the king to the first piece beyond.
  const int away = -towardKing;
  const std::uint8_t* ray = nullptr;
  for (int d = 0; d < 4; ++d) {
    if (straight && OrthogonalSteps[d] == away) ray = OrthogonalRays[s][d];
    if (!straight && DiagonalSteps[d] == away) ray = DiagonalRays[s][d];
  }
  // The first piece beyond decides: an enemy queen, or an enemy rook or bishop that fits the line,
  // pins; anything else shields the king.
  for (; *ray != END_OF_LIST; ++ray) {
    const int pinnerCode = p.board[*ray];
    if (pinnerCode == 0) continue;
    const int type = pieceType(pinnerCode);
    if (pieceSide(pinnerCode) != side && (type == QUEEN || type == (straight ? ROOK : BISHOP))) {
      pin.pinned = true;
      pin.pinnerCode = pinnerCode;
      pin.pinnerSquare = *ray;
      pin.direction = away;
    }
    break;
  }
  return pin;
}

int IsPinnedMove(const Position& p, int from, int to) {
  const int code = p.board[from];
  if (code == 0) return 0;
  // A pinned piece is always attacked by its pinner.
  if (!IsAttacked(p, from, opponent(pieceSide(code)))) return 0;
  const PinInfo pin = FindPin(p, from);
  if (!pin.pinned) return 0;
  switch (pin.direction) {
  case 1:
  case -1: return rowOf(to) != rowOf(from);
  case 8:
  case -8: return fileOf(to) != fileOf(from);
  // Squares on this diagonal differ by multiples of 7. A piece pinned diagonally stands between
  // king and pinner, so it is not on an edge, and a move along its row spans at most 6.
  case 7:
  case -7: return std::abs(from - to) % 7 != 0;
  // With a bishop on d2 (51), its king on e1 (60) and the pinner on b4 (33), d2 to c3 (42) differs
  // by 9 and stays on the line; d2 to e3 (44) differs by 7 and leaves it.
  default: return std::abs(from - to) % 9 != 0;
  }
}

} // namespace tarn
