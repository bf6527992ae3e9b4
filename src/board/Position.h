#pragma once

// The complete state of one chess position: square array, rule state,
// incrementally kept bitboards (three rotated occupancy layouts included),
// material, keys and the history of keys for repetition detection.
// Copies are deep; a Position is used by one thread at a time.

#include "board/Tables.h"
#include "board/Types.h"

#include <cstddef>
#include <vector>

namespace tarn {

// Material of one side.
struct MaterialRecord {
  int value = 0;  // sum of PieceValue, the king included (a full army is 4576)
  int counts = 0; // packed counts: four bits per type, pawns in bits 0..3
  int phase = 0;  // sum of PhaseWeight (a full army is 12)

  bool operator==(const MaterialRecord&) const = default;
};

// checkState values.
enum CheckState : int { IN_CHECK = 0, NOT_IN_CHECK = 1, CHECK_UNKNOWN = 2 };

// Keys reserved up front in every key history: a long game plus the deepest
// search line fit without growing. Longer games grow the buffer outside the
// search (see ReserveKeyHistory).
constexpr std::size_t KEY_HISTORY_RESERVE = 1024;

class Position {
public:
  // The start position.
  Position();

  PieceCode board[64];
  int sideToMove;    // WHITE or BLACK
  int kingSquare[2]; // NO_SQUARE once a king is captured inside the search
  MaterialRecord material[2];
  std::uint8_t pawnsOnFile[8][2]; // [file][side]
  int doubleStepSquare[2];        // the side's pawn that just advanced two squares, or NO_SQUARE
  int castleState[2];
  Key key;
  Key pawnKey;
  int checkState;      // CheckState cache of NotInCheck
  int reversibleCount; // plies since the last pawn move, capture or castling (null moves count)
  // The key of every position reached by a move since the last set-up.
  std::vector<Key> keyHistory;
  // The key of the set-up position itself, which comes before keyHistory's
  // first entry: repetition scans that reach past that entry compare with it.
  Key setupKey;

  // Bitboards, each a pair [black, white].
  Bitboard pawns[2];
  Bitboard knights[2];
  Bitboard bishops[2];
  Bitboard rooks[2];
  Bitboard rooksQueens[2];
  Bitboard bishopsQueens[2];
  Bitboard queens[2];
  Bitboard kings[2];
  Bitboard occupied[2];
  Bitboard occupiedR90[2];
  Bitboard occupiedA1H8[2];
  Bitboard occupiedA8H1[2];

  // Sets up the start position and empties the key history.
  void SetStartPosition();
  // Rebuilds bitboards, material, pawn counts, king squares and keys from
  // `board` and `sideToMove`; the position becomes the set-up one (setupKey)
  // and reversibleCount becomes 0. The caller empties the key history.
  void Recompute();
  Key ComputeKey() const;
  Key ComputePawnKey() const;

  // Makes room for `extraPlies` more keys so that a search of that depth
  // never allocates. Call before handing the position to a search.
  void ReserveKeyHistory(std::size_t extraPlies) { keyHistory.reserve(keyHistory.size() + extraPlies); }

  Bitboard allOccupied() const { return occupied[BLACK] | occupied[WHITE]; }
  Bitboard allOccupiedR90() const { return occupiedR90[BLACK] | occupiedR90[WHITE]; }
  Bitboard allOccupiedA1H8() const { return occupiedA1H8[BLACK] | occupiedA1H8[WHITE]; }
  Bitboard allOccupiedA8H1() const { return occupiedA8H1[BLACK] | occupiedA8H1[WHITE]; }

  // The bitboard of a piece type (PAWN..KING) of a side.
  Bitboard piecesOf(int side, int type) const;

  // Occupancy bytes of the four lines through a square.
  int rowPattern(int square) const { return int(allOccupied() >> (8 * rowOf(square))) & 0xFF; }
  int filePattern(int square) const { return int(allOccupiedR90() >> (8 * (7 - fileOf(square)))) & 0xFF; }
  int a1h8Pattern(int square) const {
    return int(allOccupiedA1H8() >> (8 * DiagonalIndex[square][DIAG_A1H8].byte)) & 0xFF;
  }
  int a8h1Pattern(int square) const {
    return int(allOccupiedA8H1() >> (8 * DiagonalIndex[square][DIAG_A8H1].byte)) & 0xFF;
  }

  // Squares a rook or bishop on the square would attack in this position.
  Bitboard rookAttacks(int square) const {
    return RowAttacks[square][rowPattern(square)] | FileAttacks[square][filePattern(square)];
  }
  Bitboard bishopAttacks(int square) const {
    return DiagA1H8Attacks[square][a1h8Pattern(square)] | DiagA8H1Attacks[square][a8h1Pattern(square)];
  }

  // Adds or removes a square in the four occupancy layouts of a side.
  void addOccupancy(int side, int square) {
    occupied[side] |= SquareBits[square][LAYOUT_NORMAL];
    occupiedA1H8[side] |= SquareBits[square][LAYOUT_A1H8];
    occupiedA8H1[side] |= SquareBits[square][LAYOUT_A8H1];
    occupiedR90[side] |= SquareBits[square][LAYOUT_R90];
  }
  void removeOccupancy(int side, int square) {
    occupied[side] &= SquareBits[square][CLEAR_OFFSET + LAYOUT_NORMAL];
    occupiedA1H8[side] &= SquareBits[square][CLEAR_OFFSET + LAYOUT_A1H8];
    occupiedA8H1[side] &= SquareBits[square][CLEAR_OFFSET + LAYOUT_A8H1];
    occupiedR90[side] &= SquareBits[square][CLEAR_OFFSET + LAYOUT_R90];
  }
  // Toggles a square in the bitboards of a piece type (not the occupancy).
  void togglePiece(int side, int type, Bitboard bit);
};

// The piece codes of the start position, a8 first.
extern const PieceCode StartBoard[64];

} // namespace tarn
