/*
 * Fills the lookup tables that turn move and attack questions into array reads. BuildSquareTables
 * comes first, because the attack tables are assembled from SquareMask; BuildAttackTables then
 * derives masks, target lists and rays square by square, and after them the tables over pairs of
 * squares and over the 256 patterns of a line. Walks go by row and file changes, so they end at
 * the board's edge instead of wrapping to the next row. The tables are plain globals filled in
 * place, except LowestBit16, which lives on the heap until FreeTables.
 */
#include "board/Tables.h"

#include <cstdlib>

namespace tarn {

Bitboard SquareMask[64];
Bitboard SquareBits[64][8];
DiagonalPlace DiagonalIndex[64][2];
std::uint32_t* LowestBit16 = nullptr;
Bitboard KnightAttacks[64];
Bitboard KingAttacks[64];
Bitboard PawnAttackers[64][2];
Bitboard RowMask[8];
Bitboard FileMask[8];
Bitboard DiagA1H8Mask[64];
Bitboard DiagA8H1Mask[64];
Bitboard LightSquares;
Bitboard DarkSquares;
int Direction[64][64];
std::uint8_t LowerBlocker[256][8];
std::uint8_t UpperBlocker[256][8];
std::uint8_t LineBlockers[256][8];
Bitboard LineSquaresR90[256][8];
Bitboard LineSquaresA1H8[256][8];
Bitboard LineSquaresA8H1[256][8];
Key ZobristTable[64][16];
std::uint8_t KingTargets[64][9];
std::uint8_t KnightTargets[64][9];
std::uint8_t DiagonalRays[64][4][8];
std::uint8_t OrthogonalRays[64][4][8];
Bitboard RowAttacks[64][256];
Bitboard FileAttacks[64][256];
Bitboard DiagA1H8Attacks[64][256];
Bitboard DiagA8H1Attacks[64][256];
Bitboard RayMask[64][8];
Bitboard BetweenMask[64][64];

namespace {

constexpr bool onBoard(int row, int file) { return row >= 0 && row < 8 && file >= 0 && file < 8; }

// Row and file change of each step of the ray and target lists.
struct Step {
  int rows, files;
};
// Square numbers alone hide the edge: h8 is 7 and 7 + 1 = 8 is a7, while {0, 1} from file 7 gives
// file 8, which onBoard rejects. An unlisted step gives {0, 0}, with which buildRay would never
// leave the board, so a new step needs a case here.
constexpr Step stepDelta(int step) {
  switch (step) {
  case -7: return {-1, 1};
  case -9: return {-1, -1};
  case 9: return {1, 1};
  case 7: return {1, -1};
  case -8: return {-1, 0};
  case 8: return {1, 0};
  case 1: return {0, 1};
  case -1: return {0, -1};
  case -15: return {-2, 1};
  case 15: return {2, -1};
  case -17: return {-2, -1};
  case 17: return {2, 1};
  case -6: return {-1, 2};
  case 6: return {1, -2};
  case 10: return {1, 2};
  case -10: return {-1, -2};
  default: return {0, 0};
  }
}

// A byte holds two diagonals that use different rows, and the mask picks the rows of one. For e4,
// row 4 and file 4, the sum 8 gives 0xFE, rows 1 to 7; a8, with sum 0, has the remaining bit 0x01.
int a1h8OwnMask(int row, int file) {
  const int sum = row + file;
  return sum <= 7 ? (1 << (sum + 1)) - 1 : (0xFF << (sum - 7)) & 0xFF;
}

// For a6, row 2 and file 0, this gives 0xFC; g8, row 0 and file 6, shares the byte and gives 0x03.
int a8h1OwnMask(int row, int file) { return file >= row ? 0xFF >> (file - row) : (0xFF << (row - file)) & 0xFF; }

// The Zobrist numbers after the four fixed ones come from SplitMix64 seeded
// with ZOBRIST_SEED, cut to 63 bits, skipping any value already used. Book
// files and the ECO table depend on these numbers: never change them.
constexpr std::uint64_t ZOBRIST_SEED = 0x5441524E5A4F4252ULL; // "TARNZOBR"
constexpr Key FIXED_ZOBRIST[4] = {0x09FA022008550102ULL, 0x731A13283289375BULL, 0x779807BE7146F3B3ULL,
                                  0x11BE7D2B0A90B21BULL};

std::uint64_t splitMix64(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

void buildZobrist() {
  Key* entries = &ZobristTable[0][0];
  // These land in ZobristTable[0][0] to [0][3]; the loop below continues through the 16 piece
  // codes of one square after another.
  for (int i = 0; i < 4; ++i) entries[i] = FIXED_ZOBRIST[i];
  std::uint64_t state = ZOBRIST_SEED;
  for (int i = 4; i < 64 * 16;) {
    const Key candidate = splitMix64(state) & 0x7FFFFFFFFFFFFFFFULL;
    bool used = false;
    for (int j = 0; j < i && !used; ++j) used = entries[j] == candidate;
    // A rejected candidate leaves i alone but has already advanced the state, so the next draw is
    // a new number.
    if (!used) entries[i++] = candidate;
  }
}

void buildTargetList(int square, const int* steps, int count, std::uint8_t* out) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const Step d = stepDelta(steps[i]);
    if (onBoard(rowOf(square) + d.rows, fileOf(square) + d.files)) out[n++] = std::uint8_t(square + steps[i]);
  }
  out[n] = END_OF_LIST;
}

void buildRay(int square, int step, std::uint8_t* out, Bitboard& mask) {
  const Step d = stepDelta(step);
  int row = rowOf(square) + d.rows, file = fileOf(square) + d.files, n = 0;
  mask = 0;
  while (onBoard(row, file)) {
    out[n++] = std::uint8_t(makeSquare(row, file));
    mask |= Bitboard(1) << makeSquare(row, file);
    row += d.rows;
    file += d.files;
  }
  out[n] = END_OF_LIST;
}

// Squares a slider on `square` attacks along one line whose occupancy byte is
// `pattern`; `bitOf` gives the bit of a square in that byte.
template <typename BitOf> Bitboard lineAttacks(int square, int pattern, Step forward, BitOf bitOf) {
  Bitboard attacks = 0;
  for (int sign = -1; sign <= 1; sign += 2) {
    int row = rowOf(square) + sign * forward.rows, file = fileOf(square) + sign * forward.files;
    while (onBoard(row, file)) {
      const int target = makeSquare(row, file);
      attacks |= Bitboard(1) << target;
      // The blocker's square is added before the stop, so it counts as attacked whichever side
      // owns it. The walk begins one step away and stays on the line, so the slider's own bit and
      // those of another diagonal in the same byte have no effect. On a8 with row pattern 0x08 the
      // result is b8, c8 and d8.
      if (pattern & (1 << bitOf(target))) break;
      row += sign * forward.rows;
      file += sign * forward.files;
    }
  }
  return attacks;
}

} // namespace

void BuildSquareTables() {
  for (int s = 0; s < 64; ++s) {
    const int row = rowOf(s), file = fileOf(s);
    SquareMask[s] = Bitboard(1) << s;
    SquareBits[s][LAYOUT_NORMAL] = SquareMask[s];
    SquareBits[s][LAYOUT_A1H8] = Bitboard(1) << IndexA1H8(s);
    SquareBits[s][LAYOUT_A8H1] = Bitboard(1) << IndexA8H1(s);
    SquareBits[s][LAYOUT_R90] = Bitboard(1) << IndexR90(s);
    for (int i = 0; i < 4; ++i) SquareBits[s][CLEAR_OFFSET + i] = ~SquareBits[s][i];
    DiagonalIndex[s][DIAG_A8H1] = {IndexA8H1(s) / 8, row, a8h1OwnMask(row, file)};
    DiagonalIndex[s][DIAG_A1H8] = {IndexA1H8(s) / 8, row, a1h8OwnMask(row, file)};
  }
  // A second call reuses the block; a failed allocation leaves the pointer null, and the other
  // tables are still built.
  if (!LowestBit16) LowestBit16 = static_cast<std::uint32_t*>(std::malloc(65536 * sizeof(std::uint32_t)));
  if (LowestBit16) {
    // Set by hand because countr_zero of a 32-bit 0 would give 32.
    LowestBit16[0] = 0;
    for (int v = 1; v < 65536; ++v) LowestBit16[v] = std::uint32_t(std::countr_zero(unsigned(v)));
  }
  buildZobrist();
}

void BuildAttackTables() {
  LightSquares = DarkSquares = 0;
  for (int i = 0; i < 8; ++i) RowMask[i] = FileMask[i] = 0;

  for (int s = 0; s < 64; ++s) {
    const int row = rowOf(s), file = fileOf(s);
    RowMask[row] |= SquareMask[s];
    FileMask[file] |= SquareMask[s];
    ((row + file) % 2 == 0 ? LightSquares : DarkSquares) |= SquareMask[s];

    constexpr int kingSteps[8] = {-7, -9, 9, 7, -8, 8, 1, -1};
    buildTargetList(s, kingSteps, 8, KingTargets[s]);
    buildTargetList(s, KnightSteps, 8, KnightTargets[s]);
    KingAttacks[s] = KnightAttacks[s] = 0;
    for (const std::uint8_t* t = KingTargets[s]; *t != END_OF_LIST; ++t) KingAttacks[s] |= SquareMask[*t];
    for (const std::uint8_t* t = KnightTargets[s]; *t != END_OF_LIST; ++t) KnightAttacks[s] |= SquareMask[*t];

    PawnAttackers[s][BLACK] = PawnAttackers[s][WHITE] = 0;
    // Seen backwards from the target: a black pawn attacks +7 and +9, so it must stand at -7 or
    // -9. The file tests prevent a wrap across the edge.
    if (file != 0 && s - 9 >= 0) PawnAttackers[s][BLACK] |= SquareMask[s - 9];
    if (file != 7 && s - 7 >= 0) PawnAttackers[s][BLACK] |= SquareMask[s - 7];
    if (file != 0 && s + 7 < 64) PawnAttackers[s][WHITE] |= SquareMask[s + 7];
    if (file != 7 && s + 9 < 64) PawnAttackers[s][WHITE] |= SquareMask[s + 9];

    for (int d = 0; d < 4; ++d) {
      buildRay(s, DiagonalSteps[d], DiagonalRays[s][d], RayMask[s][d]);
      buildRay(s, OrthogonalSteps[d], OrthogonalRays[s][d], RayMask[s][4 + d]);
    }
    DiagA1H8Mask[s] = SquareMask[s] | RayMask[s][0] | RayMask[s][3]; // steps -7 and +7
    DiagA8H1Mask[s] = SquareMask[s] | RayMask[s][1] | RayMask[s][2]; // steps -9 and +9

    for (int t = 0; t < 64; ++t) {
      int step = 0;
      const int dr = rowOf(t) - row, df = fileOf(t) - file;
      if (t == s)
        step = 0;
      else if (dr == 0)
        step = 1;
      else if (df == 0)
        step = 8;
      else if (dr == df)
        step = 9;
      else if (dr == -df)
        step = 7;
      // From e4 (36) to e8 (4) the shared file gives 8, and the lower target number makes it -8.
      Direction[s][t] = t > s ? step : -step;
    }
  }

  for (int s = 0; s < 64; ++s)
    for (int t = 0; t < 64; ++t) {
      BetweenMask[s][t] = 0;
      const int step = Direction[s][t];
      // Without a common line the step is 0 and the loop below would never reach t.
      if (step == 0) continue;
      for (int q = s + step; q != t; q += step) BetweenMask[s][t] |= SquareMask[q];
    }

  for (int pattern = 0; pattern < 256; ++pattern) {
    for (int i = 0; i < 8; ++i) {
      int lower = 0, upper = 0;
      for (int b = i + 1; b < 8; ++b)
        if (pattern & (1 << b)) {
          // Stored as a bit, not an index: pattern 0x92 with i = 4 gives lower 0x02, upper 0x80
          // and both 0x82.
          upper = 1 << b;
          break;
        }
      for (int b = i - 1; b >= 0; --b)
        if (pattern & (1 << b)) {
          lower = 1 << b;
          break;
        }
      LowerBlocker[pattern][i] = std::uint8_t(lower);
      UpperBlocker[pattern][i] = std::uint8_t(upper);
      LineBlockers[pattern][i] = std::uint8_t(lower | upper);
    }
    for (int k = 0; k < 8; ++k)
      LineSquaresR90[pattern][k] = LineSquaresA1H8[pattern][k] = LineSquaresA8H1[pattern][k] = 0;
  }
  for (int s = 0; s < 64; ++s) {
    const int r90 = IndexR90(s), a1h8 = IndexA1H8(s), a8h1 = IndexA8H1(s);
    for (int pattern = 0; pattern < 256; ++pattern) {
      // Each square joins the patterns that contain its rotated bit, so ORing the entries of a
      // rotated board's eight bytes gives back its normal squares.
      if (pattern & (1 << (r90 & 7))) LineSquaresR90[pattern][r90 >> 3] |= SquareMask[s];
      if (pattern & (1 << (a1h8 & 7))) LineSquaresA1H8[pattern][a1h8 >> 3] |= SquareMask[s];
      if (pattern & (1 << (a8h1 & 7))) LineSquaresA8H1[pattern][a8h1 >> 3] |= SquareMask[s];
      // The bit function must match the layout the pattern is read from: the file in a normal row
      // byte, the row in a rotated byte.
      RowAttacks[s][pattern] = lineAttacks(s, pattern, {0, 1}, [](int t) { return fileOf(t); });
      FileAttacks[s][pattern] = lineAttacks(s, pattern, {1, 0}, [](int t) { return rowOf(t); });
      DiagA1H8Attacks[s][pattern] = lineAttacks(s, pattern, {1, -1}, [](int t) { return rowOf(t); });
      DiagA8H1Attacks[s][pattern] = lineAttacks(s, pattern, {1, 1}, [](int t) { return rowOf(t); });
    }
  }
}

void FreeTables() {
  std::free(LowestBit16);
  // Null lets a later BuildSquareTables allocate again and makes a second FreeTables do nothing.
  LowestBit16 = nullptr;
}

} // namespace tarn
