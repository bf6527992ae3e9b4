/*
 * Counts leaf nodes of the legal move tree and reads suite lines of expected counts. Perft
 * recurses on a single Position, pairing each MakeMove with an UnmakeMove, and PerftDivide splits
 * the same count by first move. ParsePerftSuiteLine leaves number syntax and ranges to parseCount.
 */
#include "board/Perft.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"

#include <charconv>
#include <sstream>

namespace tarn {

namespace {

// A whole decimal number with an optional sign in [low, high].
bool parseCount(std::string_view text, long long low, long long high, long long& value) {
  // from_chars takes a minus sign but not a plus sign.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this test "+-5" would pass, since from_chars would accept the "-5" left after the
    // plus.
    if (!text.empty() && text.front() == '-') return false;
  }
  long long number = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, number);
  // Comparing `end` with `last` rejects trailing characters: "12x" reads as 12 but stops early.
  if (text.empty() || error != std::errc() || end != last || number < low || number > high) return false;
  value = number;
  return true;
}

} // namespace

std::uint64_t Perft(Position& position, int depth) {
  if (depth <= 0) return 1;
  // The last ply is counted, not made.
  if (depth == 1) return std::uint64_t(CountLegalMoves(position));
  MoveGenerator generator(position, 0);
  Move list[MAX_MOVES];
  const int count = GenerateMoves(generator, list, false);
  const int mover = position.sideToMove;
  std::uint64_t nodes = 0;
  for (int i = 0; i < count; ++i) {
    const UndoInfo undo = SaveUndo(position);
    MakeMove(position, list[i]);
    // The generated list may hold moves that expose the mover's own king. `mover` was saved before
    // MakeMove because `sideToMove` now names the attacking side.
    if (!IsAttacked(position, position.kingSquare[mover], position.sideToMove)) nodes += Perft(position, depth - 1);
    UnmakeMove(position, list[i], undo);
  }
  return nodes;
}

std::vector<PerftDivision> PerftDivide(Position& position, int depth) {
  std::vector<PerftDivision> result;
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(position, legal);
  for (int i = 0; i < count; ++i) {
    const UndoInfo undo = SaveUndo(position);
    MakeMove(position, legal[i]);
    result.push_back({legal[i], Perft(position, depth - 1)});
    UnmakeMove(position, legal[i], undo);
  }
  return result;
}

bool ParsePerftSuiteLine(std::string_view text, PerftSuiteLine& line, std::string& error) {
  line = {};
  std::istringstream fields{std::string(text)};
  std::getline(fields, line.fen, ';');
  std::string field;
  while (std::getline(fields, field, ';')) {
    std::istringstream words(field);
    std::string label, count;
    words >> label >> count;
    long long depth = 0, nodes = 0;
    // For "D3 8902" the depth is parsed from "3". A blank field gives an empty label and fails the
    // size test, before label[0] is read.
    if (label.size() < 2 || (label[0] != 'D' && label[0] != 'd') ||
        !parseCount(std::string_view(label).substr(1), 1, PERFT_MAX_DEPTH, depth) ||
        !parseCount(count, 0, PERFT_MAX_NODES, nodes)) {
      error = "malformed depth field '" + field + "'";
      return false;
    }
    line.expected.push_back({int(depth), std::uint64_t(nodes)});
  }
  return true;
}

} // namespace tarn
