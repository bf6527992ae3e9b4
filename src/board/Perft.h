#pragma once

// Counting the leaf nodes of the legal move tree, to check move generation.

#include "board/Move.h"
#include "board/Position.h"

#include <cstdint>
#include <vector>

namespace tarn {

// The number of legal move sequences of `depth` plies from the position.
std::uint64_t Perft(Position& position, int depth);

struct PerftDivision {
  Move move;
  std::uint64_t nodes;
};
// Perft of depth - 1 after each legal move, in generation order.
std::vector<PerftDivision> PerftDivide(Position& position, int depth);

} // namespace tarn
