#pragma once

// Move generation: all pseudo-legal moves (or the check evasions), the
// captures and promotions of the quiescence search, and the evasions alone.
//
// Outside check the lists are pseudo-legal: make the move and ask
// IsAttacked(kingSquare of the mover, side now to move) to test legality.
// In check the evasions are already legal. Lists are caller-owned arrays of
// at least MAX_MOVES entries.

#include "board/Move.h"
#include "board/Position.h"

namespace tarn {

// Bound to one position for one node.
struct MoveGenerator {
  MoveGenerator(Position& position, int ply) : ply(ply), position(&position) {}
  int ply;                // search ply (0 at the root); rook and bishop promotions are captures only at ply 0
  Position* position;     // the position generated from (NotInCheck may fill its cache)
  int generatedCount = 0; // moves produced by GenerateCaptures with this object
};

// Every pseudo-legal move, or the evasions when in check; with `sorted`, in
// the canonical order the opening book relies on.
int GenerateMoves(MoveGenerator& generator, Move* list, bool sorted);
// Captures and promotions (the evasions when in check).
int GenerateCaptures(MoveGenerator& generator, Move* list);
// The legal answers to a check; with capturesOnly, only the captures of the checker.
int GenerateEvasions(MoveGenerator& generator, Move* list, bool capturesOnly);

// Destination squares of the piece on the square, in generation order; `out` needs room for 28.
int PieceTargets(const Position& position, int square, int* out);
// Capture and promotion moves of the piece on the square; `out` needs room for 28.
int PieceCaptures(const Position& position, int square, Move* out, int ply);
// Squares of the side's pieces that can move to the square (pins ignored, no en passant);
// `out` needs room for 16.
int PiecesReaching(const Position& position, int square, int side, int* out);
// Sorts moves and their keys together, highest key first (a Shell sort whose
// tie order is part of the canonical move order).
void SortMoves(Move* list, int* keys, int count);

// The number of legal moves of the position (for perft's last ply); the same
// count as generating, making and testing every move.
int CountLegalMoves(Position& position);
// The legal moves of the position in generation order (or canonical order when sorted).
int GenerateLegalMoves(Position& position, Move* list, bool sorted = false);

} // namespace tarn
