#pragma once

// Attack detection, pins and check. Everything here reads the position only,
// except NotInCheck, which caches its answer in the position's checkState.

#include "board/Position.h"

namespace tarn {

// 1 when a piece of bySide attacks the square; 0 for NO_SQUARE.
int IsAttacked(const Position& position, int square, int bySide);
// Every piece of side that directly attacks the square (no x-rays).
Bitboard Attackers(const Position& position, int square, int side);
// 1 when the side to move is not in check (cached in checkState).
int NotInCheck(Position& position);
// The side's pawns that attack the square.
Bitboard PawnAttackersOf(const Position& position, int square, int side);
// Every square the side's pawns attack.
Bitboard PawnAttackSet(const Position& position, int side);
// Writes the squares strictly between a and b, from a toward b; returns their count
// (0 when the squares share no line or are adjacent). `out` needs room for 6.
int SquaresBetween(int a, int b, int* out);
// 0 when a and b share no line; 1 when every square strictly between them is empty.
int PathClear(const Position& position, int a, int b);

struct PinInfo {
  bool pinned = false;
  int pinnerCode = 0;
  int pinnerSquare = NO_SQUARE;
  int direction = 0; // step from the pinned piece toward the pinner
};
// Whether the piece on the square is pinned against its own king, and by what.
PinInfo FindPin(const Position& position, int square);
// 1 when the piece on from is pinned and to lies off the pin line.
int IsPinnedMove(const Position& position, int from, int to);

} // namespace tarn
