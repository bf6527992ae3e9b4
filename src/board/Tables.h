#pragma once

// Precomputed masks, attack tables, line tables and Zobrist numbers.
//
// Besides the normal layout (bit i = square i) the occupancy of the board is
// also kept in three rotated layouts in which each file or diagonal occupies
// one byte, so that the pieces on a line can be read as an 8-bit pattern:
//   R90:  index of (row r, file f) = 8 * (7 - f) + r     byte k = file 7 - k
//   A1H8: index = 8 * ((r + f) mod 8) + r                byte k = diagonals r + f = k, k + 8
//   A8H1: index = 8 * ((f - r) mod 8) + r                byte k = diagonals f - r = k, k - 8
// In every rotated byte, bit b stands for row b.
//
// BuildSquareTables() and then BuildAttackTables() must run once before any
// other board or engine code; the tables are read-only afterwards.

#include "board/Types.h"

#include <bit>
#include <cstdint>

namespace tarn {

// Index of the eight per-square bits in SquareBits.
enum SquareBitsLayout : int {
  LAYOUT_NORMAL = 0,
  LAYOUT_A1H8 = 1,
  LAYOUT_A8H1 = 2,
  LAYOUT_R90 = 3,
  CLEAR_OFFSET = 4, // entries 4..7 are the complements of entries 0..3
};

// Position of a square inside its byte of a diagonal layout.
struct DiagonalPlace {
  int byte;    // byte number (layout index / 8)
  int bit;     // bit number (the square's row)
  int ownMask; // the bits of the square's own diagonal within the byte
};
enum DiagonalLayout : int { DIAG_A8H1 = 0, DIAG_A1H8 = 1 };

// Direction indices of the ray lists: diagonals -7, -9, +9, +7, then
// orthogonals -8, +8, +1, -1.
constexpr int DiagonalSteps[4] = {-7, -9, 9, 7};
constexpr int OrthogonalSteps[4] = {-8, 8, 1, -1};
constexpr int KnightSteps[8] = {-15, 15, -17, 17, -6, 6, 10, -10};
constexpr std::uint8_t END_OF_LIST = 255;

// [square]: the square's single bit.
extern Bitboard SquareMask[64];
// [square][layout]: the bit in the normal, A1H8, A8H1 and R90 layouts, then their complements.
extern Bitboard SquareBits[64][8];
// [square][DIAG_A8H1 or DIAG_A1H8]
extern DiagonalPlace DiagonalIndex[64][2];
// [16-bit value]: index of the lowest set bit, 0 for 0.
extern std::uint32_t* LowestBit16;
// [square]: knight and king attack sets.
extern Bitboard KnightAttacks[64];
extern Bitboard KingAttacks[64];
// [square][side]: the squares from which a pawn of that side attacks the square.
extern Bitboard PawnAttackers[64][2];
// [row], [file]
extern Bitboard RowMask[8];
extern Bitboard FileMask[8];
// [square]: the whole diagonal through the square, the square included.
extern Bitboard DiagA1H8Mask[64];
extern Bitboard DiagA8H1Mask[64];
extern Bitboard LightSquares;
extern Bitboard DarkSquares;
// [a][b]: unit step from a toward b along a common line, 0 when none.
extern int Direction[64][64];
// [pattern][i]: nearest set bit below i, above i, and both (bit i ignored).
extern std::uint8_t LowerBlocker[256][8];
extern std::uint8_t UpperBlocker[256][8];
extern std::uint8_t LineBlockers[256][8];
// [pattern][byte k]: the normal-layout squares whose rotated index is 8k + b for each bit b.
extern Bitboard LineSquaresR90[256][8];
extern Bitboard LineSquaresA1H8[256][8];
extern Bitboard LineSquaresA8H1[256][8];
// [square][piece code]
extern Key ZobristTable[64][16];

// [square]: target lists ending with END_OF_LIST.
extern std::uint8_t KingTargets[64][9];
extern std::uint8_t KnightTargets[64][9];
// [square][direction index]: squares along the ray, nearest first, ending with END_OF_LIST.
extern std::uint8_t DiagonalRays[64][4][8];
extern std::uint8_t OrthogonalRays[64][4][8];

// Tables of our own for speed; each gives what walking the rays would give.
// [square][pattern]: squares a slider on the square attacks along the line,
// the pattern being the line's occupancy byte in the line's layout.
extern Bitboard RowAttacks[64][256];
extern Bitboard FileAttacks[64][256];
extern Bitboard DiagA1H8Attacks[64][256];
extern Bitboard DiagA8H1Attacks[64][256];
// [square][direction index 0..7, diagonal steps first]: every square along the ray.
extern Bitboard RayMask[64][8];
// [a][b]: the squares strictly between a and b on their common line, 0 when none.
extern Bitboard BetweenMask[64][64];

void BuildSquareTables();
void BuildAttackTables();
void FreeTables();

// The lowest-numbered square of bb, or NO_SQUARE when bb is empty.
inline int FirstSquare(Bitboard bb) { return bb ? std::countr_zero(bb) : NO_SQUARE; }
// The highest-numbered square of a non-empty set.
inline int LastSquare(Bitboard bb) { return 63 - std::countl_zero(bb); }
inline int PopCount(Bitboard bb) { return std::popcount(bb); }

// Index of a square in the rotated layouts.
constexpr int IndexR90(int square) { return 8 * (7 - fileOf(square)) + rowOf(square); }
constexpr int IndexA1H8(int square) { return 8 * ((rowOf(square) + fileOf(square)) & 7) + rowOf(square); }
constexpr int IndexA8H1(int square) { return 8 * ((fileOf(square) - rowOf(square)) & 7) + rowOf(square); }

} // namespace tarn
