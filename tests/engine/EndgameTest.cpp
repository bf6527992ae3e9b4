#include "engine/Endgame.h"

#include "EngineFixtures.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using test::positionFrom;

struct EndgameCase {
  const char* name;
  const char* fen;
  int side;
  int expected; // endgameScore from the side's view
};

class EndgameScoreTest : public ::testing::TestWithParam<EndgameCase> {};

TEST_P(EndgameScoreTest, ScoresTheSide) {
  const EndgameCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  PawnEntry entry;
  evaluatePawns(position, c.side, entry);
  RaceRecord race;
  EXPECT_EQ(endgameScore(position, c.side, entry, race), c.expected);
}

// Values worked out by hand from the endgame rules.
INSTANTIATE_TEST_SUITE_P(Cases, EndgameScoreTest,
                         ::testing::Values(
                             // Dark-squared bishop, king on h8: 20 - dist 2 + 10, plus 6 for the opposition when the
                             // defender is to move.
                             EndgameCase{"DarkBishopCornerH8", "7k/8/5K2/4N3/8/2B5/8/8 w - -", WHITE, 28},
                             EndgameCase{"DarkBishopCornerH8Opposition", "7k/8/5K2/4N3/8/2B5/8/8 b - -", WHITE, 34},
                             // Light-squared bishop: a8 is the good corner and scores 20 the same way.
                             EndgameCase{"LightBishopCornerA8", "k7/8/2K5/3N4/4B3/8/8/8 w - -", WHITE, 28},
                             EndgameCase{"LightBishopCornerA8Opposition", "k7/8/2K5/3N4/4B3/8/8/8 b - -", WHITE, 34},
                             // The wrong corner for a dark-squared bishop: -20 - dist 2 + 10.
                             EndgameCase{"DarkBishopWrongCorner", "k7/8/2K5/3N4/8/8/5B2/8 w - -", WHITE, -12},
                             // Rook against bare king: 35 - 2 x centrality(e5 = 9) - 3 x dist 2.
                             EndgameCase{"RookAgainstCentralKing", "8/8/8/4k3/8/4K3/8/R7 w - -", WHITE, 11},
                             // Pawn on the seventh, the king outside its square: 250 x 7 / 7, either side to move.
                             EndgameCase{"RunningPawnWhiteToMove", "8/1P6/8/8/8/8/8/K6k w - -", WHITE, 250},
                             EndgameCase{"RunningPawnBlackToMove", "8/1P6/8/8/8/8/8/K6k b - -", WHITE, 250},
                             EndgameCase{"RunningBlackPawn", "k6K/8/8/8/8/8/1p6/8 w - -", BLACK, 250},
                             // A pawn that does not queen, king behind it: -50 - 12 / 2 + 10 - 8 x dist 1.
                             EndgameCase{"PawnCaught", "8/4k3/8/8/8/8/4P3/4K3 w - -", WHITE, -54}),
                         [](const ::testing::TestParamInfo<EndgameCase>& info) { return info.param.name; });

struct RaceCase {
  const char* name;
  const char* fen;
  int verdict; // White's view
};

class RaceVerdictTest : public ::testing::TestWithParam<RaceCase> {};

TEST_P(RaceVerdictTest, SettlesTheRace) {
  const RaceCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  RaceRecord race[2];
  for (const int side : {BLACK, WHITE}) {
    PawnEntry entry;
    evaluatePawns(position, side, entry);
    endgameScore(position, side, entry, race[side]);
  }
  EXPECT_EQ(raceVerdict(position, race), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceVerdictTest,
                         ::testing::Values(
                             // Runners of the same rank; White queens first and a8 sees the Black king on e4.
                             RaceCase{"EqualRunnersQueenSeesKing", "8/8/P6K/8/4k3/7p/8/8 w - -", 250},
                             // Black to move: h1 does not see the White king (h3 is in the way), a8 sees the
                             // Black king, and the White king is too far to guard a8.
                             RaceCase{"EqualRunnersBlackToMove", "8/8/P6K/8/4k3/7p/8/8 b - -", -250},
                             // Only White's pawn runs.
                             RaceCase{"OnlyWhiteRuns", "8/8/P7/8/4k3/8/7p/5K2 w - -", 250},
                             // Nobody runs.
                             RaceCase{"NobodyRuns", "4k3/8/8/8/8/8/4P3/4K3 w - -", 0}),
                         [](const ::testing::TestParamInfo<RaceCase>& info) { return info.param.name; });

struct DrawCase {
  const char* name;
  const char* fen;
  bool drawn;
};

class RecognizedDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(RecognizedDrawTest, RecognisesTheEnding) {
  const DrawCase& c = GetParam();
  EXPECT_EQ(isRecognizedDraw(positionFrom(c.fen)), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecognizedDrawTest,
                         ::testing::Values(
                             // The defending king nearer the corner and higher up than the attacker.
                             DrawCase{"RookPawnKingInFront", "8/1k6/8/8/P7/2K5/8/8 w - -", true},
                             DrawCase{"RookPawnBlackPawn", "8/8/2k5/8/8/p7/8/K7 b - -", true},
                             // The same kings with a knight pawn: no rule applies.
                             DrawCase{"KnightPawn", "8/1k6/8/8/1P6/2K5/8/8 w - -", false},
                             // The attacking king reaches b7 in time: the pawn queens.
                             DrawCase{"RookPawnWins", "8/3k4/1K6/P7/8/8/8/8 w - -", false},
                             // Bishop of the wrong colour with the king in front of the pawn.
                             DrawCase{"WrongBishopWhite", "k7/8/8/P7/8/8/3B4/4K3 w - -", true},
                             DrawCase{"RightBishopWhite", "k7/8/8/P7/8/8/4B3/4K3 w - -", false},
                             DrawCase{"WrongBishopBlack", "4k3/8/8/8/7p/8/3b4/7K w - -", true},
                             DrawCase{"RightBishopBlack", "4k3/8/8/8/7p/8/4b3/7K w - -", false},
                             DrawCase{"TwoKnightsWhite", "4k3/8/8/8/8/8/8/1NN1K3 w - -", true},
                             DrawCase{"TwoKnightsBlack", "1nn1k3/8/8/8/8/8/8/4K3 b - -", true},
                             DrawCase{"TwoKnightsAgainstPawn", "1nn1k3/8/8/8/8/8/4P3/4K3 b - -", false},
                             DrawCase{"BareKings", "4k3/8/8/8/8/8/8/4K3 w - -", false}),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

} // namespace
} // namespace tarn
