#include "engine/PawnStructure.h"

#include "board/Attacks.h"
#include "engine/EvaluationTables.h"

#include <algorithm>

namespace tarn {

namespace {

// clang-format off
// Pawn placement for White, a8 first; Black reads square 63 - sq.
constexpr int PawnPlacement[64] = {
  0, 0,  0,  0,  0,  0, 0, 0,
  0, 0,  0,  0,  0,  0, 0, 0,
  0, 0,  0,  0,  0,  0, 0, 0,
  0, 0,  0,  4,  4,  0, 0, 0,
  0, 0,  5,  7,  7,  5, 0, 0,
  0, 0,  3,  4,  4,  3, 0, 0,
  0, 0, -1, -2, -2, -1, 0, 0,
  0, 0,  0,  0,  0,  0, 0, 0,
};
// clang-format on

// [number of isolated pawns]. Eight isolated pawns (doubled on four files
// apart) continue the last step of the table.
constexpr int IsolatedPenalty[9] = {0, -3, -7, -12, -18, -24, -30, -36, -42};
// [relative rank]
constexpr int ConnectedPasserBonus[9] = {0, 0, 6, 7, 8, 20, 37, 75, 0};

} // namespace

void evaluatePawns(const Position& position, int side, PawnEntry& entry) {
  const int enemy = opponent(side);
  const Bitboard own = position.pawns[side], theirs = position.pawns[enemy];

  entry = PawnEntry{};
  entry.key = position.pawnKey;
  entry.min_passed_file = 9;
  entry.pawn_attacks = PawnAttackSet(position, side);

  int score = 0, isolated = 0;
  for (Bitboard pawns = own; pawns; pawns &= pawns - 1) {
    const int sq = FirstSquare(pawns), file = fileOf(sq), rank = relativeRank(side, sq);
    const int front = sq + pawnForward(side);
    const bool defended = (PawnAttackers[sq][side] & own) != 0;

    entry.placement += PawnPlacement[side == WHITE ? sq : 63 - sq];

    const bool isIsolated = (AdjacentFiles[file] & own) == 0;
    if (isIsolated) ++isolated;

    const int onFile = position.pawnsOnFile[file][side];
    if (onFile >= 2) score -= onFile == 2 ? 6 : 8;

    // An undefended pawn whose advance square the enemy holds with more pawns than we do.
    if (!defended) {
      entry.undefended_files |= std::uint8_t(1 << file);
      const int attackers = PopCount(PawnAttackers[front][enemy] & theirs);
      const int supporters = PopCount(PawnAttackers[front][side] & own);
      if (attackers - supporters >= 1) {
        score -= 5;
        if (position.pawnsOnFile[file][enemy] == 0) score -= 11;
      }
      if (attackers - supporters >= 2) score -= 5;
    }

    const bool passed = (PassedSpan[side][sq] & theirs) == 0;

    // A backward pawn that neighbours could still come up to protect.
    if (!isIsolated && (SupportSpan[side][sq] & own) && !passed && rank >= 3 && !defended) {
      score -= 3;
      if (rank >= 5) score -= 3;
    }

    if (passed) {
      const int earlier = entry.passed_count;
      if (earlier < MAX_PASSED_PAWNS) entry.passed_squares[entry.passed_count++] = std::uint32_t(sq);
      entry.max_passed_file = std::uint8_t(std::max<int>(entry.max_passed_file, file + 1));
      entry.min_passed_file = std::uint8_t(std::min<int>(entry.min_passed_file, file + 1));
      const int bonus = PassedPawnBonus[rank];
      score += bonus;
      if (defended) entry.protected_passer = 1;

      // Pairs with the passed pawns found before this one; the pair gets the bonus of its higher rank.
      for (int i = 0; i < std::min(earlier, MAX_PASSED_PAWNS); ++i) {
        const int other = int(entry.passed_squares[i]);
        if (!(AdjacentFiles[file] & squareBit(other))) continue;
        entry.connected_passers |= squareBit(sq) | squareBit(other);
        const int otherRank = relativeRank(side, other);
        if (rank == otherRank || rank == otherRank + 1)
          score += ConnectedPasserBonus[rank];
        else if (rank == otherRank - 1)
          score += ConnectedPasserBonus[otherRank];
      }

      if (file == 0 || file == 7) score += (-3 * bonus) / 8;
      score -= (bonus / 3) * PopCount(AheadOnFile[side][sq] & own);
    }

    // A centre pawn stuck behind an enemy pawn.
    if ((file == 3 || file == 4) && (theirs & squareBit(front))) {
      const bool blockerAttacked = (PawnAttackers[front][side] & own) != 0;
      if (rank == 2)
        score -= blockerAttacked ? 9 : 6;
      else if (rank == 3)
        score -= blockerAttacked ? 6 : 4;
    }

    if (rank >= 4 && file != 7 && (own & squareBit(sq + 1))) score += 5;
  }
  entry.structure = score + IsolatedPenalty[std::min(isolated, 8)];
}

void PawnTable::allocate() {
  if (allocated()) return;
  white_ = MakeZeroedArray<PawnEntry>(PAWN_TABLE_SIZE);
  black_ = MakeZeroedArray<PawnEntry>(PAWN_TABLE_SIZE);
}

void PawnTable::release() {
  white_.reset();
  black_.reset();
}

PawnEntries PawnTable::probePawns(const Position& position) {
  if (!allocated()) {
    evaluatePawns(position, WHITE, scratch_[WHITE]);
    evaluatePawns(position, BLACK, scratch_[BLACK]);
    return {&scratch_[BLACK], &scratch_[WHITE]};
  }
  const std::uint32_t slot = std::uint32_t(position.pawnKey) % PAWN_TABLE_SIZE;
  // Both tables are written together, so White's key stands for the pair.
  const Key stored = StoredCacheKey(position.pawnKey);
  if (white_[slot].key != stored) {
    evaluatePawns(position, WHITE, white_[slot]);
    evaluatePawns(position, BLACK, black_[slot]);
    white_[slot].key = black_[slot].key = stored;
  }
  return {&black_[slot], &white_[slot]};
}

} // namespace tarn
