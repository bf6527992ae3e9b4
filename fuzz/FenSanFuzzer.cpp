// libFuzzer target: arbitrary bytes for the FEN reader and the move-text readers.
//
// The first line of an input is read as FEN (SetFromFen and ReadFen); every
// line, and the whole input, is read as SAN and as a coordinate move for both
// sides, in that position and in the start position. Besides crashes and
// sanitizer reports it traps on broken promises: a rejected FEN that changed
// the position, an accepted one that does not read back the same, a parsed
// move that is not legal, or a SAN that does not read back as its move.

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "board/Tables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace tarn;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool sameBoard(const Position& a, const Position& b) {
  return std::equal(std::begin(a.board), std::end(a.board), std::begin(b.board)) && a.sideToMove == b.sideToMove &&
         a.key == b.key && a.doubleStepSquare[0] == b.doubleStepSquare[0] &&
         a.doubleStepSquare[1] == b.doubleStepSquare[1];
}

bool isLegal(const Position& position, int side, const Move& move) {
  Position copy = position;
  if (copy.sideToMove != side) {
    copy.sideToMove = side;
    copy.doubleStepSquare[BLACK] = copy.doubleStepSquare[WHITE] = NO_SQUARE;
    copy.checkState = CHECK_UNKNOWN;
  }
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(copy, legal);
  return std::any_of(legal, legal + count, [&](const Move& m) { return SameMove(m, move); });
}

void parseMoveText(const Position& position, std::string_view text) {
  for (int side : {BLACK, WHITE}) {
    for (const Move move : {ParseSan(position, side, text), ParseCoordinateMove(position, text, side)}) {
      if (move.isNull()) continue;
      require(isLegal(position, side, move));
      if (side != position.sideToMove) continue;
      const std::string san = MoveToSan(position, move);
      require(SameMove(ParseSan(position, side, san), move));
    }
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
  const std::string_view firstLine = text.substr(0, text.find('\n'));

  Position position;
  const Position start;
  std::string error;
  if (SetFromFen(position, firstLine, error)) {
    const std::string fen = WriteFen(position, true);
    require(fen.size() <= 127);
    Position again;
    require(SetFromFen(again, fen) == 1 && sameBoard(again, position) && WriteFen(again, true) == fen);
    // Every legal move of an accepted position can be written and read back.
    Move legal[MAX_MOVES];
    const int count = GenerateLegalMoves(position, legal);
    for (int i = 0; i < count; ++i)
      require(SameMove(ParseSan(position, position.sideToMove, MoveToSan(position, legal[i])), legal[i]));
    std::ostringstream drawing;
    PrintBoard(position, drawing);
  } else {
    require(!error.empty() && sameBoard(position, start));
  }

  std::istringstream stream{std::string(text)};
  Position streamed;
  if (!ReadFen(stream, streamed)) require(sameBoard(streamed, start));

  parseMoveText(start, text);
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    parseMoveText(position, line);
    at = end + 1;
  }
  return 0;
}
