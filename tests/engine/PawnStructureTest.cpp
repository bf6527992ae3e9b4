#include "engine/PawnStructure.h"

#include "EngineFixtures.h"
#include "board/Attacks.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn {
namespace {

using test::positionFrom;

struct PawnCase {
  const char* name;
  const char* fen;
  int side;
  int structure;
  int placement;
  int passedCount;
  int minPassedFile;
  int maxPassedFile;
  int protectedPasser;
  int undefendedFiles;
  Bitboard connectedPassers;
};

constexpr Bitboard bit(int square) { return Bitboard(1) << square; }

class PawnStructureTest : public ::testing::TestWithParam<PawnCase> {};

TEST_P(PawnStructureTest, ScoresTheSide) {
  const PawnCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  PawnEntry entry;
  evaluatePawns(position, c.side, entry);
  EXPECT_EQ(entry.key, position.pawnKey);
  EXPECT_EQ(entry.structure, c.structure);
  EXPECT_EQ(entry.placement, c.placement);
  EXPECT_EQ(entry.passed_count, c.passedCount);
  EXPECT_EQ(entry.min_passed_file, c.minPassedFile);
  EXPECT_EQ(entry.max_passed_file, c.maxPassedFile);
  EXPECT_EQ(entry.protected_passer, c.protectedPasser);
  EXPECT_EQ(entry.undefended_files, c.undefendedFiles);
  EXPECT_EQ(entry.connected_passers, c.connectedPassers);
  EXPECT_EQ(entry.pawn_attacks, PawnAttackSet(position, c.side));
}

// Values worked out by hand from the pawn rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, PawnStructureTest,
    ::testing::Values(
        // Nothing to score; c2-f2 cost -1, -2, -2, -1; no pawn is defended on its home rank.
        PawnCase{"StartWhite", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", WHITE, 0, -6, 0, 9, 0, 0, 0xFF,
                 0},
        PawnCase{"StartBlack", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", BLACK, 0, -6, 0, 9, 0, 0, 0xFF,
                 0},
        // Doubled isolated passers e2, e3: passed 15 + 12, e2 behind its own pawn -4,
        // doubled -6 twice, two isolated -7.
        PawnCase{"DoubledIsolated", "4k3/8/8/8/8/4P3/4P3/4K3 w - -", WHITE, 4, 2, 2, 5, 5, 0, 1 << 4, 0},
        // A rook-file passer on the seventh: 50 - 18, and isolated -3.
        PawnCase{"RookFilePasser", "4k3/P7/8/8/8/8/8/4K3 w - -", WHITE, 29, 0, 1, 1, 1, 0, 1 << 0, 0},
        // Passers d5 and e6: 24 + 35 and the connected bonus of rank 6 once; e6 is defended.
        PawnCase{"ConnectedPassers", "4k3/8/4P3/3P4/8/8/8/4K3 w - -", WHITE, 96, 4, 2, 4, 5, 1, 1 << 3,
                 bit(D5) | bit(E6)},
        // A duo of passers on the fourth: 19 + 19, connected 8, duo 5.
        PawnCase{"PassedDuo", "4k3/8/8/8/3PP3/8/8/4K3 w - -", WHITE, 51, 14, 2, 4, 5, 0, (1 << 3) | (1 << 4),
                 bit(D4) | bit(E4)},
        // e2 blocked by e3, which d2 attacks: -6 - 3.
        PawnCase{"BlockedCentrePawn", "4k3/8/8/8/8/4p3/3PP3/4K3 w - -", WHITE, -9, -4, 0, 9, 0, 0, (1 << 3) | (1 << 4),
                 0},
        // The blocker itself: isolated, not passed (d2 and e2 stand in its way).
        PawnCase{"BlockingPawn", "4k3/8/8/8/8/4p3/3PP3/4K3 w - -", BLACK, -3, 0, 0, 9, 0, 0, 1 << 4, 0},
        // d4 alone against c6 and e6 on a half-open file: -5 - 11 - 5, isolated -3.
        PawnCase{"UndefendedAgainstTwo", "4k3/8/2p1p3/8/3P4/8/8/4K3 w - -", WHITE, -24, 7, 0, 9, 0, 0, 1 << 3, 0},
        // d4 held back by d6, with c2 able to come up: weak -3.
        PawnCase{"WeakButSupportable", "4k3/8/3p4/8/3P4/8/2P5/4K3 w - -", WHITE, -3, 6, 0, 9, 0, 0, (1 << 2) | (1 << 3),
                 0},
        // Eight isolated pawns (doubled on a, c, e, g): passers 4 x 15 + 4 x 12, -4 for each
        // pawn behind its twin, rook file -5 and -4, doubled 8 x -6, eight isolated -42.
        PawnCase{"EightIsolated", "4k3/8/8/8/8/P1P1P1P1/P1P1P1P1/4K3 w - -", WHITE, -7, 4, 8, 1, 7, 0, 0x55, 0}),
    [](const ::testing::TestParamInfo<PawnCase>& info) { return info.param.name; });

// A set-up with more pawns than a game allows still fills the entry within bounds.
TEST(PawnStructureBoundsTest, MorePassersThanRoomAreNotStored) {
  const Position position = positionFrom("4k3/8/8/8/PPPPPPPP/PP6/8/4K3 w - -");
  PawnEntry entry;
  evaluatePawns(position, WHITE, entry);
  EXPECT_EQ(entry.passed_count, MAX_PASSED_PAWNS);
  EXPECT_EQ(entry.min_passed_file, 1);
  EXPECT_EQ(entry.max_passed_file, 8);
}

// A new table's slots are empty for every key, the key of a position without
// pawns included: its first probe computes the entries.
TEST(PawnTableTest, ANewTableMatchesNoKey) {
  for (const char* fen : {"4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/4P3/4K3 w - -"}) {
    SCOPED_TRACE(fen);
    const Position position = positionFrom(fen);
    PawnEntry fresh;
    evaluatePawns(position, WHITE, fresh);
    PawnTable table;
    table.allocate();
    const PawnEntry& cached = *table.probePawns(position)[WHITE];
    EXPECT_EQ(cached.min_passed_file, fresh.min_passed_file);
    EXPECT_EQ(cached.max_passed_file, fresh.max_passed_file);
    EXPECT_EQ(cached.pawn_attacks, fresh.pawn_attacks);
  }
}

// A probe gives exactly what evaluatePawns computes, whether the slot was
// empty, held the same structure, or held another one.
TEST(PawnTableTest, ProbeEqualsRecomputing) {
  const std::vector<Position> positions =
      test::randomGamePositions("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 120, 7);
  PawnTable table;
  table.allocate();
  for (int pass = 0; pass < 2; ++pass)
    for (const Position& position : positions)
      for (const int side : {BLACK, WHITE}) {
        PawnEntry fresh;
        evaluatePawns(position, side, fresh);
        const PawnEntry& cached = *table.probePawns(position)[side];
        ASSERT_EQ(cached.key, StoredCacheKey(fresh.key)); // the table keeps it complemented
        ASSERT_EQ(cached.structure, fresh.structure);
        ASSERT_EQ(cached.placement, fresh.placement);
        ASSERT_EQ(cached.passed_count, fresh.passed_count);
        for (int i = 0; i < fresh.passed_count; ++i) ASSERT_EQ(cached.passed_squares[i], fresh.passed_squares[i]);
        ASSERT_EQ(cached.connected_passers, fresh.connected_passers);
        ASSERT_EQ(cached.pawn_attacks, fresh.pawn_attacks);
        ASSERT_EQ(cached.undefended_files, fresh.undefended_files);
        ASSERT_EQ(cached.protected_passer, fresh.protected_passer);
      }
}

} // namespace
} // namespace tarn
