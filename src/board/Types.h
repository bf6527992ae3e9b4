#pragma once

// Basic value types of the board: squares, sides, piece codes and bitboards.
//
// Squares run from a8 (0) to h1 (63): square = 8 * (8 - rank) + file. Row 0 is
// rank 8, row 7 is rank 1. Side 0 is Black, side 1 is White, everywhere.

#include <cstdint>

namespace tarn {

using Bitboard = std::uint64_t;
using Key = std::uint64_t;

// A square 0..63, or NO_SQUARE. Stored in plain ints so it can index tables.
constexpr int NO_SQUARE = 127;

constexpr int BLACK = 0;
constexpr int WHITE = 1;

constexpr int opponent(int side) { return side ^ 1; }

// Piece types (bits 0..2 of a piece code). NO_PIECE_TYPE marks "no promotion".
enum PieceType : int { EMPTY = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6, NO_PIECE_TYPE = 7 };

// A piece code: type in bits 0..2, bit 3 set for a white piece; 0 is an empty square.
using PieceCode = std::uint8_t;
constexpr int WHITE_FLAG = 8;

constexpr int pieceType(int code) { return code & 7; }
constexpr int pieceSide(int code) { return (code >> 3) & 1; }
constexpr int makePiece(int side, int type) { return type | (side << 3); }

constexpr int rowOf(int square) { return square >> 3; }
constexpr int fileOf(int square) { return square & 7; }
constexpr int makeSquare(int row, int file) { return row * 8 + file; }
// The chess rank 1..8 of a square.
constexpr int rankOf(int square) { return 8 - rowOf(square); }

// Named squares, a8 = 0 ... h1 = 63.
// clang-format off
enum SquareName : int {
  A8, B8, C8, D8, E8, F8, G8, H8,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A1, B1, C1, D1, E1, F1, G1, H1,
};
// clang-format on

// The row a side's pawns promote on, and the row its pawns start from.
constexpr int lastRow(int side) { return side == WHITE ? 0 : 7; }
constexpr int pawnStartRow(int side) { return side == WHITE ? 6 : 1; }
// One square forward for a side's pawn.
constexpr int pawnForward(int side) { return side == WHITE ? -8 : 8; }

// Castling states, one per side.
enum CastleState : int {
  CASTLE_BOTH = 0,           // nothing has moved
  CASTLE_KINGSIDE_ONLY = 1,  // a rook left (or was captured on) the a-file
  CASTLE_QUEENSIDE_ONLY = 2, // a rook left (or was captured on) the h-file
  CASTLED_KINGSIDE = 3,
  CASTLED_QUEENSIDE = 4,
  CASTLE_NONE = 5, // king moved, both rooks gone, king captured, or set up without rights
};

constexpr bool canCastleKingside(int state) { return state == CASTLE_BOTH || state == CASTLE_KINGSIDE_ONLY; }
constexpr bool canCastleQueenside(int state) { return state == CASTLE_BOTH || state == CASTLE_QUEENSIDE_ONLY; }

// Material units of each piece type (index: type 0..7).
constexpr int PieceValue[8] = {0, 64, 208, 216, 320, 576, 2000, 0};
// Packed count units: four bits per type, pawns lowest.
constexpr int PieceCountUnit[8] = {0, 0x1, 0x10, 0x100, 0x1000, 0x10000, 0x100000, 0};
// Game phase weights of each type (a full army has 12).
constexpr int PhaseWeight[8] = {0, 0, 1, 1, 2, 4, 0, 0};

} // namespace tarn
