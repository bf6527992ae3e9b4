#include "engine/Evaluation.h"

#include "EngineFixtures.h"
#include "engine/DrawRules.h"
#include "engine/MaterialCounts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

using test::colourFlipped;
using test::positionFrom;
using test::randomGamePositions;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Middle games and endings that random play from the start rarely reaches.
const char* const SEED_POSITIONS[] = {
    START,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "2r2rk1/pp3pp1/2n1b2p/q2pP3/3P4/P1PB1N2/5PPP/R2Q1RK1 b - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "8/pp3k2/8/3P4/8/8/5PPP/6K1 w - -",
    "4k3/p6p/8/8/8/8/P6P/4K3 w - -",
    "8/8/P6K/8/4k3/7p/8/8 w - -",
    "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 b - -",
    "7k/8/5K2/4N3/8/2B5/8/8 w - -",
    "2k5/8/8/8/3b4/8/3P4/R3K3 w Q -",
};

std::vector<Position> samplePositions() {
  std::vector<Position> positions;
  unsigned seed = 1;
  for (const char* fen : SEED_POSITIONS) {
    const int games = fen == START ? 24 : 6;
    for (Position& position : randomGamePositions(fen, games, 160, seed++)) positions.push_back(std::move(position));
  }
  // The perft suite's positions: castling, en passant, promotions, odd material.
  std::ifstream suite(std::string(TARN_DATA_DIR) + "/perft/perftsuite.epd");
  std::string line;
  while (std::getline(suite, line)) {
    Position position;
    if (SetFromFen(position, line.substr(0, line.find(';')))) positions.push_back(position);
  }
  return positions;
}

TEST(EvaluationTest, StartPositionIsLevel) {
  Evaluator evaluator;
  const Position position = positionFrom(START);
  evaluator.prepareEvaluation(position);
  EXPECT_EQ(evaluator.evaluate(position, -FULL_WINDOW, FULL_WINDOW), 0);
  EXPECT_EQ(evaluator.staticScore(position), 0);
  const EvaluationTerms terms = evaluator.evaluateTerms(position);
  EXPECT_EQ(terms.pawnStructure, 0);
  EXPECT_EQ(terms.kingSafety, 0);
  EXPECT_EQ(terms.pieces, 0);
  EXPECT_EQ(terms.total(), 0);
}

// Terms that are not colour-symmetric by their rules, so such positions are
// left out of the symmetry test:
// - Of several queens of a side only the first one found (lowest square
//   number) is scored: White's most advanced, Black's least advanced.
// - The long-diagonal mate pattern against a Black king on g8 or h8 looks at
//   h7 where the White one looks at g2 (queen on h6 or h3 next to that king).
// - In a pawn ending, of two passed pawns on the lowest or highest passer file
//   the race uses the first one found: again White's most advanced pawn but
//   Black's least advanced.
// - The mating-corner table of king, bishop and knight against king breaks
//   its own symmetry at b5 (-3 where the mirror squares e2 and d7 have 0), so
//   that ending with the lone king on b5, e2 or their twins b4, e7 differs.
bool asymmetricByRule(const Position& position) {
  if (PopCount(position.queens[WHITE]) > 1 || PopCount(position.queens[BLACK]) > 1) return true;
  const int whiteKing = position.kingSquare[WHITE], blackKing = position.kingSquare[BLACK];
  for (const int side : {BLACK, WHITE}) {
    const int loneKing = position.kingSquare[opponent(side)];
    if (position.material[side].counts == KING_BISHOP_KNIGHT && position.material[opponent(side)].counts == BARE_KING &&
        (loneKing == B5 || loneKing == E2 || loneKing == B4 || loneKing == E7))
      return true;
  }
  if ((blackKing == G8 || blackKing == H8) && position.board[H6] == makePiece(WHITE, QUEEN)) return true;
  if ((whiteKing == G1 || whiteKing == H1) && position.board[H3] == makePiece(BLACK, QUEEN)) return true;
  for (const int side : {BLACK, WHITE}) {
    PawnEntry entry;
    evaluatePawns(position, side, entry);
    int files = 0;
    for (int i = 0; i < entry.passed_count; ++i) {
      const int bit = 1 << fileOf(int(entry.passed_squares[i]));
      if (files & bit) return true;
      files |= bit;
    }
  }
  return false;
}

// Every position scores the same as its twin with the board turned and the
// colours swapped (each evaluated as the root of its own search), term by term.
TEST(EvaluationSymmetryTest, ColourFlippedTwinScoresTheSame) {
  Evaluator evaluator;
  Evaluator twinEvaluator;
  int compared = 0, endgames = 0;
  for (const Position& position : samplePositions()) {
    if (asymmetricByRule(position)) continue;
    const Position twin = colourFlipped(position);
    evaluator.prepareEvaluation(position);
    twinEvaluator.prepareEvaluation(twin);
    const std::string fen = WriteFen(position, false);

    ASSERT_EQ(materialBalance(position, position.sideToMove), materialBalance(twin, twin.sideToMove)) << fen;
    const EvaluationTerms terms = evaluator.evaluateTerms(position);
    const EvaluationTerms twinTerms = twinEvaluator.evaluateTerms(twin);
    ASSERT_EQ(terms.pawnStructure, -twinTerms.pawnStructure) << fen;
    ASSERT_EQ(terms.passedPawns, -twinTerms.passedPawns) << fen;
    ASSERT_EQ(terms.kingSafety, -twinTerms.kingSafety) << fen;
    ASSERT_EQ(terms.kingPlacement, -twinTerms.kingPlacement) << fen;
    ASSERT_EQ(terms.pieces, -twinTerms.pieces) << fen;
    ASSERT_EQ(terms.castling, -twinTerms.castling) << fen;
    ASSERT_EQ(terms.endgame, -twinTerms.endgame) << fen;
    ASSERT_EQ(evaluator.evaluate(position, -FULL_WINDOW, FULL_WINDOW),
              twinEvaluator.evaluate(twin, -FULL_WINDOW, FULL_WINDOW))
        << fen;
    // The twin has no key history; compare the static scores without repetitions.
    Position withoutHistory = position;
    withoutHistory.keyHistory.clear();
    ASSERT_EQ(evaluator.staticScore(withoutHistory), twinEvaluator.staticScore(twin)) << fen;
    ++compared;
    endgames += terms.isEndgame;
  }
  // The sample must reach both halves of the evaluation.
  EXPECT_GT(compared, 3000);
  EXPECT_GT(endgames, 500);
}

// Warm caches (filled by earlier positions, probed again), no caches at all,
// and fresh caches all give the same scores.
TEST(EvaluationCacheTest, WarmAndColdCachesAgree) {
  const std::vector<Position> positions = samplePositions();
  const Position root = positionFrom(START);
  Evaluator warm;
  Evaluator uncached;
  warm.prepareEvaluation(root);
  uncached.prepareEvaluation(root);
  uncached.releaseEvaluation();

  std::vector<int> firstPass;
  for (const Position& position : positions) firstPass.push_back(warm.evaluate(position, -FULL_WINDOW, FULL_WINDOW));
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const Position& position = positions[i];
    const int expected = uncached.evaluate(position, -FULL_WINDOW, FULL_WINDOW);
    ASSERT_EQ(firstPass[i], expected) << WriteFen(position, false);
    ASSERT_EQ(warm.evaluate(position, -FULL_WINDOW, FULL_WINDOW), expected) << WriteFen(position, false);
    ASSERT_EQ(warm.staticScore(position), uncached.staticScore(position));
  }
  for (std::size_t i = 0; i < positions.size(); i += 1000) {
    Evaluator fresh;
    fresh.prepareEvaluation(root);
    ASSERT_EQ(fresh.evaluate(positions[i], -FULL_WINDOW, FULL_WINDOW), firstPass[i]);
  }
}

// A result inside the lazy window is the exact score; only results outside it may be bounds.
TEST(EvaluationWindowTest, ResultInsideTheWindowIsExact) {
  Evaluator evaluator;
  evaluator.prepareEvaluation(positionFrom(START));
  int lazy = 0;
  for (const Position& position : samplePositions()) {
    const int exact = evaluator.evaluate(position, -FULL_WINDOW, FULL_WINDOW);
    for (const int offset : {-400, -170, -120, -70, -30, 0, 30, 70, 120, 170, 400})
      for (const int width : {1, 40}) {
        const int lo = exact + offset - width / 2, hi = lo + width;
        const int result = evaluator.evaluate(position, lo, hi);
        if (result >= lo && result <= hi) {
          ASSERT_EQ(result, exact) << WriteFen(position, false);
        }
        lazy += result != exact;
      }
  }
  EXPECT_GT(lazy, 0); // the early exits were taken
}

struct TrappedBishopCase {
  const char* name;
  const char* trapped; // the bishop shut in by a defended pawn
  const char* free;    // the same without the defender
  int difference;      // pieces term of trapped minus free, White's view
};

class TrappedBishopTest : public ::testing::TestWithParam<TrappedBishopCase> {};

TEST_P(TrappedBishopTest, CostsTheBishop) {
  const TrappedBishopCase& c = GetParam();
  Evaluator evaluator;
  const Position trapped = positionFrom(c.trapped), free = positionFrom(c.free);
  EXPECT_EQ(evaluator.evaluateTerms(trapped).pieces - evaluator.evaluateTerms(free).pieces, c.difference);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrappedBishopTest,
                         ::testing::Values(TrappedBishopCase{"WhiteOnA7", "4k3/B1p5/1p6/8/8/8/8/4K3 w - -",
                                                             "4k3/B7/1p6/8/8/8/8/4K3 w - -", -280},
                                           TrappedBishopCase{"BlackOnH2", "4k3/8/8/8/8/6P1/5P1b/4K3 w - -",
                                                             "4k3/8/8/8/8/6P1/7b/4K3 w - -", 280}),
                         [](const ::testing::TestParamInfo<TrappedBishopCase>& info) { return info.param.name; });

struct StaticScoreCase {
  const char* name;
  const char* fen;
  bool drawn; // staticScore is 0 rather than material plus evaluation
};

class StaticScoreTest : public ::testing::TestWithParam<StaticScoreCase> {};

TEST_P(StaticScoreTest, ScoresDrawnEndingsZero) {
  const StaticScoreCase& c = GetParam();
  Evaluator evaluator;
  const Position position = positionFrom(c.fen);
  evaluator.prepareEvaluation(position);
  const int full =
      materialBalance(position, position.sideToMove) + evaluator.evaluate(position, -FULL_WINDOW, FULL_WINDOW);
  ASSERT_NE(full, 0); // the case would not tell the two apart otherwise
  EXPECT_EQ(evaluator.staticScore(position), c.drawn ? 0 : full);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticScoreTest,
                         ::testing::Values(StaticScoreCase{"TwoKnights", "4k3/8/8/8/8/8/8/1NN1K3 w - -", true},
                                           StaticScoreCase{"RookPawnHeld", "8/1k6/8/8/P7/2K5/8/8 w - -", true},
                                           StaticScoreCase{"BishopsSameColour", "4k3/8/8/8/5b2/8/8/2B1K3 b - -", true},
                                           StaticScoreCase{"RookAgainstKing", "4k3/8/8/8/8/8/8/R3K3 w - -", false},
                                           StaticScoreCase{"KnightPawn", "8/1k6/8/8/1P6/2K5/8/8 w - -", false}),
                         [](const ::testing::TestParamInfo<StaticScoreCase>& info) { return info.param.name; });

} // namespace
} // namespace tarn
