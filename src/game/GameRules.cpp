/*
 * Answers questions of play on a given position: whether a move is legal, whether a draw can be
 * claimed, and whether the engine takes a draw offer. The position passed in is not changed.
 */
#include "game/GameRules.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"

#include <algorithm>

namespace tarn {

bool IsLegalMove(const Position& position, int from, int to) {
  if (from < 0 || from > 63 || to < 0 || to > 63 || position.board[from] == 0) return false;
  const int side = pieceSide(position.board[from]);
  const bool promotes = pieceType(position.board[from]) == PAWN && rowOf(to) == lastRow(side);
  // Any promotion piece would do, as the choice does not affect whether the mover's own king is
  // left attacked.
  const Move wanted = MoveFromSquares(position, from, to, promotes ? QUEEN : NO_PIECE_TYPE);

  Position copy = position;
  MoveGenerator generator(copy, 0);
  Move list[MAX_MOVES];
  const int count = GenerateMoves(generator, list, false);
  for (int i = 0; i < count; ++i) {
    if (!SameMove(list[i], wanted)) continue;
    // MakeMove passes the turn, so the mover is noted first; afterwards copy.sideToMove is the
    // opponent.
    const int mover = copy.sideToMove;
    MakeMove(copy, list[i]);
    return !IsAttacked(copy, copy.kingSquare[mover], copy.sideToMove);
  }
  return false;
}

bool isThreefoldRepetition(const Position& position) {
  const auto& keys = position.keyHistory;
  // The position d plies back is keys[size - 1 - d], the set-up one is size
  // plies back; nothing before the last irreversible move can recur.
  const int size = int(keys.size());
  const int reach = std::min(position.reversibleCount, size);
  int repeats = 0;
  // Only even distances have the same side to move. With size and reach 8, keys 5, 3 and 1 are
  // compared, then setupKey; two matches plus the present position make three.
  for (int distance = 2; distance <= reach; distance += 2) {
    const Key earlier = distance < size ? keys[std::size_t(size - 1 - distance)] : position.setupKey;
    if (earlier == position.key && ++repeats == 2) return true;
  }
  return false;
}

// Repetition is tested first and is the claim reported when both apply.
DrawClaim drawClaimIn(const Position& position, int halfMoveClock) {
  if (isThreefoldRepetition(position)) return DrawClaim::Repetition;
  if (halfMoveClock >= FIFTY_MOVE_PLIES) return DrawClaim::FiftyMoves;
  return DrawClaim::None;
}

bool acceptsDrawOffer(int engineScore, int moveNumber, bool judgedDrawn) {
  if (judgedDrawn) return true;
  return moveNumber > DRAW_OFFER_FROM_MOVE && engineScore >= -DRAW_OFFER_MARGIN && engineScore <= DRAW_OFFER_MARGIN;
}

} // namespace tarn
