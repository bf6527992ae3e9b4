#include "board/Perft.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"

namespace tarn {

std::uint64_t Perft(Position& position, int depth) {
  if (depth <= 0) return 1;
  // The last ply is counted, not made.
  if (depth == 1) return std::uint64_t(CountLegalMoves(position));
  MoveGenerator generator(position, 0);
  Move list[MAX_MOVES];
  const int count = GenerateMoves(generator, list, false);
  const int mover = position.sideToMove;
  std::uint64_t nodes = 0;
  for (int i = 0; i < count; ++i) {
    const UndoInfo undo = SaveUndo(position);
    MakeMove(position, list[i]);
    if (!IsAttacked(position, position.kingSquare[mover], position.sideToMove)) nodes += Perft(position, depth - 1);
    UnmakeMove(position, list[i], undo);
  }
  return nodes;
}

std::vector<PerftDivision> PerftDivide(Position& position, int depth) {
  std::vector<PerftDivision> result;
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(position, legal);
  for (int i = 0; i < count; ++i) {
    const UndoInfo undo = SaveUndo(position);
    MakeMove(position, legal[i]);
    result.push_back({legal[i], Perft(position, depth - 1)});
    UnmakeMove(position, legal[i], undo);
  }
  return result;
}

} // namespace tarn
