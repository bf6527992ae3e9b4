#pragma once

// Making and unmaking moves on a Position, incrementally.

#include "board/Move.h"
#include "board/Position.h"

namespace tarn {

// Builds a move from the board: moved and captured types from the squares,
// the kind from the piece and squares. NO_MOVE when from is NO_SQUARE.
Move MoveFromSquares(const Position& position, int from, int to, int promotion);

// Copies the state UnmakeMove needs out of the position.
UndoInfo SaveUndo(const Position& position);

// The full make: every field, both keys, and the key history. A move whose
// from-square is NO_SQUARE is the null move. The move must be pseudo-legal.
void MakeMove(Position& position, const Move& move);
// The make of the quiescence search: as MakeMove except that `key` is only
// toggled for a captured piece (so it does not identify the position until
// the unmake); pawnKey is kept exactly. No null move.
void MakeMoveFast(Position& position, const Move& move);
// Takes back `move`, the last move made on the position.
void UnmakeMove(Position& position, const Move& move, const UndoInfo& undo);

// Castling-state change when a rook of `side` leaves, or is captured on, `square`.
void UpdateCastleState(Position& position, int side, int square);

} // namespace tarn
