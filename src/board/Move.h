#pragma once

// The move record passed between every part of the program, and the state a
// caller saves before making a move so that it can be unmade.

#include "board/Types.h"

#include <cstdint>

namespace tarn {

enum MoveKind : std::uint8_t {
  MOVE_NORMAL = 0,
  MOVE_CASTLE_KINGSIDE = 1,
  MOVE_CASTLE_QUEENSIDE = 2,
  MOVE_EN_PASSANT = 3,
  MOVE_PROMOTION = 4, // with or without capture
};

// Eight bytes, copied as a unit:
//   from, to: squares 0..63; from = NO_SQUARE is the null move / no move
//   promotion: piece type promoted to (KNIGHT..QUEEN), NO_PIECE_TYPE otherwise
//   moved: type of the moving piece; captured: type taken (PAWN for en passant), 0 for none
//   kind: MoveKind; reserved6 is always 0; reserved7 is never set or read.
struct Move {
  std::uint8_t from;
  std::uint8_t to;
  std::uint8_t promotion;
  std::uint8_t moved;
  std::uint8_t captured;
  std::uint8_t kind;
  std::uint8_t reserved6;
  std::uint8_t reserved7;

  bool isNull() const { return from == NO_SQUARE; }
  bool isCapture() const { return captured != 0; }
  bool isPromotion() const { return kind == MOVE_PROMOTION; }
};
static_assert(sizeof(Move) == 8);

// Moves are the same move when from, to, promotion and moved agree.
inline bool SameMove(const Move& a, const Move& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion && a.moved == b.moved;
}
inline bool operator==(const Move& a, const Move& b) { return SameMove(a, b); }
// The same move as a text names it: from, to and promotion; the piece moved is not compared.
inline bool SameNamedMove(const Move& a, const Move& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

constexpr Move NO_MOVE = {NO_SQUARE, NO_SQUARE, NO_PIECE_TYPE, 0, 0, 0, 0, 0};

inline Move MakeMoveRecord(int from, int to, int promotion, int moved, int captured, int kind) {
  return Move{std::uint8_t(from),
              std::uint8_t(to),
              std::uint8_t(promotion),
              std::uint8_t(moved),
              std::uint8_t(captured),
              std::uint8_t(kind),
              0,
              0};
}

// State saved before a make and handed back to UnmakeMove.
struct UndoInfo {
  std::uint32_t keyLow, keyHigh;
  std::uint32_t pawnKeyLow, pawnKeyHigh;
  std::int32_t reversibleCount;
  std::int32_t castleState[2];
  std::int32_t doubleStepSquare[2];
  std::int32_t checkState;
};

// Capacity of every move list. A side has at most 16 pieces; no piece has
// more than 27 destinations (a queen) or 12 moves (a pawn's three targets
// times four promotions), the king 8 plus 2 castlings: 15 * 27 + 10 = 415 is
// a hard bound on any generator's output, so lists of this size never overflow.
constexpr int MAX_MOVES = 512;

} // namespace tarn
