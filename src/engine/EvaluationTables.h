#pragma once

// Square geometry of the evaluation: distances, spans in front of and beside
// pawns, the zones around kings and the long diagonals. Everything here is
// computed by the compiler, so it needs no set-up and is read-only.
//
// Conventions: squares a8 = 0 ... h1 = 63; a file index runs 0 (a) to 7 (h);
// a relative rank runs 1 (the side's back rank) to 8 (its promotion rank).
// Tables indexed [side][square] use the board's side numbers (BLACK 0, WHITE 1).

#include "board/Types.h"

#include <array>
#include <cstdint>

namespace tarn {

constexpr Bitboard squareBit(int square) { return Bitboard(1) << square; }

// The rank of a square counted from a side's back rank (1..8).
constexpr int relativeRank(int side, int square) { return side == WHITE ? 8 - rowOf(square) : rowOf(square) + 1; }
// A square of White's tables seen from a side: Black reads the vertical mirror image.
constexpr int relativeSquare(int side, int square) { return side == WHITE ? square : square ^ 56; }
// The square on a file index at a side's relative rank.
constexpr int squareAtRelativeRank(int side, int file, int rank) {
  return makeSquare(side == WHITE ? 8 - rank : rank - 1, file);
}

constexpr Bitboard fileBits(int file) { return Bitboard(0x0101010101010101ULL) << file; }
constexpr Bitboard rowBits(int row) { return Bitboard(0xFFULL) << (8 * row); }
// The row of a side's relative rank.
constexpr Bitboard relativeRankBits(int side, int rank) { return rowBits(side == WHITE ? 8 - rank : rank - 1); }

namespace detail {

constexpr bool onBoard(int row, int file) { return row >= 0 && row < 8 && file >= 0 && file < 8; }

constexpr int absolute(int x) { return x < 0 ? -x : x; }

constexpr int chebyshev(int a, int b) {
  const int rows = absolute(rowOf(a) - rowOf(b)), files = absolute(fileOf(a) - fileOf(b));
  return rows > files ? rows : files;
}

// Squares of the given files on rows [firstRow, lastRow].
constexpr Bitboard block(int firstFile, int lastFile, int firstRow, int lastRow) {
  Bitboard result = 0;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int file = firstFile; file <= lastFile; ++file)
      if (onBoard(row, file)) result |= squareBit(makeSquare(row, file));
  return result;
}

// Rows that lie in front of a square for a side: [first, last] of the rows.
constexpr int aheadFirstRow(int side, int square) { return side == WHITE ? 0 : rowOf(square) + 1; }
constexpr int aheadLastRow(int side, int square) { return side == WHITE ? rowOf(square) - 1 : 7; }

} // namespace detail

// [a][b]: the number of king moves between two squares.
inline constexpr auto Distance = [] {
  std::array<std::array<std::uint8_t, 64>, 64> table{};
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) table[a][b] = std::uint8_t(detail::chebyshev(a, b));
  return table;
}();

// [file index]: the files beside it (one or two).
inline constexpr auto AdjacentFiles = [] {
  std::array<Bitboard, 8> table{};
  for (int file = 0; file < 8; ++file)
    table[file] = (file > 0 ? fileBits(file - 1) : 0) | (file < 7 ? fileBits(file + 1) : 0);
  return table;
}();

// [file index]: every file left of it (toward a), and every file right of it.
inline constexpr auto FilesLeftOf = [] {
  std::array<Bitboard, 8> table{};
  for (int file = 1; file < 8; ++file) table[file] = table[file - 1] | fileBits(file - 1);
  return table;
}();
inline constexpr auto FilesRightOf = [] {
  std::array<Bitboard, 8> table{};
  for (int file = 6; file >= 0; --file) table[file] = table[file + 1] | fileBits(file + 1);
  return table;
}();

// [side][square]: the squares of the pawn's own file in front of it, up to the last rank.
inline constexpr auto AheadOnFile = [] {
  std::array<std::array<Bitboard, 64>, 2> table{};
  for (int side = 0; side < 2; ++side)
    for (int s = 0; s < 64; ++s)
      table[side][s] =
          detail::block(fileOf(s), fileOf(s), detail::aheadFirstRow(side, s), detail::aheadLastRow(side, s));
  return table;
}();

// [side][square]: the squares of its own file behind it, down to the first rank.
inline constexpr auto BehindOnFile = [] {
  std::array<std::array<Bitboard, 64>, 2> table{};
  for (int side = 0; side < 2; ++side)
    for (int s = 0; s < 64; ++s) table[side][s] = fileBits(fileOf(s)) & ~AheadOnFile[side][s] & ~squareBit(s);
  return table;
}();

// [side][square]: the squares in front of a pawn on its own and the adjacent
// files, up to the side's seventh rank. No enemy pawn there: the pawn is passed.
inline constexpr auto PassedSpan = [] {
  std::array<std::array<Bitboard, 64>, 2> table{};
  for (int side = 0; side < 2; ++side)
    for (int s = 0; s < 64; ++s)
      table[side][s] =
          detail::block(fileOf(s) - 1, fileOf(s) + 1, detail::aheadFirstRow(side, s), detail::aheadLastRow(side, s)) &
          ~relativeRankBits(side, 8);
  return table;
}();

// [side][square]: the squares of the adjacent files from the pawn's own rank
// back to the side's second rank: pawns there can support this pawn.
inline constexpr auto SupportSpan = [] {
  std::array<std::array<Bitboard, 64>, 2> table{};
  for (int side = 0; side < 2; ++side)
    for (int s = 0; s < 64; ++s) {
      const int firstRow = side == WHITE ? rowOf(s) : 1, lastRow = side == WHITE ? 6 : rowOf(s);
      table[side][s] = detail::block(fileOf(s) - 1, fileOf(s) + 1, firstRow, lastRow) & AdjacentFiles[fileOf(s)];
    }
  return table;
}();

// [square]: the squares at most two king moves away (a 5 x 5 box cut by the edge).
inline constexpr auto Box = [] {
  std::array<Bitboard, 64> table{};
  for (int s = 0; s < 64; ++s) table[s] = detail::block(fileOf(s) - 2, fileOf(s) + 2, rowOf(s) - 2, rowOf(s) + 2);
  return table;
}();

// [square]: the quarter of the board it lies in (a8-d5, e8-h5, a4-d1 or e4-h1).
inline constexpr auto Quadrant = [] {
  std::array<Bitboard, 64> table{};
  for (int s = 0; s < 64; ++s) {
    const int firstFile = fileOf(s) < 4 ? 0 : 4, firstRow = rowOf(s) < 4 ? 0 : 4;
    table[s] = detail::block(firstFile, firstFile + 3, firstRow, firstRow + 3);
  }
  return table;
}();

// [side][king file index]: the wing a pawn storm against the king comes from:
// files a-c, d-e or f-h on the side's second to fourth ranks.
inline constexpr auto StormZone = [] {
  std::array<std::array<Bitboard, 8>, 2> table{};
  for (int side = 0; side < 2; ++side)
    for (int file = 0; file < 8; ++file) {
      const int first = file <= 2 ? 0 : file <= 4 ? 3 : 5, last = file <= 2 ? 2 : file <= 4 ? 4 : 7;
      const Bitboard ranks = relativeRankBits(side, 2) | relativeRankBits(side, 3) | relativeRankBits(side, 4);
      table[side][file] = detail::block(first, last, 0, 7) & ranks;
    }
  return table;
}();

// The long diagonals a1-h8 and a8-h1.
inline constexpr Bitboard LongDiagonalA1H8 = [] {
  Bitboard result = 0;
  for (int i = 0; i < 8; ++i) result |= squareBit(makeSquare(7 - i, i));
  return result;
}();
inline constexpr Bitboard LongDiagonalA8H1 = [] {
  Bitboard result = 0;
  for (int i = 0; i < 8; ++i) result |= squareBit(makeSquare(i, i));
  return result;
}();

// [a][b]: how the kings on two squares stand in opposition: 2 on the same
// rank two files apart; 1 on the same file 2, 4 or 6 ranks apart, or two
// files and two ranks apart; 0 otherwise.
inline constexpr auto Opposition = [] {
  std::array<std::array<std::uint8_t, 64>, 64> table{};
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      const int rows = detail::absolute(rowOf(a) - rowOf(b)), files = detail::absolute(fileOf(a) - fileOf(b));
      if (rows == 0 && files == 2)
        table[a][b] = 2;
      else if (files == 0 && (rows == 2 || rows == 4 || rows == 6))
        table[a][b] = 1;
      else if (files == 2 && rows == 2)
        table[a][b] = 1;
    }
  return table;
}();

} // namespace tarn
