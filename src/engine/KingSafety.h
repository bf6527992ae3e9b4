#pragma once

// King safety, the middle-game half of the king evaluation: the pawn shelter
// and pawn storm of each king (cached per pawn structure and king squares),
// mating patterns on the long diagonals, heavy pieces on the files near the
// king, and the king's placement. Every term fades with the attacker's phase.
// All scores are from White's point of view unless said otherwise.

#include "board/Position.h"
#include "engine/ZeroedArray.h"

#include <cstdint>
#include <memory>

namespace tarn {

// The cached pawn terms of both kings for one pawn structure and pair of king squares.
// In a KingTable the key is stored as StoredCacheKey(key).
struct KingEntry {
  Key key;                    // pawnKey ^ ZobristTable[black king][6] ^ ZobristTable[white king][14]
  std::int32_t white_shelter; // 0 or negative
  std::int32_t black_shelter;
  std::int32_t white_storm; // 0 or negative
  std::int32_t black_storm;

  std::int32_t shelter(int side) const { return side == WHITE ? white_shelter : black_shelter; }
  std::int32_t storm(int side) const { return side == WHITE ? white_storm : black_storm; }
};

// The key of a position's KingEntry. Both kings must be on the board.
Key kingEntryKey(const Position& position);

// The shelter (own pawns in front of the king) and storm (enemy pawns near
// it) of the side's king standing on kingSquare; both 0 or negative.
void kingShelter(const Position& position, int kingSquare, int side, std::int32_t& shelter, std::int32_t& storm);

// The pressure of two or more enemy rooks or queens (`attackers`, all on one
// file 1..8) on the file against the king of `side`, from that side's view.
// The extra terms on the a- and h-file count only when side is rootSide.
int fileAttack(const Position& position, Bitboard attackers, int side, int file, int rootSide);

// Shelter, storm, long-diagonal patterns and file attacks of both kings; the
// entry is the position's (from KingTable::probeKing).
int kingSafety(const Position& position, const KingEntry& entry, int rootSide);

// The kings' ranks, corners and the enemy pieces near them, with the same entry.
int kingPlacement(const Position& position, const KingEntry& entry);

// The king cache of one evaluator: KING_TABLE_SIZE entries, slot = low 32
// bits of the key modulo the size, overwritten on every miss, so a probe
// returns exactly what kingShelter computes. Not thread-safe: one table per
// search thread.
class KingTable {
public:
  static constexpr std::uint32_t KING_TABLE_SIZE = 15000;

  // Allocates the table, every slot empty, once.
  void allocate();
  // Frees the table; probes then compute into a scratch entry.
  void release();
  bool allocated() const { return entries_ != nullptr; }

  // The entry of the position, computed on a miss; valid until the next probe.
  const KingEntry& probeKing(const Position& position);

private:
  ZeroedArray<KingEntry> entries_;
  KingEntry scratch_{};
};

} // namespace tarn
