#pragma once

// Static exchange evaluation: the material a move wins or loses when both
// sides keep capturing on its destination with their least valuable piece,
// each free to stop. In PieceValue units, from the mover's view.

#include "board/Move.h"
#include "board/Position.h"

namespace tarn {

// Gain of the move for the side to move; the position is not changed.
int StaticExchange(const Position& position, const Move& move);
// The side's pieces of the cheapest kind present in the set (pawns first);
// the side's king from the set when no other kind is present.
Bitboard LeastValuableAttackers(const Position& position, Bitboard set, int side);
// Adds to the set the slider of `side` that attacks target through square
// once the piece on square has moved to target.
void AddXray(const Position& position, Bitboard& set, int square, int target, int side);

} // namespace tarn
