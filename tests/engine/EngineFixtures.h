#pragma once

// Positions for the engine tests: from FEN, colour-flipped twins, and the
// positions of random games played from given start positions.

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Position.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tarn::test {

// The position of a FEN that the test relies on being valid.
inline Position positionFrom(const std::string& fen) {
  Position position;
  std::string error;
  EXPECT_TRUE(SetFromFen(position, fen, error)) << fen << ": " << error;
  return position;
}

// The position turned top to bottom with the colours swapped: the side to
// move, castling and en passant go to the other side, mirrored.
inline Position colourFlipped(const Position& position) {
  Position twin = position;
  for (int sq = 0; sq < 64; ++sq) {
    const int code = position.board[sq];
    twin.board[sq ^ 56] = PieceCode(code == 0 ? 0 : code ^ WHITE_FLAG);
  }
  twin.sideToMove = opponent(position.sideToMove);
  for (const int side : {BLACK, WHITE}) {
    const int other = opponent(side);
    twin.castleState[side] = position.castleState[other];
    twin.doubleStepSquare[side] =
        position.doubleStepSquare[other] == NO_SQUARE ? NO_SQUARE : position.doubleStepSquare[other] ^ 56;
  }
  twin.checkState = CHECK_UNKNOWN;
  twin.Recompute();
  twin.keyHistory.clear();
  return twin;
}

// Every position reached in `games` random games of at most `plies` plies from the start FEN.
inline std::vector<Position> randomGamePositions(const std::string& startFen, int games, int plies, unsigned seed) {
  std::vector<Position> positions;
  std::mt19937 random(seed);
  Move moves[MAX_MOVES];
  for (int game = 0; game < games; ++game) {
    Position position = positionFrom(startFen);
    positions.push_back(position);
    for (int ply = 0; ply < plies; ++ply) {
      const int count = GenerateLegalMoves(position, moves);
      if (count == 0) break;
      MakeMove(position, moves[std::uniform_int_distribution<int>(0, count - 1)(random)]);
      positions.push_back(position);
    }
  }
  return positions;
}

} // namespace tarn::test
