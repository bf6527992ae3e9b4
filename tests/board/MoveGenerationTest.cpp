/*
 * Checks which moves are generated, and in what order, since several callers' orders are pinned
 * move by move. Small positions cover castling, promotion, check evasion and en passant with
 * hand-written lists. Random games then set the generators against each other: GenerateMoves may
 * include moves that leave the king in check, while GenerateLegalMoves and CountLegalMoves must
 * agree exactly. MoveTexts and Split turn both sides of a comparison into lists of words, so a
 * failure prints readable moves.
 */
#include "TestPositions.h"

#include "board/Attacks.h"
#include "board/EngineMoveText.h"
#include "board/MoveGeneration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarn {
namespace {

using test::FromFen;

std::vector<std::string> MoveTexts(const Move* list, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text = MoveToEngineText(list[i]);
    texts.push_back(text);
  }
  return texts;
}

// Expects single spaces between words: two in a row would give an empty word. An empty text gives
// an empty list.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    // find returns npos after the last word, and min turns that into the end of the text. The next
    // start is then past the end, so the loop stops.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

TEST(MoveGeneration, StartPositionOrders) {
  Position p;
  MoveGenerator generator(p, 0);
  Move list[MAX_MOVES];
  int count = GenerateMoves(generator, list, false);
  EXPECT_EQ(MoveTexts(list, count), Split("a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 "
                                          "h2h3 h2h4 b1c3 b1a3 g1h3 g1f3"));
  // The same 20 moves with sorting switched on. The expected text fixes the order of moves that
  // sort equal too, so a change in generation order can break this list.
  count = GenerateMoves(generator, list, true);
  EXPECT_EQ(MoveTexts(list, count), Split("g1h3 h2h3 g2g3 g1f3 f2f3 e2e3 d2d3 b1c3 c2c3 b2b3 b1a3 a2a3 h2h4 g2g4 "
                                          "f2f4 e2e4 d2d4 c2c4 b2b4 a2a4"));
}

TEST(MoveGeneration, CastlingComesFirstAndNeedsSafeSquares) {
  Position p = FromFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  MoveGenerator generator(p, 0);
  Move list[MAX_MOVES];
  GenerateMoves(generator, list, false);
  EXPECT_EQ(list[0].kind, MOVE_CASTLE_KINGSIDE);
  EXPECT_EQ(list[0].to, G1);
  EXPECT_EQ(list[1].kind, MOVE_CASTLE_QUEENSIDE);
  EXPECT_EQ(list[1].to, C1);

  // f1 attacked: no kingside castling; b1 attacked does not stop queenside castling.
  struct Case {
    const char* fen;
    bool kingside, queenside;
  };
  // A rook on f8 attacks f1, which the king crosses, and one on d8 attacks d1 on the other side. A
  // rook on b8 attacks b1, which just the castling rook passes. In the last row knights on b1 and
  // g1 stand in the way.
  const Case cases[] = {
      {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},   {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},   {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},
      {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},
  };
  for (const Case& c : cases) {
    Position q = FromFen(c.fen);
    MoveGenerator g(q, 0);
    const int count = GenerateMoves(g, list, false);
    const bool kingside = std::any_of(list, list + count, [](const Move& m) { return m.kind == MOVE_CASTLE_KINGSIDE; });
    const bool queenside =
        std::any_of(list, list + count, [](const Move& m) { return m.kind == MOVE_CASTLE_QUEENSIDE; });
    EXPECT_EQ(kingside, c.kingside) << c.fen;
    EXPECT_EQ(queenside, c.queenside) << c.fen;
  }
}

TEST(MoveGeneration, PromotionOrders) {
  Position p = FromFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
  Move list[MAX_MOVES];
  std::vector<int> promotions;
  MoveGenerator root(p, 0);
  const int all = GenerateMoves(root, list, false);
  for (int i = 0; i < all; ++i)
    if (list[i].kind == MOVE_PROMOTION) promotions.push_back(list[i].promotion);
  EXPECT_EQ(promotions, (std::vector<int>{QUEEN, ROOK, BISHOP, KNIGHT}));

  promotions.clear();
  const int rootCaptures = GenerateCaptures(root, list);
  for (int i = 0; i < rootCaptures; ++i) promotions.push_back(list[i].promotion);
  // GenerateCaptures includes promotions that take nothing, and its order differs from that of
  // GenerateMoves: the knight follows the queen.
  EXPECT_EQ(promotions, (std::vector<int>{QUEEN, KNIGHT, ROOK, BISHOP}));
  EXPECT_EQ(root.generatedCount, 4);

  promotions.clear();
  // The second constructor argument decides how many promotions come out. With 0 all four pieces
  // are tried, with 1 just queen and knight.
  MoveGenerator deeper(p, 1);
  const int captures = GenerateCaptures(deeper, list);
  for (int i = 0; i < captures; ++i) promotions.push_back(list[i].promotion);
  EXPECT_EQ(promotions, (std::vector<int>{QUEEN, KNIGHT}));
}

struct EvasionCase {
  const char* name;
  const char* fen;
  const char* moves; // expected evasions, sorted
};

// The king's missing squares are as telling as the listed ones. In the first row e1d2 is absent
// because the knight on f3 also covers d2. In the double check the bishop covers d2 and the knight
// f2, which leaves three king moves.
TEST(MoveGeneration, Evasions) {
  const EvasionCase cases[] = {
      // A knight's check cannot be blocked.
      {"knight check", "4k3/8/8/8/8/5n2/8/R3K3 w - - 0 1", "e1d1 e1e2 e1f1 e1f2"},
      // Double check: only the king moves.
      {"double check", "4k3/8/8/8/1b6/3n4/8/R3K2R w - - 0 1", "e1d1 e1e2 e1f1"},
      // The king may not step back along the rook's file.
      {"file check", "4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1 e1d2 e1f1 e1f2"},
      {"step away from file", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1d1 e1e2 e1f1"},
      // Interpositions and the capture of the checker; a pinned piece may not help.
      {"block or capture", "4k3/8/8/8/8/8/2B5/r3K3 w - - 0 1", "c2b1 c2d1 e1d2 e1e2 e1f2"},
      {"pinned defender", "4k3/4r3/8/8/8/8/4B3/r3K3 w - - 0 1", "e1d2 e1f2"},
      // The checking pawn taken en passant.
      {"en passant evasion", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "c5b4 c5b5 c5b6 c5c4 c5c6 c5d4 c5d5 c5d6 e4d3"},
  };
  for (const EvasionCase& c : cases) {
    Position p = FromFen(c.fen);
    // Zero means the side to move is in check, which every row needs for its list of evasions to
    // make sense.
    ASSERT_EQ(NotInCheck(p), 0) << c.name;
    MoveGenerator generator(p, 0);
    Move list[MAX_MOVES];
    std::vector<std::string> found = MoveTexts(list, GenerateEvasions(generator, list, false));
    // Sorted like the expected text, so the order in which evasions are generated is not tested
    // here.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, Split(c.moves)) << c.name;
  }
}

// At every node of random games: the evasions are exactly the legal moves,
// the fast legal count equals make-and-test, and the sorted list is a
// permutation of the unsorted one.
TEST(MoveGeneration, AgreesWithMakeAndTestEverywhere) {
  std::mt19937 random(7);
  int nodes = 0, checks = 0;
  for (const std::string& fen : test::TrickyFens())
    for (int game = 0; game < 40; ++game) {
      Position start = FromFen(fen);
      test::PlayRandomGame(start, random, 150, [&](Position& p) {
        ++nodes;
        Move pseudo[MAX_MOVES], legal[MAX_MOVES], sorted[MAX_MOVES];
        MoveGenerator generator(p, 0);
        const int pseudoCount = GenerateMoves(generator, pseudo, false);
        const int legalCount = GenerateLegalMoves(p, legal);
        EXPECT_EQ(CountLegalMoves(p), legalCount);
        EXPECT_EQ(GenerateMoves(generator, sorted, true), pseudoCount);
        // This form of is_permutation reads pseudoCount entries from sorted, which is why the two
        // counts are compared first.
        EXPECT_TRUE(std::is_permutation(pseudo, pseudo + pseudoCount, sorted));
        if (!NotInCheck(p)) {
          ++checks;
          // In check GenerateMoves must already leave out illegal moves. Out of check it may list
          // more than the legal ones, so the counts are not compared there.
          EXPECT_EQ(pseudoCount, legalCount) << WriteFen(p, true);
        }
        // Every legal move is in the list once.
        for (int i = 0; i < legalCount; ++i) EXPECT_EQ(std::count(pseudo, pseudo + pseudoCount, legal[i]), 1);
      });
    }
  EXPECT_GT(nodes, 10000);
  // Makes sure the comparison for positions in check was reached often enough to mean something.
  EXPECT_GT(checks, 100);
}

TEST(MoveGeneration, EnPassantThatWouldExposeTheKing) {
  // Taking en passant would clear the fifth rank between king and rook.
  Position p = FromFen("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1");
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(p, legal);
  // Two pawns leave the rank in one move, b5 and c5, so testing each of them alone for a pin would
  // miss the rook on h5.
  for (int i = 0; i < count; ++i) EXPECT_NE(legal[i].kind, MOVE_EN_PASSANT);
  // The same pawns with the king on a4, off the rook's rank: now the capture must be offered.
  Position q = FromFen("8/8/8/1Pp4r/K7/8/8/4k3 w - c6 0 1");
  const int qCount = GenerateLegalMoves(q, legal);
  EXPECT_EQ(std::count_if(legal, legal + qCount, [](const Move& m) { return m.kind == MOVE_EN_PASSANT; }), 1);
}

TEST(MoveGeneration, SortMovesKeepsEqualKeysInShellOrder) {
  Move list[5];
  int keys[5] = {1, 3, 3, 2, 3};
  // The from square records the original index, so the result shows where each move came from.
  for (int i = 0; i < 5; ++i) list[i] = MakeMoveRecord(i, i, NO_PIECE_TYPE, PAWN, 0, 0);
  SortMoves(list, keys, 5);
  // Keys end in descending order and moves travel with them. Equal keys may change places: entries
  // 1, 2 and 4 share key 3 and come out as 2, 1, 4.
  EXPECT_EQ((std::vector<int>(keys, keys + 5)), (std::vector<int>{3, 3, 3, 2, 1}));
  // Gap 2 swaps (0,2) first, then gap 1 settles the rest: the equal keys end as 2, 1, 4.
  EXPECT_EQ((std::vector<int>{list[0].from, list[1].from, list[2].from}), (std::vector<int>{2, 1, 4}));
}

TEST(MoveGeneration, PiecesReachingOrder) {
  // Pawns first, then knights, the king, and the first slider of each ray.
  Position p = FromFen("4k3/8/8/8/8/1N1P4/3K4/3R3B w - - 0 1");
  int out[16];
  const int n = PiecesReaching(p, D4, WHITE, out);
  // The pawn counts because it can advance to d4. The rook on d1 does not, since its own king on
  // d2 blocks the file.
  EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{D3, B3}));
  const int m = PiecesReaching(p, E3, WHITE, out);
  EXPECT_EQ(std::vector<int>(out, out + m), (std::vector<int>{D2}));
  const int k = PiecesReaching(p, E4, WHITE, out);
  // The pawn on d3 could reach e4 just by capturing, and e4 is empty, so it is left out. The
  // bishop arrives over g2 and f3.
  EXPECT_EQ(std::vector<int>(out, out + k), (std::vector<int>{H1}));
}

} // namespace
} // namespace tarn
