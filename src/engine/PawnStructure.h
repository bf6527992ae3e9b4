#pragma once

// Pawn structure: one side's pawns scored from the pawn placement alone
// (isolated, doubled, undefended, weak, passed, connected and blocked pawns,
// duos), with the facts about passed pawns that the rest of the evaluation
// uses. The result depends on the pawns of both sides only, so it is cached
// under the position's pawnKey in a PawnTable.

#include "board/Position.h"
#include "engine/ZeroedArray.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tarn {

// Bonus of a passed pawn by its relative rank.
inline constexpr int PassedPawnBonus[9] = {0, 0, 12, 15, 19, 24, 35, 50, 0};

// Room for the passed pawns of one side; a legal position has at most 8.
constexpr int MAX_PASSED_PAWNS = 9;

// One side's cached pawn facts. In a PawnTable the key is stored as StoredCacheKey(key).
struct PawnEntry {
  Key key;                                        // the pawnKey the entry was computed for
  std::uint8_t passed_count;                      // passed pawns recorded in passed_squares
  std::uint32_t passed_squares[MAX_PASSED_PAWNS]; // lowest square first
  Bitboard connected_passers;                     // passed pawns with a passed pawn of the side on an adjacent file
  Bitboard pawn_attacks;                          // every square the side's pawns attack
  std::int32_t structure;                         // structure score, all game phases (1/64 pawn, the side's view)
  std::int32_t placement;                         // pawn placement table sum (counts outside the endgame only)
  std::uint8_t min_passed_file;                   // lowest file 1..8 holding a passed pawn, 9 when none
  std::uint8_t max_passed_file;                   // highest such file, 0 when none
  std::uint8_t protected_passer;                  // 1 when a passed pawn is defended by a pawn of its side
  std::uint8_t undefended_files;                  // bit f - 1 set: a pawn on file f has no pawn defending it
};

// Fills the entry for one side of the position.
void evaluatePawns(const Position& position, int side, PawnEntry& entry);

// The two entries of a position, indexed by side (BLACK, WHITE). They stay
// valid until the next probe of the table they came from.
using PawnEntries = std::array<const PawnEntry*, 2>;

// The pawn cache of one evaluator: two tables (White's and Black's entries)
// of PAWN_TABLE_SIZE entries, slot = low 32 bits of pawnKey modulo the size.
// A slot is recomputed whenever its key differs, so a probe returns exactly
// what evaluatePawns computes. Not thread-safe: one table per search thread.
class PawnTable {
public:
  static constexpr std::uint32_t PAWN_TABLE_SIZE = 25000;

  // Allocates both tables, every slot empty, once.
  void allocate();
  // Frees the tables; probes then compute into scratch entries.
  void release();
  bool allocated() const { return white_ != nullptr; }

  // The White and the Black entry of the position, computed on a miss.
  PawnEntries probePawns(const Position& position);

private:
  ZeroedArray<PawnEntry> white_;
  ZeroedArray<PawnEntry> black_;
  PawnEntry scratch_[2];
};

} // namespace tarn
