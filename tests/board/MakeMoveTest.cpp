/*
 * Checks that MakeMove keeps the state of a Position in step with its board, and that UnmakeMove
 * takes a move back without leaving a trace. The random-game test compares updated state with
 * state computed afresh and undoes every generated move, while the smaller tests pin single rules
 * for double steps, castling, null moves and the key history. The order is the same wherever a
 * move is undone: SaveUndo first, then the move, then UnmakeMove with the same move and record.
 */
#include "TestPositions.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarn {
namespace {

using test::FromFen;

// Every field of the position, for whole-state comparisons.
void ExpectSamePosition(const Position& a, const Position& b) {
  EXPECT_EQ(0, std::memcmp(a.board, b.board, sizeof a.board));
  EXPECT_EQ(a.sideToMove, b.sideToMove);
  EXPECT_EQ(a.kingSquare[0], b.kingSquare[0]);
  EXPECT_EQ(a.kingSquare[1], b.kingSquare[1]);
  EXPECT_EQ(a.material[0], b.material[0]);
  EXPECT_EQ(a.material[1], b.material[1]);
  EXPECT_EQ(0, std::memcmp(a.pawnsOnFile, b.pawnsOnFile, sizeof a.pawnsOnFile));
  for (int side : {BLACK, WHITE}) {
    EXPECT_EQ(a.doubleStepSquare[side], b.doubleStepSquare[side]);
    EXPECT_EQ(a.castleState[side], b.castleState[side]);
    // Walks a list of pointers to members, each naming a pair of bitboards indexed by side. A
    // bitboard added to Position must be added here as well, or a difference in it goes unnoticed.
    for (Bitboard(Position::*bitboards)[2] :
         {&Position::pawns, &Position::knights, &Position::bishops, &Position::rooks, &Position::rooksQueens,
          &Position::bishopsQueens, &Position::queens, &Position::kings, &Position::occupied, &Position::occupiedR90,
          &Position::occupiedA1H8, &Position::occupiedA8H1})
      EXPECT_EQ((a.*bitboards)[side], (b.*bitboards)[side]);
  }
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.pawnKey, b.pawnKey);
  EXPECT_EQ(a.checkState, b.checkState);
  EXPECT_EQ(a.reversibleCount, b.reversibleCount);
  EXPECT_EQ(a.keyHistory, b.keyHistory);
}

// Incremental state equals state rebuilt from the board after every move,
// and every make/unmake pair restores the position exactly.
TEST(MakeMove, IncrementalStateMatchesRecomputeOverRandomGames) {
  std::mt19937 random(20261215);
  int checkedMoves = 0;
  for (const std::string& fen : test::TrickyFens())
    for (int game = 0; game < 30; ++game) {
      Position p = FromFen(fen);
      // The callback receives the position the game is being played on, so whatever it tries must
      // be undone before it returns.
      test::PlayRandomGame(p, random, 120, [&](Position& position) {
        Position rebuilt = position;
        rebuilt.Recompute();
        // The board cannot tell how many reversible moves led to it, so the count is carried over
        // before comparing.
        rebuilt.reversibleCount = position.reversibleCount;
        ExpectSamePosition(position, rebuilt);

        Move moves[MAX_MOVES];
        MoveGenerator generator(position, 0);
        const int count = GenerateMoves(generator, moves, false);
        // Called for its effect on the position, not for its result. It has to come before the
        // snapshot, so that before and the state left by the loop are compared on equal terms.
        NotInCheck(position);
        const Position before = position;
        for (int i = 0; i < count; ++i) {
          // One record serves both passes, since UnmakeMove brings the position back to the state
          // in which it was saved.
          const UndoInfo undo = SaveUndo(position);
          MakeMove(position, moves[i]);
          EXPECT_EQ(position.key, position.ComputeKey());
          EXPECT_EQ(position.pawnKey, position.ComputePawnKey());
          UnmakeMove(position, moves[i], undo);
          MakeMoveFast(position, moves[i]);
          // After MakeMoveFast the pawn key is compared but not the full key, unlike after
          // MakeMove.
          EXPECT_EQ(position.pawnKey, position.ComputePawnKey());
          UnmakeMove(position, moves[i], undo);
          ++checkedMoves;
        }
        ExpectSamePosition(position, before);
      });
    }
  // Guards against a run that passes because hardly any moves were tried.
  EXPECT_GT(checkedMoves, 10000);
}

TEST(MakeMove, DoubleStepAndItsClearing) {
  Position p;
  MakeMove(p, MoveFromSquares(p, E2, E4, NO_PIECE_TYPE));
  EXPECT_EQ(p.doubleStepSquare[WHITE], E4);
  // The lowest bit of the key holds the side to move and is set when Black is to move.
  EXPECT_EQ(p.key & 1, 1u);
  MakeMove(p, MoveFromSquares(p, G8, F6, NO_PIECE_TYPE));
  // The right to take en passant lasts for one reply, so Black's knight move clears White's
  // square.
  EXPECT_EQ(p.doubleStepSquare[WHITE], NO_SQUARE);
}

TEST(MakeMove, CastlingStates) {
  Position p = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  // A count other than zero is needed to show that castling resets it.
  p.reversibleCount = 7;
  const Move castle = MoveFromSquares(p, E1, G1, NO_PIECE_TYPE);
  EXPECT_EQ(castle.kind, MOVE_CASTLE_KINGSIDE);
  MakeMove(p, castle);
  EXPECT_EQ(p.castleState[WHITE], CASTLED_KINGSIDE);
  EXPECT_EQ(p.reversibleCount, 0);
  EXPECT_EQ(p.board[F1], makePiece(WHITE, ROOK));
  EXPECT_EQ(p.board[G1], makePiece(WHITE, KING));
  MakeMove(p, MoveFromSquares(p, A8, A7, NO_PIECE_TYPE));
  EXPECT_EQ(p.castleState[BLACK], CASTLE_KINGSIDE_ONLY);
  MakeMove(p, MoveFromSquares(p, G1, H1, NO_PIECE_TYPE));
  // A king that has castled keeps that state when it moves again; it does not fall back to
  // CASTLE_NONE.
  EXPECT_EQ(p.castleState[WHITE], CASTLED_KINGSIDE);

  // Rooks leaving their corners, and a rook taken on its corner.
  Position q = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  MakeMove(q, MoveFromSquares(q, A1, A2, NO_PIECE_TYPE));
  EXPECT_EQ(q.castleState[WHITE], CASTLE_KINGSIDE_ONLY);
  MakeMove(q, MoveFromSquares(q, E8, E7, NO_PIECE_TYPE));
  MakeMove(q, MoveFromSquares(q, H1, H8, NO_PIECE_TYPE));
  EXPECT_EQ(q.castleState[WHITE], CASTLE_NONE);
  Position r = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  MakeMove(r, MoveFromSquares(r, H1, H8, NO_PIECE_TYPE));
  EXPECT_EQ(r.castleState[BLACK], CASTLE_QUEENSIDE_ONLY);
  // One capture from corner to corner costs both sides their kingside right: White's rook left h1
  // and Black's was taken on h8.
  EXPECT_EQ(r.castleState[WHITE], CASTLE_QUEENSIDE_ONLY);

  // A rook that is not the corner rook costs nothing.
  Position s = FromFen("r3k2r/8/8/R7/8/8/8/R3K2R w KQkq - 0 1");
  MakeMove(s, MoveFromSquares(s, A5, B5, NO_PIECE_TYPE));
  EXPECT_EQ(s.castleState[WHITE], CASTLE_BOTH);
}

TEST(MakeMove, NullMoveChangesOnlyTheTurn) {
  Position p = FromFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  const Position before = p;
  const UndoInfo undo = SaveUndo(p);
  MakeMove(p, NO_MOVE);
  EXPECT_EQ(p.sideToMove, WHITE);
  EXPECT_EQ(p.key, before.key & ~Key(1));
  EXPECT_EQ(p.checkState, CHECK_UNKNOWN);
  EXPECT_EQ(p.reversibleCount, before.reversibleCount + 1);
  // Unlike a real move, which clears the opponent's double step, passing leaves it in place. In
  // the key just the side bit changes.
  EXPECT_EQ(p.doubleStepSquare[WHITE], before.doubleStepSquare[WHITE]);
  EXPECT_EQ(p.keyHistory.back(), p.key);
  UnmakeMove(p, NO_MOVE, undo);
  ExpectSamePosition(p, before);
}

struct MoveFromSquaresCase {
  const char* fen;
  int from, to, promotion;
  int kind, captured;
};

// A captured value of 0 means nothing was taken. The en-passant row must report a pawn although
// e6, the target square, is empty.
TEST(MakeMove, MoveFromSquaresKinds) {
  const MoveFromSquaresCase cases[] = {
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", E7, E8, QUEEN, MOVE_PROMOTION, 0},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", D5, E6, NO_PIECE_TYPE, MOVE_EN_PASSANT, PAWN},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", E1, G1, NO_PIECE_TYPE, MOVE_CASTLE_KINGSIDE, 0},
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", E8, C8, NO_PIECE_TYPE, MOVE_CASTLE_QUEENSIDE, 0},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", E1, D2, NO_PIECE_TYPE, MOVE_NORMAL, ROOK},
  };
  for (const auto& c : cases) {
    const Position p = FromFen(c.fen);
    const Move m = MoveFromSquares(p, c.from, c.to, c.promotion);
    EXPECT_EQ(m.kind, c.kind) << c.fen;
    EXPECT_EQ(m.captured, c.captured) << c.fen;
    EXPECT_EQ(m.promotion, c.promotion) << c.fen;
    EXPECT_EQ(m.reserved6, 0);
  }
  EXPECT_EQ(MoveFromSquares(Position(), NO_SQUARE, E4, NO_PIECE_TYPE), NO_MOVE);
}

TEST(MakeMove, KeyHistoryGrowsPastItsReserve) {
  // Knights shuffling back and forth: far longer than any reserve.
  Position p;
  const int shuffle[4][2] = {{G1, F3}, {G8, F6}, {F3, G1}, {F6, G8}};
  for (int i = 0; i < 3000; ++i) MakeMove(p, MoveFromSquares(p, shuffle[i % 4][0], shuffle[i % 4][1], NO_PIECE_TYPE));
  EXPECT_EQ(p.keyHistory.size(), 3000u);
  // Entry i is the key after half-move i + 1. After the fourth half-move both knights are home
  // again, so entry 3 equals the key of the start position.
  EXPECT_EQ(p.keyHistory[3], Position().key);
}

} // namespace
} // namespace tarn
