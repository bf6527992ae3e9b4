/*
 * Derives a position's bitboards, material and keys from its square array. SetStartPosition fills
 * the board and rule state, then calls Recompute, which rebuilds the rest in one pass over the
 * squares and takes the keys last. The full key also depends on `sideToMove`, so that must be set
 * beforehand.
 */
#include "board/Position.h"

#include <algorithm>

namespace tarn {

// clang-format off
const PieceCode StartBoard[64] = {
  4, 2, 3, 5, 6, 3, 2, 4,
  1, 1, 1, 1, 1, 1, 1, 1,
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0,
  9, 9, 9, 9, 9, 9, 9, 9,
  12, 10, 11, 13, 14, 11, 10, 12,
};
// clang-format on

Position::Position() {
  kingSquare[BLACK] = kingSquare[WHITE] = NO_SQUARE;
  SetStartPosition();
}

void Position::SetStartPosition() {
  std::copy(std::begin(StartBoard), std::end(StartBoard), board);
  sideToMove = WHITE;
  castleState[BLACK] = castleState[WHITE] = CASTLE_BOTH;
  doubleStepSquare[BLACK] = doubleStepSquare[WHITE] = NO_SQUARE;
  checkState = CHECK_UNKNOWN;
  Recompute();
  // Clearing keeps the vector's capacity, so a repeated set-up does not allocate here again.
  keyHistory.clear();
  keyHistory.reserve(KEY_HISTORY_RESERVE);
  reversibleCount = 0;
}

Bitboard Position::piecesOf(int side, int type) const {
  switch (type) {
  case PAWN: return pawns[side];
  case KNIGHT: return knights[side];
  case BISHOP: return bishops[side];
  case ROOK: return rooks[side];
  case QUEEN: return queens[side];
  case KING: return kings[side];
  default: return 0;
  }
}

// XOR lets the same call add or remove a piece, so the caller must know whether the bit is set. A
// queen is kept in three boards: her own and both slider unions.
void Position::togglePiece(int side, int type, Bitboard bit) {
  switch (type) {
  case PAWN: pawns[side] ^= bit; break;
  case KNIGHT: knights[side] ^= bit; break;
  case BISHOP:
    bishops[side] ^= bit;
    bishopsQueens[side] ^= bit;
    break;
  case ROOK:
    rooks[side] ^= bit;
    rooksQueens[side] ^= bit;
    break;
  case QUEEN:
    queens[side] ^= bit;
    rooksQueens[side] ^= bit;
    bishopsQueens[side] ^= bit;
    break;
  case KING: kings[side] ^= bit; break;
  default: break;
  }
}

void Position::Recompute() {
  // The loop over the squares accumulates, and togglePiece would clear a bit left over from
  // before, so these start at zero. `kingSquare` is not reset: a side with no king on the board
  // keeps its earlier value.
  for (int side = 0; side < 2; ++side) {
    material[side] = MaterialRecord{};
    pawns[side] = knights[side] = bishops[side] = rooks[side] = 0;
    rooksQueens[side] = bishopsQueens[side] = queens[side] = kings[side] = 0;
    occupied[side] = occupiedR90[side] = occupiedA1H8[side] = occupiedA8H1[side] = 0;
  }
  for (auto& file : pawnsOnFile) file[BLACK] = file[WHITE] = 0;

  for (int s = 0; s < 64; ++s) {
    const int code = board[s];
    if (code == 0) continue;
    const int type = pieceType(code), side = pieceSide(code);
    material[side].value += PieceValue[type];
    material[side].counts += PieceCountUnit[type];
    material[side].phase += PhaseWeight[type];
    addOccupancy(side, s);
    togglePiece(side, type, SquareMask[s]);
    if (type == PAWN) ++pawnsOnFile[fileOf(s)][side];
    if (type == KING) kingSquare[side] = s;
  }
  key = ComputeKey();
  pawnKey = ComputePawnKey();
  setupKey = key;
  reversibleCount = 0;
}

Key Position::ComputeKey() const {
  Key result = 0;
  for (int s = 0; s < 64; ++s)
    if (board[s]) result ^= ZobristTable[s][board[s]];
  // Bit 0 is overwritten with the turn: the same placement gives an odd key with Black to move and
  // an even one with White.
  return sideToMove == BLACK ? result | 1 : result & ~Key(1);
}

Key Position::ComputePawnKey() const {
  Key result = 0;
  for (int s = 0; s < 64; ++s)
    if (pieceType(board[s]) == PAWN) result ^= ZobristTable[s][board[s]];
  return result;
}

} // namespace tarn
