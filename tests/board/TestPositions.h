#pragma once

// Shared helpers for board tests: positions from FEN and random legal games.

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tarn::test {

inline Position FromFen(const std::string& fen) {
  Position position;
  std::string error;
  EXPECT_TRUE(SetFromFen(position, fen, error)) << fen << ": " << error;
  return position;
}

// Positions that exercise castling, en passant, promotions and pins.
inline const std::vector<std::string>& TrickyFens() {
  static const std::vector<std::string> fens = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
  };
  return fens;
}

// Plays up to `plies` random legal moves, calling visit(position) before each move.
template <typename Visit> void PlayRandomGame(Position& position, std::mt19937& random, int plies, Visit&& visit) {
  for (int ply = 0; ply < plies; ++ply) {
    visit(position);
    Move legal[MAX_MOVES];
    const int count = GenerateLegalMoves(position, legal);
    if (count == 0) return;
    MakeMove(position, legal[std::uniform_int_distribution<int>(0, count - 1)(random)]);
  }
  visit(position);
}

} // namespace tarn::test
