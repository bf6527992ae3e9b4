#include "board/MoveOrdering.h"

#include <algorithm>

namespace tarn {

namespace {
constexpr int HASH_MOVE_KEY = 10000;
constexpr int KILLER_KEY = -40;
// A capture whose key is below this stays behind the front moves.
constexpr int LOSING_CAPTURE_KEY = -10;
} // namespace

void MoveOrdering::ResetKillers() {
  for (auto& ply : killers) ply[0] = ply[1] = NO_MOVE;
}

void MoveOrdering::ClearHistory() { std::fill(&history[0][0][0], &history[0][0][0] + 2 * 64 * 64, 0u); }

void MoveOrdering::StoreKiller(const Position&, const Move& move, int ply) {
  if (killerSlots > 1) killers[ply][1] = killers[ply][0];
  if (killerSlots > 0) killers[ply][0] = move;
}

void MoveOrdering::BumpHistory(const Position& position, const Move& move) {
  if (useHistory) ++history[position.sideToMove][move.from][move.to];
}

int MoveOrdering::OrderMoves(const Position& position, Move* list, int n, int ply, const Move& hashMove) const {
  int keys[MAX_MOVES];
  int front = 0;
  for (int i = 0; i < n; ++i) {
    const Move move = list[i];
    const int victim = pieceType(position.board[move.to]);
    int key;
    bool toFront;
    if (SameMove(move, hashMove)) {
      key = HASH_MOVE_KEY;
      toFront = true;
    } else if (victim != EMPTY) {
      // A cheaper piece taking a dearer one wins at least the difference, but
      // a knight taking a bishop is close enough to need the exchange.
      const int moverValue = PieceValue[move.moved];
      const int victimValue = PieceValue[victim];
      if (victimValue > moverValue && !(victim == BISHOP && move.moved == KNIGHT))
        key = move.isPromotion() ? StaticExchange(position, move) : victimValue - moverValue;
      else
        key = StaticExchange(position, move);
      toFront = key >= LOSING_CAPTURE_KEY;
    } else if (!move.isPromotion()) {
      key = KILLER_KEY;
      toFront = isKiller(move, ply);
    } else {
      key = PieceValue[move.promotion] - PieceValue[PAWN];
      toFront = key >= 1;
    }
    if (toFront) {
      std::swap(list[i], list[front]);
      keys[front++] = key;
    }
  }
  if (front >= 2) SortMoves(list, keys, front);
  return front;
}

void MoveOrdering::SortByHistory(const Position& position, Move* list, int start, int n) const {
  if (!useHistory || start >= n) return;
  int keys[MAX_MOVES];
  const auto& table = history[position.sideToMove];
  // Counters far beyond the int range cannot occur in one search; clamp anyway.
  for (int i = start; i < n; ++i)
    keys[i - start] = int(std::min<std::uint32_t>(table[list[i].from][list[i].to], 0x7FFFFFFF));
  SortMoves(list + start, keys, n - start);
}

} // namespace tarn
