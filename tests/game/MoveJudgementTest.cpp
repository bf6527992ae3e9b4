// The review arithmetic: winning chances of a score, the marks a lost chance
// or a forced mate let in or let go earns, move accuracy, the volatility
// weights and each player's accuracy.

#include "game/MoveJudgement.h"

#include "engine/Searcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

constexpr int JUDGEMENT_PAWN = 64; // score units per pawn

// White's win % of a game of `plies` that stays even but for one position.
std::vector<double> judgementFlatGame(int plies, int spikePosition = -1, double spike = 50) {
  std::vector<double> white(plies + 1, 50.0);
  if (spikePosition >= 0) white[spikePosition] = spike;
  return white;
}

// Scores are for the side they are given for; cp = value * 100 / 64.
TEST(MoveJudgement, WinningChancesOfScores) {
  const struct {
    const char* name;
    int value;
    double chances;
    double winPercent;
  } cases[] = {
      {"even", 0, 0.0, 50.0},
      {"+100 cp", JUDGEMENT_PAWN, 0.18205, 59.103},
      {"-100 cp", -JUDGEMENT_PAWN, -0.18205, 40.897},
      {"+300 cp", 3 * JUDGEMENT_PAWN, 0.50225, 75.113},
      {"-300 cp", -3 * JUDGEMENT_PAWN, -0.50225, 24.887},
      {"mate in 1 for the side", MATE_NEXT_PLY, 1.0, 100.0},
      {"mate in 5 for the side", MATE - 9, 1.0, 100.0},
      {"mated next move", -(MATE - 2), -1.0, 0.0},
      {"mated just beyond the bound", -(MATE_BOUND + 1), -1.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(WinningChances(c.value), c.chances, 1e-5);
    EXPECT_NEAR(WinPercent(c.value), c.winPercent, 1e-3);
  }
}

TEST(MoveJudgement, DropsAreMarkedFromTheirThresholds) {
  const struct {
    double drop;
    MoveJudgement judgement;
    int nag;
    std::string symbol;
  } cases[] = {
      {-0.4, MoveJudgement::None, 0, ""}, // better than the engine's choice
      {0.0, MoveJudgement::None, 0, ""},
      {0.0999, MoveJudgement::None, 0, ""},
      {0.1, MoveJudgement::Inaccuracy, 6, "?!"},
      {0.1999, MoveJudgement::Inaccuracy, 6, "?!"},
      {0.2, MoveJudgement::Mistake, 2, "?"},
      {0.2999, MoveJudgement::Mistake, 2, "?"},
      {0.3, MoveJudgement::Blunder, 4, "??"},
      {2.0, MoveJudgement::Blunder, 4, "??"}, // a won game thrown into a lost one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drop);
    const MoveJudgement judgement = JudgementOfDrop(c.drop);
    EXPECT_EQ(judgement, c.judgement);
    EXPECT_EQ(JudgementNag(judgement), c.nag);
    EXPECT_EQ(JudgementSymbol(judgement), c.symbol);
  }
}

// Chances of the values used: +1 pawn 0.182, +2 pawns 0.352, +3 pawns 0.502, -13/64 pawn -0.037.
TEST(MoveJudgement, MovesAreJudgedByTheChancesTheyLose) {
  const struct {
    const char* name;
    JudgedMove move;
    MoveJudgement judgement;
  } cases[] = {
      {"the best move", {2 * JUDGEMENT_PAWN, 2 * JUDGEMENT_PAWN}, MoveJudgement::None},
      {"+1 to even: drop 0.182", {JUDGEMENT_PAWN, 0}, MoveJudgement::Inaccuracy},
      {"+1 to -0.2: drop 0.219", {JUDGEMENT_PAWN, -13}, MoveJudgement::Mistake},
      {"+3 to even: drop 0.502", {3 * JUDGEMENT_PAWN, 0}, MoveJudgement::Blunder},
      {"misses a mate in 1 for +2: drop 0.648", {MATE_NEXT_PLY, 2 * JUDGEMENT_PAWN}, MoveJudgement::Blunder},
      {"walks into a mate from even: drop 1", {0, -(MATE - 2)}, MoveJudgement::Blunder},
      {"a slower mate still wins", {MATE_NEXT_PLY, MATE - 9}, MoveJudgement::None},
      {"a faster mate against a lost side", {-(MATE - 10), -(MATE - 2)}, MoveJudgement::None},
      {"a book move", {MATE_NEXT_PLY, -(MATE - 2), true, false}, MoveJudgement::None},
      {"the only legal move", {MATE_NEXT_PLY, -(MATE - 2), false, true}, MoveJudgement::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JudgeMove(c.move), c.judgement);
  }
}

// A forced mate let in is marked by the mover's score before it, one's own
// forced mate let go by the score after it; by the chances alone a mate let in
// from -8 pawns or a mate let go for +8 would cost under 0.1 and go unmarked.
TEST(MoveJudgement, MatesLetInOrLetGoAreMarkedByWhatWasLeft) {
  constexpr int PAWN = JUDGEMENT_PAWN;
  constexpr int MATED_IN_2 = -(MATE - 4), MATED_IN_5 = -(MATE - 10);
  constexpr int MATE_IN_1 = MATE_NEXT_PLY, MATE_IN_4 = MATE - 7;
  const struct {
    const char* name;
    int before, after; // for the mover
    MoveJudgement judgement;
  } cases[] = {
      {"lets in a mate from a won position", 8 * PAWN, MATED_IN_2, MoveJudgement::Blunder},
      {"lets in a mate from -6.98", -7 * PAWN + 1, MATED_IN_2, MoveJudgement::Blunder},
      {"lets in a mate from -7", -7 * PAWN, MATED_IN_5, MoveJudgement::Mistake},
      {"lets in a mate from -9.98", -10 * PAWN + 1, MATED_IN_2, MoveJudgement::Mistake},
      {"lets in a mate from -10", -10 * PAWN, MATED_IN_2, MoveJudgement::Inaccuracy},
      {"lets in a mate from -15", -15 * PAWN, MATED_IN_2, MoveJudgement::Inaccuracy},
      {"lets its mate go and gets mated", MATE_IN_4, MATED_IN_2, MoveJudgement::Blunder},
      {"lets its mate go for -3", MATE_IN_1, -3 * PAWN, MoveJudgement::Blunder},
      {"lets its mate go for +6.98", MATE_IN_1, 7 * PAWN - 1, MoveJudgement::Blunder},
      {"lets its mate go for +7", MATE_IN_4, 7 * PAWN, MoveJudgement::Mistake},
      {"lets its mate go for +9.98", MATE_IN_1, 10 * PAWN - 1, MoveJudgement::Mistake},
      {"lets its mate go for +10", MATE_IN_1, 10 * PAWN, MoveJudgement::Inaccuracy},
      {"lets its mate go for +20", MATE_IN_4, 20 * PAWN, MoveJudgement::Inaccuracy},
      {"puts off being mated", MATED_IN_2, MATED_IN_5, MoveJudgement::None},
      {"hastens being mated", MATED_IN_5, MATED_IN_2, MoveJudgement::None},
      {"mates more slowly", MATE_IN_1, MATE_IN_4, MoveJudgement::None},
      {"finds a mate the engine had not seen", PAWN, MATE_IN_4, MoveJudgement::None},
      {"escapes a mate the engine had seen", MATED_IN_2, -5 * PAWN, MoveJudgement::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JudgeMove({c.before, c.after}), c.judgement);
    EXPECT_EQ(JudgeMove({c.before, c.after, true, false}), MoveJudgement::None); // from the book
  }
}

// 103.1668 * e^(-0.04354 * loss) - 3.1669: a loss of 5 gives 103.1668 * 0.80438 - 3.1669 = 79.82,
// of 10 gives 103.1668 * 0.64703 - 3.1669 = 63.58; of 100 it is below 0.
TEST(MoveJudgement, MoveAccuracyFallsWithTheWinPercentLost) {
  const struct {
    const char* name;
    double before, after, accuracy;
  } cases[] = {
      {"keeps W", 50, 50, 99.9999}, {"keeps a won W", 90, 90, 99.9999}, {"loses 5", 60, 55, 79.817},
      {"loses 10", 60, 50, 63.583}, {"raises W", 40, 60, 100},          {"won to lost", 100, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(MoveAccuracy(c.before, c.after), c.accuracy, 1e-3);
  }
}

TEST(MoveJudgement, WhiteWinPercentsTurnScoresForTheSideToMove) {
  // Even; the second mover a pawn down; the first mover a pawn up; the second mover mates at once.
  const std::vector<int> values{0, -JUDGEMENT_PAWN, JUDGEMENT_PAWN, MATE_NEXT_PLY};
  const struct {
    int firstMover;
    std::vector<double> white;
  } cases[] = {
      {WHITE, {50, 59.103, 59.103, 0}},
      {BLACK, {50, 40.897, 40.897, 100}},
  };
  for (const auto& c : cases) {
    const std::vector<double> white = WhiteWinPercentsOf(values, c.firstMover);
    ASSERT_EQ(white.size(), c.white.size());
    for (std::size_t i = 0; i < white.size(); ++i) EXPECT_NEAR(white[i], c.white[i], 1e-3) << c.firstMover << " " << i;
  }
}

TEST(MoveJudgement, WindowSizeIsATenthOfThePliesWithinTwoAndEight) {
  const struct { int plies, size; } cases[] = {{0, 2}, {1, 2}, {29, 2}, {30, 3}, {45, 4}, {80, 8}, {89, 8}, {500, 8}};
  for (const auto& c : cases) EXPECT_EQ(VolatilityWindowSize(c.plies), c.size) << c.plies;
}

// Population deviations; the window of ply i (from 0) is the `size` positions
// ending at position i + 1, the first plies sharing positions 0 .. size - 1.
TEST(MoveJudgement, VolatilityWeightsFollowTheSlidingWindow) {
  const double spike = 8.660254; // deviation of {50, 50, 50, 70}: sqrt((3 * 25 + 225) / 4)
  std::vector<double> spikeWeights(40, 0.5);
  for (int ply = 9; ply <= 12; ++ply) spikeWeights[ply] = spike; // the windows that hold position 10
  const double openingSpike = 4.960784;                          // deviation of {35, 7 x 50}
  std::vector<double> openingWeights(100, 0.5);
  for (int ply = 0; ply <= 9; ++ply) openingWeights[ply] = openingSpike;
  const struct {
    const char* name;
    std::vector<double> white;
    std::vector<double> weights;
  } cases[] = {
      {"no plies", {50}, {}},
      // Window 2: a ply weighs half its own swing.
      {"short game", {50, 60, 60, 40}, {5, 0.5, 10}},
      {"a swing of 50 is kept to 12", {50, 100, 100}, {12, 0.5}},
      // Window 4 over 41 positions: position 10 is in the windows of plies 9 to 12.
      {"40 plies with one sharp position", judgementFlatGame(40, 10, 70), spikeWeights},
      // Window 8 over 101 positions: position 3 lies in the shared opening window
      // of plies 0 to 6 and in those of plies 7 to 9.
      {"100 plies, sharp in the opening", judgementFlatGame(100, 3, 35), openingWeights},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> weights = VolatilityWeights(c.white);
    ASSERT_EQ(weights.size(), c.white.size() - 1);
    for (std::size_t ply = 0; ply < weights.size(); ++ply) {
      EXPECT_NEAR(weights[ply], c.weights[ply], 1e-5) << "ply " << ply;
    }
  }
}

// A 6-ply game, White first: White's W 50 50 60 60 40 30 30. Window 2, so each
// ply weighs half its swing, at least 0.5. A loss of 10 scores A = 63.5826, a
// kept W 99.9999 (K), a raised W 100.
//   White: plies 1, 3 keep (weight 0.5 each), ply 5 loses 10 (weight 5):
//     weighted (0.5 K + 0.5 K + 5 A) / 6 = 69.652, harmonic 3 / (2 / K + 1 / A) = 83.969, mean 76.810.
//   Black: ply 2 loses 10 (weight 5), ply 4 raises 40 to 60 (weight 10), ply 6 keeps (0.5):
//     weighted (5 A + 10 * 100 + 0.5 K) / 15.5 = 88.252, harmonic 3 / (1 / A + 1 / 100 + 1 / K) = 83.969,
//     mean 86.111.
TEST(MoveJudgement, PlayersAccuracyIsTheMeanOfWeightedAndHarmonicMeans) {
  const std::vector<double> handGame{50, 50, 60, 60, 40, 30, 30};
  std::vector<double> mirroredHandGame;
  for (double w : handGame) mirroredHandGame.push_back(100 - w);
  const struct {
    const char* name;
    int firstMover;
    std::vector<double> white;
    double whiteAccuracy, blackAccuracy;
    int whiteMoves, blackMoves;
  } cases[] = {
      {"hand-made game", WHITE, handGame, 76.8104, 86.1106, 3, 3},
      // Black starts and each side sees what the other saw above.
      {"the same game with Black first", BLACK, mirroredHandGame, 86.1106, 76.8104, 3, 3},
      {"perfect and quiet", WHITE, judgementFlatGame(20), 99.9999, 99.9999, 10, 10},
      // Every move raises the mover's W in a sharp game.
      {"perfect and sharp", WHITE, {50, 70, 40, 90, 10, 60}, 100, 100, 3, 2},
      // The one move scores 0, counted as 1 in the harmonic mean: (0 + 1) / 2.
      {"a won game thrown away", WHITE, {100, 0}, 0.5, 100, 1, 0},
      {"no moves", WHITE, {50}, 100, 100, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReviewedGame game;
    game.firstMover = c.firstMover;
    game.whiteWinPercents = c.white;
    const SideReview white = ReviewSide(game, WHITE), black = ReviewSide(game, BLACK);
    EXPECT_NEAR(white.accuracy, c.whiteAccuracy, 1e-3);
    EXPECT_NEAR(black.accuracy, c.blackAccuracy, 1e-3);
    EXPECT_EQ(white.moves, c.whiteMoves);
    EXPECT_EQ(black.moves, c.blackMoves);
  }
}

TEST(MoveJudgement, MarksAreCountedForTheirMover) {
  using enum MoveJudgement;
  // Plies 0, 2, 4, 6 and plies 1, 3, 5.
  const std::vector<MoveJudgement> marks{Inaccuracy, Blunder, Inaccuracy, Mistake, None, None, Blunder};
  const struct {
    int firstMover;
    SideReview white, black; // counts only
  } cases[] = {
      {WHITE, {.inaccuracies = 2, .blunders = 1}, {.mistakes = 1, .blunders = 1}},
      {BLACK, {.mistakes = 1, .blunders = 1}, {.inaccuracies = 2, .blunders = 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstMover);
    ReviewedGame game;
    game.firstMover = c.firstMover;
    game.whiteWinPercents = judgementFlatGame(int(marks.size()));
    game.judgements = marks;
    for (const auto& [side, expected] : {std::pair{WHITE, c.white}, std::pair{BLACK, c.black}}) {
      const SideReview review = ReviewSide(game, side);
      EXPECT_EQ(review.inaccuracies, expected.inaccuracies) << side;
      EXPECT_EQ(review.mistakes, expected.mistakes) << side;
      EXPECT_EQ(review.blunders, expected.blunders) << side;
    }
  }
}

} // namespace
} // namespace tarn
