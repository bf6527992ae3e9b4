#pragma once

// Random legal games for the notation and FEN tests: start positions taken
// from the perft suite (castling, en passant, promotions, pins) and a seeded
// generator, so that a failure can be replayed.

#include "board/MoveGeneration.h"
#include "board/Position.h"

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tarn::test {

// The FEN of every line of the perft suite (the start position first).
inline std::vector<std::string> PerftSuiteFens() {
  std::vector<std::string> fens;
  std::ifstream file(std::string(TARN_DATA_DIR) + "/perft/perftsuite.epd");
  std::string line;
  while (std::getline(file, line))
    if (const auto end = line.find(';'); end != std::string::npos) fens.push_back(line.substr(0, end));
  return fens;
}

// A uniformly chosen legal move, or NO_MOVE when the game is over.
inline Move RandomLegalMove(Position& position, std::mt19937& random) {
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(position, legal);
  if (count == 0) return NO_MOVE;
  return legal[std::uniform_int_distribution<int>(0, count - 1)(random)];
}

} // namespace tarn::test
