#pragma once

// Counting the leaf nodes of the legal move tree, to check move generation.

#include "board/Move.h"
#include "board/Position.h"

#include <cstdint>
#include <string>
#include <string_view>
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

// The deepest count a suite line may give, and the deepest perft the tools run.
constexpr int PERFT_MAX_DEPTH = 20;
// The largest node count a suite line may give (18 digits).
constexpr long long PERFT_MAX_NODES = 999999999999999999LL;

struct PerftCount {
  int depth;           // 1..PERFT_MAX_DEPTH
  std::uint64_t nodes; // 0..PERFT_MAX_NODES
};

// One line of a perft suite in EPD form: "FEN ;D1 n ;D2 n ...".
struct PerftSuiteLine {
  std::string fen; // the text before the first ";", not checked here
  std::vector<PerftCount> expected;
};

// Reads a suite line, replacing what `line` held. Each field after a
// ";" is a label D<depth> (or d<depth>) and a node count, separated by
// blanks; anything after the count is ignored. False, with `error` naming
// the field, when a field is malformed or out of range.
bool ParsePerftSuiteLine(std::string_view text, PerftSuiteLine& line, std::string& error);

} // namespace tarn
