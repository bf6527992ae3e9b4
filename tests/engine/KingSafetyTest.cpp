#include "engine/KingSafety.h"

#include "EngineFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn {
namespace {

using test::positionFrom;

struct ShelterCase {
  const char* name;
  const char* fen;
  int side;
  int shelter;
  int storm;
};

class KingShelterTest : public ::testing::TestWithParam<ShelterCase> {};

TEST_P(KingShelterTest, JudgesTheKingsPawns) {
  const ShelterCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  std::int32_t shelter = 1, storm = 1;
  kingShelter(position, position.kingSquare[c.side], c.side, shelter, storm);
  EXPECT_EQ(shelter, c.shelter);
  EXPECT_EQ(storm, c.storm);
}

// Values worked out by hand from the shelter and storm rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, KingShelterTest,
    ::testing::Values(ShelterCase{"CastledBehindThreePawns", "6k1/8/8/8/8/8/5PPP/6K1 w - -", WHITE, 0, 0},
                      ShelterCase{"StartPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", BLACK, 0, 0},
                      // b2 missing but b3 there: half the weight of the b-file.
                      ShelterCase{"QueenSideWithPawnOnB3", "4k3/8/8/8/8/1P6/P1P5/1K6 w - -", WHITE, -2, 0},
                      // e1 is judged on f, g, h (-20-12, -16-12, -20-6), the centre squares (one pawn: 2 - 8)
                      // and the open d- and e-files (-12 each).
                      ShelterCase{"E1WithQueenSidePawns", "4k3/7p/8/8/8/8/PPP5/4K3 w - -", WHITE, -116, 0},
                      ShelterCase{"E8WithOnlyTheHPawn", "4k3/7p/8/8/8/8/PPP5/4K3 w - -", BLACK, -92, 0},
                      // Three pawns in the storm zone: -17.
                      ShelterCase{"StormOfThree", "6k1/8/8/8/5ppp/8/5PPP/6K1 w - -", WHITE, 0, -17},
                      // g3 attacks f2 and h2 next to the king (-8), two stormers (-10), g3 defended by h4 (-4).
                      ShelterCase{"StormWithAttacks", "6k1/8/8/8/7p/6p1/5PPP/6K1 w - -", WHITE, 0, -22},
                      // Two enemy pawns on f5, g5: fifth-rank storm -7; the same for Black against f4, g4.
                      ShelterCase{"FifthRankStorm", "6k1/8/8/5pp1/8/8/5PPP/6K1 w - -", WHITE, 0, -7},
                      ShelterCase{"FifthRankStormBlack", "6k1/5ppp/8/8/5PP1/8/8/6K1 w - -", BLACK, 0, -7}),
    [](const ::testing::TestParamInfo<ShelterCase>& info) { return info.param.name; });

struct FileAttackCase {
  const char* name;
  const char* fen;
  int file;
  int rootSide;
  int expected; // for the White king
};

class FileAttackTest : public ::testing::TestWithParam<FileAttackCase> {};

TEST_P(FileAttackTest, ScoresHeavyPiecesOnTheFile) {
  const FileAttackCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  const Bitboard attackers = position.rooksQueens[BLACK] & FileMask[c.file - 1];
  EXPECT_EQ(fileAttack(position, attackers, WHITE, c.file, c.rootSide), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileAttackTest,
    ::testing::Values(
        // Doubled rooks on the open h-file: -40 x 5 / 8, no queen so no extra.
        FileAttackCase{"DoubledRooks", "6kr/7r/8/8/8/8/8/7K w - -", 8, WHITE, -25},
        FileAttackCase{"DoubledRooksOtherRoot", "6kr/7r/8/8/8/8/8/7K w - -", 8, BLACK, -25},
        FileAttackCase{"DoubledRooksCentreFile", "4r1k1/4r3/8/8/8/8/8/6K1 w - -", 5, WHITE, -25},
        // Queen behind rook: f2 empty, two blockers (the king twice): (-5 - 2) x 10 more.
        FileAttackCase{"QueenAndRookEmptyF2", "6kq/7r/8/8/8/8/8/7K w - -", 8, WHITE, -95},
        FileAttackCase{"QueenAndRookF2Held", "6kq/7r/8/8/8/8/5P2/7K w - -", 8, WHITE, -261},
        FileAttackCase{"QueenAndRookNotRootSide", "6kq/7r/8/8/8/8/8/7K w - -", 8, BLACK, -25},
        // Own pawn on h2: -12 per rook; rook with a queen elsewhere: (-5 - 2) x 10.
        FileAttackCase{"RooksAgainstPawnWithQueenOut", "6kr/7r/8/q7/8/8/7P/7K w - -", 8, WHITE, -85},
        FileAttackCase{"RooksAgainstPawnNotRootSide", "6kr/7r/8/q7/8/8/7P/7K w - -", 8, BLACK, -15},
        // Their own pawn in the way: -4 per rook.
        FileAttackCase{"RooksBehindOwnPawn", "6kr/7r/8/8/7p/8/8/7K w - -", 8, WHITE, -5}),
    [](const ::testing::TestParamInfo<FileAttackCase>& info) { return info.param.name; });

struct SafetyCase {
  const char* name;
  const char* fen;
  int safety;    // kingSafety, root side White
  int placement; // kingPlacement
};

class KingSafetyTest : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(KingSafetyTest, ScoresBothKings) {
  const SafetyCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  KingTable table;
  const KingEntry& entry = table.probeKing(position);
  EXPECT_EQ(kingSafety(position, entry, WHITE), c.safety);
  EXPECT_EQ(kingPlacement(position, entry), c.placement);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KingSafetyTest,
    ::testing::Values(
        // Black has only a rook (phase 2): White's bare shelter costs nothing, but the pawn on h3 does (-8).
        SafetyCase{"AttackerPhaseTwo", "r5k1/5ppp/8/8/8/7p/8/3Q2K1 w - -", -8, 0},
        // With a queen instead (phase 4): shelter -74 and storm -8 count (-82 x 2 / 10) besides the -8.
        SafetyCase{"AttackerPhaseFour", "1q4k1/5ppp/8/8/8/7p/8/3Q2K1 w - -", -24, 0},
        // Queen on h3, g2 empty, bishop on the long diagonal: -58; shelter -92, the queen on the
        // h-file -12, scaled by 3 / 10.
        SafetyCase{"QueenOnH3WithBishop", "6k1/1b6/8/8/8/7q/8/6K1 w - -", -89, -3},
        // Against the Black king the guard square is h7, not g7: with h7 empty +58 ...
        SafetyCase{"QueenOnH6H7Empty", "7k/6p1/7Q/8/8/2B5/8/6K1 b - -", 80, 6},
        // ... with h7 held and g7 empty only +8.
        SafetyCase{"QueenOnH6H7Held", "7k/7p/7Q/8/8/2B5/8/6K1 b - -", 29, 6},
        // King on its third rank next to the queen: shelter -124 and the queen on the f-file -12,
        // scaled by 2 / 10; placement: rank -8, one piece near the king (-4 scaled by the
        // shelter to -16, times 2 / 10), and the Black king in its corner -4.
        SafetyCase{"KingUpTheBoard", "7k/8/8/8/5q2/4K3/8/8 w - -", -27, -7}),
    [](const ::testing::TestParamInfo<SafetyCase>& info) { return info.param.name; });

// A probe gives exactly what kingShelter computes, on empty, matching and reused slots.
TEST(KingTableTest, ProbeEqualsRecomputing) {
  const std::vector<Position> positions =
      test::randomGamePositions("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -", 4, 120, 11);
  KingTable table;
  table.allocate();
  for (int pass = 0; pass < 2; ++pass)
    for (const Position& position : positions) {
      const KingEntry& cached = table.probeKing(position);
      ASSERT_EQ(cached.key, StoredCacheKey(kingEntryKey(position))); // the table keeps it complemented
      for (const int side : {BLACK, WHITE}) {
        std::int32_t shelter = 0, storm = 0;
        kingShelter(position, position.kingSquare[side], side, shelter, storm);
        ASSERT_EQ(cached.shelter(side), shelter);
        ASSERT_EQ(cached.storm(side), storm);
      }
    }
}

} // namespace
} // namespace tarn
