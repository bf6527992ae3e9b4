// The rule questions the game asks about its current position: whether a
// move from the board is legal, and whether the position has come up a third time.

#include "game/GameRules.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

Position fromFen(const std::string& fen, const std::vector<const char*>& moves = {}) {
  Position position;
  std::string error;
  EXPECT_TRUE(SetFromFen(position, fen, error)) << error;
  for (const char* text : moves) {
    const Move move = ParseEngineMove(position, text);
    EXPECT_FALSE(move.isNull()) << text;
    MakeMove(position, move);
  }
  return position;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct LegalMoveCase {
  const char* name;
  const char* fen;
  int from, to;
  bool legal;
};

class IsLegalMoveTest : public ::testing::TestWithParam<LegalMoveCase> {};

TEST_P(IsLegalMoveTest, AnswersForAMoveFromTheBoard) {
  const LegalMoveCase& c = GetParam();
  EXPECT_EQ(IsLegalMove(fromFen(c.fen), c.from, c.to), c.legal);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, IsLegalMoveTest,
    ::testing::Values(LegalMoveCase{"OrdinaryMove", START, E2, E4, true},
                      LegalMoveCase{"FromBelowTheBoard", START, -1, E4, false},
                      LegalMoveCase{"FromPastTheBoard", START, 64, E4, false},
                      LegalMoveCase{"FromNoSquare", START, NO_SQUARE, E4, false},
                      LegalMoveCase{"ToBelowTheBoard", START, E2, -1, false},
                      LegalMoveCase{"ToPastTheBoard", START, E2, 64, false},
                      LegalMoveCase{"EmptyOrigin", START, E3, E4, false},
                      LegalMoveCase{"PieceOfTheSideNotToMove", START, E7, E5, false},
                      // A pawn reaching its last rank is asked about as a queen.
                      LegalMoveCase{"Promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", B7, B8, true},
                      LegalMoveCase{"PromotionByCapture", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", B7, A8, true},
                      LegalMoveCase{"BlockedPromotion", "1n2k3/1P6/8/8/8/8/8/4K3 w - - 0 1", B7, B8, false},
                      LegalMoveCase{"BlackPromotion", "4k3/8/8/8/8/8/6p1/K7 b - - 0 1", G2, G1, true},
                      LegalMoveCase{"PinnedPiece", "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", E2, D3, false},
                      LegalMoveCase{"KingIntoCheck", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", E1, E2, false},
                      LegalMoveCase{"KingAside", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", E1, F1, true},
                      LegalMoveCase{"Castling", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", E1, G1, true},
                      LegalMoveCase{"CastlingThroughCheck", "4kr2/8/8/8/8/8/8/4K2R w K - 0 1", E1, G1, false},
                      LegalMoveCase{"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", E5, D6, true}),
    [](const auto& info) { return std::string(info.param.name); });

// After 1.e4 e5 the knights go out and back: Nf3 Nc6 Ng1 Nb8 Nf3 ... Each
// position of the cycle comes back every four plies.
std::vector<const char*> knightDance(int plies) {
  static const char* const moves[] = {"g1f3", "b8c6", "f3g1", "c6b8"};
  std::vector<const char*> line = {"e2e4", "e7e5"};
  for (int i = 0; i < plies; ++i) line.push_back(moves[i % 4]);
  return line;
}

// Nf3 Nf6 Ng1 Ng8 ... from the start position, which comes back every four plies.
std::vector<const char*> knightsFromTheStart(int plies) {
  static const char* const moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::vector<const char*> line;
  for (int i = 0; i < plies; ++i) line.push_back(moves[i % 4]);
  return line;
}

struct RepetitionCase {
  const char* name;
  Position position;
  bool threefold;
};

class ThreefoldRepetitionTest : public ::testing::TestWithParam<RepetitionCase> {};

TEST_P(ThreefoldRepetitionTest, CountsEarlierOccurrencesSinceTheLastIrreversibleMove) {
  const RepetitionCase& c = GetParam();
  EXPECT_EQ(isThreefoldRepetition(c.position), c.threefold);
}

std::vector<const char*> with(std::vector<const char*> line, const char* move) {
  line.push_back(move);
  return line;
}

INSTANTIATE_TEST_SUITE_P(
    Games, ThreefoldRepetitionTest,
    ::testing::Values(RepetitionCase{"SetUpPosition", fromFen(START), false},
                      // The position after Nf3, the second time.
                      RepetitionCase{"SecondTime", fromFen(START, knightDance(5)), false},
                      RepetitionCase{"ThirdTime", fromFen(START, knightDance(9)), true},
                      RepetitionCase{"FourthTime", fromFen(START, knightDance(13)), true},
                      // The position after Nc6 has come up twice before as well.
                      RepetitionCase{"EveryPositionOfTheCycle", fromFen(START, knightDance(10)), true},
                      // A new position after the repetitions: the earlier ones no longer count.
                      RepetitionCase{"NewPositionAfterwards", fromFen(START, with(knightDance(9), "b8a6")), false},
                      // A pawn move makes every earlier position unreachable.
                      RepetitionCase{"AfterAPawnMove", fromFen(START, with(knightDance(9), "d7d6")), false},
                      // The position 1...e5 reached comes back after four and after eight plies.
                      RepetitionCase{"PawnMovesPositionSecondTime", fromFen(START, knightDance(4)), false},
                      RepetitionCase{"PawnMovesPositionThirdTime", fromFen(START, knightDance(8)), true},
                      // The set-up position itself counts.
                      RepetitionCase{"StartPositionSecondTime", fromFen(START, knightsFromTheStart(4)), false},
                      RepetitionCase{"StartPositionThirdTime", fromFen(START, knightsFromTheStart(8)), true},
                      RepetitionCase{"FenPositionThirdTime",
                                     fromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
                                             {"a1a2", "e8d8", "a2a1", "d8e8", "a1a2", "e8d8", "a2a1", "d8e8"}),
                                     true},
                      RepetitionCase{"FenPositionWithBlackToMoveThirdTime",
                                     fromFen("4k3/8/8/8/8/8/8/R3K3 b - - 0 1",
                                             {"e8d8", "a1a2", "d8e8", "a2a1", "e8d8", "a1a2", "d8e8", "a2a1"}),
                                     true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
