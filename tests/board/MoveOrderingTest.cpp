// Killers, history and the node, quiescence and root orderings.

#include "board/MoveOrdering.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Material from the records; evaluate answers from a table of position keys.
struct StubEvaluator {
  // Values are from the view of the side to move in the stored position. Positions without an
  // entry evaluate to 0, so tests that leave the table empty depend on material alone.
  std::map<Key, int> positional;
  int materialBalance(const Position& p, int side) { return p.material[side].value - p.material[opponent(side)].value; }
  // Works out the balance for the side to move before the move is made: the captured piece is
  // added, and a promotion adds the new piece less the pawn it replaces.
  int materialBalanceAfter(Position& p, const Move& m) {
    int balance = materialBalance(p, p.sideToMove) + PieceValue[m.captured];
    if (m.isPromotion()) balance += PieceValue[m.promotion] - PieceValue[PAWN];
    return balance;
  }
  int evaluate(Position& p, int, int) {
    const auto it = positional.find(p.key);
    return it == positional.end() ? 0 : it->second;
  }
  // Does nothing, but belongs to the shape the ordering code expects. The stub has no base class,
  // so its names and signatures must fit the calls made on it.
  void prepareEvaluation(const Position&) {}
};

// A bad text is reported but does not stop the test, which would go on with the start position
// because SetFromFen leaves it unchanged on failure.
Position fromFen(const std::string& fen) {
  Position position;
  std::string error;
  EXPECT_TRUE(SetFromFen(position, fen, error)) << error;
  return position;
}

Move engineMove(Position& position, const std::string& text) {
  const Move move = ParseEngineMove(position, text);
  EXPECT_FALSE(move.isNull()) << text;
  return move;
}

std::vector<std::string> texts(const Move* list, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(MoveToEngineText(list[i]));
  return out;
}

struct Generated {
  // Generates without sorting, so any order seen after a test's call comes from MoveOrdering. The
  // list is rearranged in place, and a second ordering starts from a new Generated.
  explicit Generated(Position& position) {
    MoveGenerator generator(position, 1);
    count = GenerateMoves(generator, list, false);
  }
  Move list[MAX_MOVES];
  int count;
};

TEST(OrderMoves, HashMoveComesFirstWhateverElseIsThere) {
  Position position = fromFen("4k3/8/8/1b1q4/4P3/2N5/8/4K3 w - - 0 1");
  Generated moves(position);
  MoveOrdering ordering;
  // OrderMoves returns how many moves it has brought to the front; those behind are not ranked by
  // it. The argument 1 is the ply whose killers are used.
  const int front = ordering.OrderMoves(position, moves.list, moves.count, 1, engineMove(position, "e1f2"));
  EXPECT_EQ(MoveToEngineText(moves.list[0]), "e1f2");
  EXPECT_EQ(front, 4); // the hash move and three captures
}

TEST(OrderMoves, CapturesRankByGainOrExchangeAndKillersFollow) {
  // exd5 wins 512 outright; Nxd5 576 - 208; Nxa4 takes an undefended bishop
  // (a knight takes a bishop only by the exchange value: 216); exf5 144.
  // Qxh7 takes a pawn the rook defends (exchange -512) and stays behind.
  Position position = fromFen("4k2r/7p/8/3q1n2/b3P3/2N5/8/4K2Q w - - 0 1");
  Generated moves(position);
  MoveOrdering ordering;
  // The killer goes into the second slot while the first is empty, so an empty slot must not end
  // the search for killers.
  ordering.killers[1][1] = engineMove(position, "e1f2");
  const int front = ordering.OrderMoves(position, moves.list, moves.count, 1, NO_MOVE);
  ASSERT_EQ(front, 5);
  EXPECT_EQ(texts(moves.list, front), (std::vector<std::string>{"e4d5", "c3d5", "c3a4", "e4f5", "e1f2"}));
}

TEST(OrderMoves, QuietMovesThatAreNoKillersStayBehind) {
  Position position = fromFen("4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1");
  Generated moves(position);
  const std::vector<std::string> before = texts(moves.list, moves.count);
  MoveOrdering ordering;
  // The pawn on c6 guards d5, so the queen would give 576 for 64. With no killer or hash move set
  // either, the front part is empty.
  EXPECT_EQ(ordering.OrderMoves(position, moves.list, moves.count, 1, NO_MOVE), 0);
  EXPECT_EQ(texts(moves.list, moves.count), before); // Qxd5 loses 512: no move comes forward
}

TEST(OrderMoves, PromotionsComeForwardByThePieceGained) {
  Position position = fromFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  Generated moves(position);
  MoveOrdering ordering;
  const int front = ordering.OrderMoves(position, moves.list, moves.count, 1, NO_MOVE);
  // The four promotions come forward although they capture nothing. Just the first two places are
  // pinned below.
  ASSERT_EQ(front, 4);
  EXPECT_EQ(texts(moves.list, 2), (std::vector<std::string>{"a7a8q", "a7a8r"}));
}

TEST(MoveOrdering, KillerSlotsFollowTheSetting) {
  Position position;
  const Move first = engineMove(position, "e2e4"), second = engineMove(position, "d2d4");
  struct Case {
    int slots;
    Move slot0, slot1;
  };
  // With two slots the newer killer takes slot 0 and pushes the older into slot 1. With one slot
  // it replaces it, and with none nothing is stored.
  for (const Case& c : {Case{2, second, first}, Case{1, second, NO_MOVE}, Case{0, NO_MOVE, NO_MOVE}}) {
    MoveOrdering ordering;
    ordering.killerSlots = c.slots;
    ordering.StoreKiller(position, first, 3);
    ordering.StoreKiller(position, second, 3);
    EXPECT_EQ(ordering.killers[3][0], c.slot0) << c.slots;
    EXPECT_EQ(ordering.killers[3][1], c.slot1) << c.slots;
    // Killers belong to the ply they were stored for, so ply 2 stays empty.
    EXPECT_EQ(ordering.killers[2][0], NO_MOVE);
  }
}

TEST(MoveOrdering, HistorySortsTheRestAndCanBeTurnedOff) {
  Position position;
  Generated moves(position);
  MoveOrdering ordering;
  const Move favourite = engineMove(position, "g1f3");
  for (int i = 0; i < 3; ++i) ordering.BumpHistory(position, favourite);
  ordering.BumpHistory(position, engineMove(position, "b2b3"));
  // The two numbers bound the part of the list to sort, so a caller can leave moves already placed
  // at the front untouched.
  ordering.SortByHistory(position, moves.list, 0, moves.count);
  EXPECT_EQ(texts(moves.list, 2), (std::vector<std::string>{"g1f3", "b2b3"}));
  EXPECT_EQ(ordering.history[WHITE][G1][F3], 3u);
  // Counts are kept by side, so White's move adds nothing to the same squares for Black.
  EXPECT_EQ(ordering.history[BLACK][G1][F3], 0u);

  MoveOrdering off;
  off.useHistory = false;
  off.BumpHistory(position, favourite);
  EXPECT_EQ(off.history[WHITE][G1][F3], 0u);
  Generated unsorted(position);
  const auto before = texts(unsorted.list, unsorted.count);
  // This object has counts from above, so an unchanged order shows that the switch stops sorting
  // as well as counting.
  ordering.useHistory = false;
  ordering.SortByHistory(position, unsorted.list, 0, unsorted.count);
  EXPECT_EQ(texts(unsorted.list, unsorted.count), before);
}

// Uses a new ordering and an empty evaluator on each call, so no killers, counts or scores carry
// over. The return value is the number of moves to search; generated receives the number found.
int quiescenceSelection(Position& position, Move* list, int alpha, int& generated) {
  MoveGenerator generator(position, 1);
  generated = GenerateCaptures(generator, list);
  StubEvaluator evaluator;
  MoveOrdering ordering;
  return ordering.SelectQuiescenceMoves(evaluator, position, list, generated, alpha);
}

TEST(SelectQuiescenceMoves, LosingCapturesAreCutAndCloseOnesKept) {
  // Bxc4 gives 216 for 208 (kept); Rxd5 gives 320 for a defended bishop (cut).
  Position position = fromFen("4k3/8/4p3/1p1b4/2n5/1B6/8/3RK3 w - - 0 1");
  Move list[MAX_MOVES];
  int generated = 0;
  // Alpha is so low that it cannot exclude a capture, so the exchange alone decides: 208 - 216
  // loses 8 and is kept, 216 - 320 loses 104 and is cut.
  const int searched = quiescenceSelection(position, list, -10000, generated);
  EXPECT_EQ(generated, 2);
  ASSERT_EQ(searched, 1);
  EXPECT_EQ(MoveToEngineText(list[0]), "b3c4");
  EXPECT_EQ(MoveToEngineText(list[1]), "d1d5");
  // With alpha far above what any capture can reach, nothing is searched.
  EXPECT_EQ(quiescenceSelection(position, list, 5000, generated), 0);
}

TEST(SelectQuiescenceMoves, InCheckEveryEvasionIsSearched) {
  Position position = fromFen("4k3/8/8/8/8/8/3p4/r3K3 w - - 0 1");
  Move list[MAX_MOVES];
  int generated = 0;
  EXPECT_EQ(quiescenceSelection(position, list, 5000, generated), generated);
  // Without this the comparison above would also hold for two zeros.
  EXPECT_GT(generated, 0);
}

TEST(SelectQuiescenceMoves, AKingCaptureIsTheOnlyMove) {
  // After the pinned bishop moves, Black can take the king.
  Position position = fromFen("4k3/4r3/8/8/8/8/4B3/Q3K3 w - - 0 1");
  // MakeMove does not test whether the king is left in check, which is how this illegal position
  // is reached.
  MakeMove(position, MoveFromSquares(position, E2, D3, NO_PIECE_TYPE));
  Move list[MAX_MOVES];
  int generated = 0;
  EXPECT_EQ(quiescenceSelection(position, list, -10000, generated), 1);
  EXPECT_EQ(MoveToEngineText(list[0]), "e7e1");
}

// Root moves of a king-and-pawn position with chosen evaluations after each move.
struct RootCase {
  int best, second;
  int expectedEasy;
};

class OrderRootMovesTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(OrderRootMovesTest, EasyMoveNeedsAHundredUnitLead) {
  // The knight on d1 is pinned: its four moves leave the king in check.
  Position position = fromFen("4k3/8/8/8/8/8/P7/r2NK3 w - - 0 1");
  StubEvaluator evaluator;
  auto setScore = [&](const std::string& text, int score) {
    const Move move = engineMove(position, text);
    const UndoInfo undo = SaveUndo(position);
    MakeMove(position, move);
    // The table is filled by making the move to obtain the key it leads to. Undoing it afterwards
    // matters, as the next key has to start from the same position.
    evaluator.positional[position.key] = -score; // the root score is minus the opponent's evaluation
    UnmakeMove(position, move, undo);
  };
  Generated moves(position);
  for (int i = 0; i < moves.count; ++i) {
    const Move move = moves.list[i];
    const UndoInfo undo = SaveUndo(position);
    MakeMove(position, move);
    // Every move first gets a root score of -500. This has to run before the setScore calls, which
    // replace the entries for the two pawn moves and so put them clearly ahead.
    evaluator.positional[position.key] = 500;
    UnmakeMove(position, move, undo);
  }
  setScore("a2a4", GetParam().best);
  setScore("a2a3", GetParam().second);
  MoveOrdering ordering;
  // Starts with a value that is neither expected result, so a call that leaves it unset fails.
  int easy = -1;
  const int legal = ordering.OrderRootMoves(evaluator, position, moves.list, moves.count, NO_MOVE, easy);
  // The pinned knight's moves to b2, c3, e3 and f2 are not counted as legal. They are moved to the
  // end of the list, behind the legal ones.
  EXPECT_EQ(legal, moves.count - 4);
  EXPECT_EQ(MoveToEngineText(moves.list[0]), "a2a4");
  EXPECT_EQ(MoveToEngineText(moves.list[1]), "a2a3");
  for (int i = legal; i < moves.count; ++i) EXPECT_EQ(moves.list[i].moved, KNIGHT);
  EXPECT_EQ(easy, GetParam().expectedEasy);

  // A preferred move goes first whatever it scores.
  Generated again(position);
  // The king move scored -500 in the table, so its place at the front can come just from being
  // preferred.
  ordering.OrderRootMoves(evaluator, position, again.list, again.count, engineMove(position, "e1f2"), easy);
  EXPECT_EQ(MoveToEngineText(again.list[0]), "e1f2");
}

// The leads are 110, 90 and 100, so the last row shows that a lead of exactly 100 is enough.
INSTANTIATE_TEST_SUITE_P(Leads, OrderRootMovesTest,
                         ::testing::Values(RootCase{150, 40, 1}, RootCase{150, 60, 0}, RootCase{150, 50, 1}));

TEST(ScoreRootMove, CapturesCountTheExchangeWhenTheSquareIsGuarded) {
  struct Case {
    const char* fen;
    const char* move;
    int score;
  };
  const Case cases[] = {
      {"4k3/8/8/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 320},              // undefended rook: its full value
      {"4k3/8/4p3/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 10},             // rook for rook: 0 / 16 + 10
      {"4k3/8/4p3/3b4/8/8/8/3QK3 w - - 0 1", "d1d5", -360 / 16 + 10}, // queen for bishop loses 360
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d8", 25},                 // a quiet check
  };
  for (const Case& c : cases) {
    Position position = fromFen(c.fen);
    StubEvaluator evaluator;
    MoveOrdering ordering;
    // The table is empty, so the evaluator adds no positional score of its own to the expected
    // numbers.
    EXPECT_EQ(ordering.ScoreRootMove(evaluator, position, engineMove(position, c.move)), c.score) << c.fen;
  }
}

} // namespace
} // namespace tarn
