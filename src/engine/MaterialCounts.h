#pragma once

// Reading the packed piece counts of a MaterialRecord (four bits per piece
// type, pawns lowest) and naming the few material sets the evaluation
// recognises.

#include "board/Position.h"

namespace tarn {

// The number of pieces of a type in a record.
constexpr int countOf(const MaterialRecord& record, int type) { return (record.counts / PieceCountUnit[type]) & 0xF; }

// The record's value without its pawns (the king's 2000 included).
constexpr int nonPawnValue(const MaterialRecord& record) {
  return record.value - PieceValue[PAWN] * countOf(record, PAWN);
}

// Packed counts of exact material sets.
constexpr int countsOf(int pawns, int knights, int bishops, int rooks, int queens) {
  return PieceCountUnit[KING] + pawns * PieceCountUnit[PAWN] + knights * PieceCountUnit[KNIGHT] +
         bishops * PieceCountUnit[BISHOP] + rooks * PieceCountUnit[ROOK] + queens * PieceCountUnit[QUEEN];
}
constexpr int BARE_KING = countsOf(0, 0, 0, 0, 0);
constexpr int KING_KNIGHT = countsOf(0, 1, 0, 0, 0);
constexpr int KING_BISHOP = countsOf(0, 0, 1, 0, 0);
constexpr int KING_PAWN = countsOf(1, 0, 0, 0, 0);
constexpr int KING_TWO_KNIGHTS = countsOf(0, 2, 0, 0, 0);
constexpr int KING_BISHOP_KNIGHT = countsOf(0, 1, 1, 0, 0);
constexpr int KING_BISHOP_PAWN = countsOf(1, 0, 1, 0, 0);

// True when the record holds nothing but the king and pawns.
constexpr bool onlyKingAndPawns(const MaterialRecord& record) {
  return (record.counts & ~(PieceCountUnit[KING] * 0xF | PieceCountUnit[PAWN] * 0xF)) == 0;
}

} // namespace tarn
