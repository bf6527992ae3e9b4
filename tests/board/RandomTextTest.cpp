// Random and mangled text for the FEN and move-text readers: a short,
// seeded cousin of the fuzz target in fuzz/, so that every sanitizer build
// runs it. Besides what the sanitizers catch, it checks that a rejected FEN
// leaves the position alone, an accepted one reads back the same, and every
// move the readers return is legal.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>

namespace tarn {
namespace {

const std::string SEEDS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1",
    "8/7k/8/Q7/8/8/8/Q3Q2K w - - 0 1",
    "Nbd2",
    "exd8=Q#",
    "O-O-O+",
    "0-0",
    "Qa1xe5",
    "e7e8q",
    "Ng1-f3",
    "e5xd6 e.p.",
};

// A seed with a few bytes replaced, inserted, removed or cut off, or plain random bytes.
std::string mangledText(std::mt19937& random) {
  auto pick = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound)(random); };
  auto byte = [&] { return char(std::uniform_int_distribution<int>(0, 255)(random)); };
  std::string text;
  if (pick(9) == 0) {
    for (std::size_t n = pick(80); n > 0; --n) text += byte();
    return text;
  }
  text = SEEDS[pick(std::size(SEEDS) - 1)];
  for (std::size_t edits = 1 + pick(3); edits > 0; --edits) {
    const std::size_t at = pick(text.size());
    switch (pick(3)) {
    case 0:
      if (at < text.size()) text[at] = byte();
      break;
    case 1: text.insert(text.begin() + std::ptrdiff_t(at), byte()); break;
    case 2:
      if (at < text.size()) text.erase(at, 1);
      break;
    default: text.resize(at); break;
    }
  }
  return text;
}

bool isLegalFor(const Position& position, int side, const Move& move) {
  Position copy = position;
  copy.sideToMove = side;
  if (side != position.sideToMove) copy.doubleStepSquare[BLACK] = copy.doubleStepSquare[WHITE] = NO_SQUARE;
  copy.checkState = CHECK_UNKNOWN;
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(copy, legal);
  return std::any_of(legal, legal + count, [&](const Move& m) { return SameMove(m, move); });
}

TEST(RandomText, ReadersStaySafeAndHonest) {
  constexpr int INPUTS = 10000;
  std::mt19937 random(99);
  std::vector<Position> positions(1);
  for (const std::string& seed : SEEDS) {
    Position position;
    if (SetFromFen(position, seed)) positions.push_back(position);
  }
  int acceptedFens = 0, parsedMoves = 0;
  for (int input = 0; input < INPUTS; ++input) {
    const std::string text = mangledText(random);
    // An exact-size copy without terminator, so reads past the end are caught.
    const auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer.get());
    const std::string_view view(buffer.get(), text.size());

    Position position;
    const std::string before = WriteFen(position, true);
    std::string error;
    if (SetFromFen(position, view, error)) {
      ++acceptedFens;
      const std::string fen = WriteFen(position, true);
      Position again;
      ASSERT_EQ(SetFromFen(again, fen), 1) << fen;
      ASSERT_EQ(WriteFen(again, true), fen);
      ASSERT_EQ(again.key, position.key) << fen;
    } else {
      ASSERT_FALSE(error.empty()) << text;
      ASSERT_EQ(WriteFen(position, true), before) << text;
    }
    std::istringstream stream(text);
    ReadFen(stream, position);

    for (const Position& board : positions) {
      for (int side : {BLACK, WHITE}) {
        for (const Move move : {ParseSan(board, side, view), ParseCoordinateMove(board, view, side)}) {
          if (move.isNull()) continue;
          ++parsedMoves;
          ASSERT_TRUE(isLegalFor(board, side, move)) << text << " gave " << MoveToEngineText(move);
        }
      }
    }
  }
  // The mangling must leave some texts valid, or the checks above test nothing.
  EXPECT_GT(acceptedFens, 100);
  EXPECT_GT(parsedMoves, 100);
}

} // namespace
} // namespace tarn
