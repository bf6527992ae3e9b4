// libFuzzer target: arbitrary text as the lines of a perft suite in EPD form
// ("FEN ;D1 n ;D2 n ...", read by `tarn-cli perft --epd`).
//
// Every line is read as a suite line; the positions of the first few
// accepted lines whose FEN is accepted are counted to the depths they give,
// cut to two plies so that an input stays fast. Besides crashes and
// sanitizer reports it traps on broken promises: a rejected line without an
// error, an accepted count outside 1..20 plies or above the largest count, a
// FEN field that runs past the first ";", a perft that differs from the sum
// of its division or from the number of legal moves at one ply, or a count
// that leaves the position changed.

#include "board/Fen.h"
#include "board/MoveGeneration.h"
#include "board/Perft.h"
#include "board/Tables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace tarn;

// Deeper counts of fuzzed positions take too long per input.
constexpr int DEPTH_CAP = 2;
// Positions counted per input.
constexpr int POSITIONS_COUNTED = 4;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

void countPosition(Position& position, const PerftSuiteLine& line) {
  const std::string fenBefore = WriteFen(position, true);
  const Key keyBefore = position.key;
  // Each depth once, however often the line gives it.
  bool seen[DEPTH_CAP + 1] = {};
  for (const PerftCount& count : line.expected) {
    const int depth = std::min(count.depth, DEPTH_CAP);
    if (seen[depth]) continue;
    seen[depth] = true;
    const std::uint64_t nodes = Perft(position, depth);
    std::uint64_t divided = 0;
    for (const PerftDivision& division : PerftDivide(position, depth)) divided += division.nodes;
    require(nodes == divided);
    if (depth == 1) {
      Move legal[MAX_MOVES];
      Position copy = position;
      require(nodes == std::uint64_t(GenerateLegalMoves(copy, legal)));
    }
    require(position.key == keyBefore && WriteFen(position, true) == fenBefore);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BuildSquareTables();
  BuildAttackTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int counted = 0;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;

    PerftSuiteLine parsed;
    std::string error;
    if (!ParsePerftSuiteLine(line, parsed, error)) {
      require(!error.empty());
      continue;
    }
    require(parsed.fen == line.substr(0, line.find(';')));
    for (const PerftCount& count : parsed.expected)
      require(count.depth >= 1 && count.depth <= PERFT_MAX_DEPTH && count.nodes <= std::uint64_t(PERFT_MAX_NODES));

    Position position;
    if (counted == POSITIONS_COUNTED || !SetFromFen(position, parsed.fen, error)) continue;
    ++counted;
    countPosition(position, parsed);
  }
  return 0;
}
