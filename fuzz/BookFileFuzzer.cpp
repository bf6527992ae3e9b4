// libFuzzer target: arbitrary bytes as an opening book file (book.bin or
// styles.bin, which share one layout).
//
// The bytes are opened from memory as a book and, when the header is
// accepted, a few opening positions are probed in the general slot (style 0),
// in one style slot (the last byte's low four bits) and in two styles outside
// 0..15. Besides crashes and sanitizer reports it traps on broken promises: a
// rejected file without a warning or still valid, an accepted header that
// does not fit the bytes, a slot outside its block, a slot for a style
// outside 0..15, a candidate of another position, a book move that is not
// legal, a drawn move that is not one of the position's scored candidates,
// the lowest draw not giving the first scored candidate, or a random value
// outside 0..32767 drawing otherwise than the nearest value inside.

#include "board/EngineMoveText.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Tables.h"
#include "game/BookFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tarn;

// The probed positions: the start and positions a few book moves deep, the
// last with a pinned knight on c3, whose moves the book's move list holds
// though they are not legal.
constexpr const char* PROBED_LINES[] = {
    "", "e2e4", "e2e4 e7e5", "d2d4 g8f6 c2c4", "e2e4 c7c5 g1f3 d7d6", "d2d4 e7e6 c2c4 f8b4 b1c3 g8f6",
};
// Styles that are not styles: they must find nothing.
constexpr int BAD_STYLES[] = {-1, BOOK_STYLE_COUNT};
// A draw between the lowest and the highest.
constexpr int MIDDLE_DRAW = BOOK_RANDOM_MAX / 2;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<Position> probedPositions() {
  std::vector<Position> positions;
  for (const char* line : PROBED_LINES) {
    Position position;
    std::istringstream moves(line);
    std::string text;
    while (moves >> text) {
      const Move move = ParseEngineMove(position, text);
      require(!move.isNull());
      MakeMove(position, move);
    }
    positions.push_back(position);
  }
  return positions;
}

bool isLegal(const Position& position, const Move& move) {
  Position copy = position;
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(copy, legal);
  return std::any_of(legal, legal + count, [&](const Move& m) { return SameMove(m, move); });
}

Move choose(BookFile& book, const Position& position, const BookSlot& slot, int value) {
  return book.Choose(position, slot, [value] { return value; });
}

void probe(BookFile& book, const Position& position, int style) {
  const BookSlot slot = book.LookUp(position, style);
  if (slot.block >= 0) {
    require(std::uint32_t(slot.block) == BookBlockIndex(position.key, book.header().blockCount));
    require(book.currentBlock() == slot.block);
  } else {
    require(slot.value == BOOK_EMPTY_SLOT);
  }

  const std::vector<BookCandidate> candidates = book.Candidates(position, slot);
  int total = 0;
  const BookCandidate* firstScored = nullptr;
  for (const BookCandidate& candidate : candidates) {
    require(candidate.record.key == position.key);
    require(candidate.move.isNull() || isLegal(position, candidate.move));
    total += candidate.score;
    if (!firstScored && candidate.score > 0) firstScored = &candidate;
  }

  // Every drawn move is a candidate's with a positive score; the lowest draw
  // takes the first such candidate, and a total that is not positive gives nothing.
  const auto scored = [&](const Move& move) {
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const BookCandidate& c) { return c.score > 0 && SameMove(c.move, move); });
  };
  const Move lowest = choose(book, position, slot, 0);
  const Move middle = choose(book, position, slot, MIDDLE_DRAW);
  const Move highest = choose(book, position, slot, BOOK_RANDOM_MAX);
  for (const Move& move : {lowest, middle, highest})
    require(move.isNull() || (scored(move) && isLegal(position, move)));
  if (total <= 0)
    require(lowest.isNull() && middle.isNull() && highest.isNull());
  else
    require(SameMove(lowest, firstScored->move));
  require(SameMove(choose(book, position, slot, -1), lowest));
  require(SameMove(choose(book, position, slot, BOOK_RANDOM_MAX + 1), highest));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BuildSquareTables();
  BuildAttackTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Position> positions = probedPositions();
  // A stream over no bytes cannot be made; an empty file is refused like any short one.
  if (size == 0) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  require(stream != nullptr);

  std::vector<std::string> warnings;
  BookFile book([&](const std::string& text) { warnings.push_back(text); });
  if (!book.Open(stream, "fuzzed.bin")) {
    require(!book.valid() && !warnings.empty());
    require(book.LookUp(positions[0], 0).value == BOOK_EMPTY_SLOT);
    return 0;
  }

  // An accepted header describes blocks that are all there, each with room for its slot table.
  const BookHeader& header = book.header();
  require(header.version == BOOK_VERSION && header.blockCount > 0 && header.slotCount > 0);
  require(header.blockSize >= BOOK_PREFIX_SIZE + std::uint64_t(BOOK_SLOT_SIZE) * header.slotCount);
  require(std::uint64_t(header.blockCount) * header.blockSize <= size);

  const int style = data[size - 1] % BOOK_STYLE_COUNT;
  for (const Position& position : positions) {
    probe(book, position, 0);
    if (style != 0) probe(book, position, style);
    for (const int badStyle : BAD_STYLES) require(book.LookUp(position, badStyle).value == BOOK_EMPTY_SLOT);
  }
  // The reader warns only about files it cannot read; memory always reads.
  require(warnings.empty());
  return 0;
}
