#include "game/BookFile.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarn {

namespace {

constexpr const char* READ_FAILED_TEXT = "File mapping failed for opening book";

// Book moves are named in the pseudo-legal sorted list, so a damaged or
// foreign book can name a move that leaves the king in check; such a move is
// never played.
bool IsLegalBookMove(const Position& position, const Move& move) {
  Position after = position;
  const int mover = after.sideToMove;
  MakeMove(after, move);
  return !IsAttacked(after, after.kingSquare[mover], after.sideToMove);
}

Move SortedMoveAt(const Position& position, int index) {
  Position copy = position;
  MoveGenerator generator(copy, 0);
  Move list[MAX_MOVES];
  const int count = GenerateMoves(generator, list, true);
  return index < count ? list[index] : NO_MOVE;
}

} // namespace

BookFile::BookFile(BookMessageSink messages) : messages(std::move(messages)) {}

BookFile::~BookFile() { Close(); }

void BookFile::Close() {
  if (file) std::fclose(file);
  file = nullptr;
  isValid = false;
  blockInView = -1;
  block.clear();
  block.shrink_to_fit();
}

bool BookFile::fail(const std::string& description) {
  if (messages) messages("Cannot open " + path.string() + " " + description);
  Close();
  return false;
}

bool BookFile::Open(const std::filesystem::path& filePath) {
  std::FILE* stream = std::fopen(filePath.c_str(), "rb");
  if (stream) return Open(stream, filePath);
  const int openError = errno;
  Close();
  path = filePath;
  return fail(std::strerror(openError));
}

bool BookFile::Open(std::FILE* stream, const std::filesystem::path& name) {
  Close();
  path = name;
  file = stream;
  // Blocks are read whole; an unbuffered file also sees a change on disk at
  // the next read instead of serving bytes from an old buffer.
  std::setvbuf(file, nullptr, _IONBF, 0);

  std::uint8_t bytes[BOOK_HEADER_SIZE] = {};
  const std::size_t got = std::fread(bytes, 1, BOOK_HEADER_SIZE, file);
  if (got >= 1 && bytes[0] != BOOK_VERSION) {
    if (messages)
      messages("Expected book version " + std::to_string(BOOK_VERSION) + ", got " + std::to_string(bytes[0]) +
               " instead");
    Close();
    return false;
  }
  if (got < BOOK_HEADER_SIZE) return fail("The file is too short for a book header");
  bookHeader = DecodeBookHeader(bytes);

  // The header must describe a file that is really there: blocks, slots, a
  // slot table that fits in a block, and every block present in the file.
  if (std::fseek(file, 0, SEEK_END) != 0) return fail(std::strerror(errno));
  const long size = std::ftell(file);
  if (size < 0) return fail(std::strerror(errno));
  const std::uint64_t slotTableEnd = BOOK_PREFIX_SIZE + std::uint64_t(BOOK_SLOT_SIZE) * bookHeader.slotCount;
  if (bookHeader.blockCount == 0) return fail("The book header gives no blocks");
  if (bookHeader.slotCount == 0) return fail("The book header gives no slots");
  if (bookHeader.blockSize < slotTableEnd) return fail("The book's blocks are too small for their slot tables");
  if (std::uint64_t(bookHeader.blockCount) * bookHeader.blockSize > std::uint64_t(size))
    return fail("The file is shorter than the blocks its header gives");

  recordsInBlock = std::uint32_t((bookHeader.blockSize - slotTableEnd) / BOOK_RECORD_SIZE);
  block.resize(bookHeader.blockSize);
  isValid = true;
  blockInView = -1;
  return true;
}

bool BookFile::readBlock(int index) {
  // The file may have changed since it was opened: a short read is a failure,
  // and the block in view is dropped until a read succeeds again.
  blockInView = -1;
  const std::uint64_t offset = std::uint64_t(index) * bookHeader.blockSize;
  const bool ok =
      std::fseek(file, long(offset), SEEK_SET) == 0 && std::fread(block.data(), 1, block.size(), file) == block.size();
  if (!ok) {
    std::clearerr(file);
    if (messages) messages(READ_FAILED_TEXT);
    return false;
  }
  blockInView = index;
  return true;
}

BookSlot BookFile::LookUp(const Position& position, int style) {
  if (!isValid || style < 0 || style >= BOOK_STYLE_COUNT) return {};
  const int blockIndex = int(BookBlockIndex(position.key, bookHeader.blockCount));
  if (blockIndex != blockInView && !readBlock(blockIndex)) return {};
  const std::uint64_t slot = BookSlotIndex(position.key, bookHeader.slotCount, style);
  if (slot >= bookHeader.slotCount) return {blockIndex, BOOK_EMPTY_SLOT};
  return {blockIndex, ReadLittle16(block.data() + BOOK_PREFIX_SIZE + BOOK_SLOT_SIZE * slot)};
}

bool BookFile::bringIntoView(const BookSlot& slot) {
  if (!isValid || slot.value == BOOK_EMPTY_SLOT || slot.block < 0 || std::uint32_t(slot.block) >= bookHeader.blockCount)
    return false;
  return slot.block == blockInView || readBlock(slot.block);
}

template <class Visit> void BookFile::walkChain(Key key, std::uint16_t first, Visit&& visit) const {
  // A chain ends at its last record; one that runs off the block's records
  // (or to index 0xFFFF) ends there, so a damaged chain stays in the block.
  const std::uint8_t* records = block.data() + BOOK_PREFIX_SIZE + BOOK_SLOT_SIZE * bookHeader.slotCount;
  for (std::uint32_t index = first; index < recordsInBlock && index != BOOK_EMPTY_SLOT; ++index) {
    const BookRecord record = DecodeBookRecord(records + std::size_t(index) * BOOK_RECORD_SIZE);
    if (record.key == key) visit(record);
    if (record.lastInChain()) break;
  }
}

int BookFile::totalWeight(Key key, std::uint16_t first) const {
  int total = 0;
  walkChain(key, first, [&](const BookRecord& record) {
    if (record.classValue() != BOOK_NEVER_CLASS) total += record.weightValue();
  });
  return total;
}

Move BookFile::Choose(const Position& position, BookSlot slot, const RandomSource& random) {
  if (!bringIntoView(slot)) return NO_MOVE;
  const Key key = position.key;
  const int weight = totalWeight(key, slot.value);

  int total = 0;
  walkChain(key, slot.value, [&](const BookRecord& record) { total += BookRecordScore(record, weight); });
  // Scores can be negative only in damaged files; a total that is not
  // positive leaves nothing to draw from.
  if (total <= 0) return NO_MOVE;

  // The draw: x in 0..total, where total itself (random value 32767) draws nothing.
  const int value = std::clamp(random(), 0, BOOK_RANDOM_MAX);
  const std::uint32_t draw = std::uint32_t(total) * std::uint32_t(value) / std::uint32_t(BOOK_RANDOM_MAX);
  int chosenIndex = -1;
  std::uint32_t sum = 0;
  walkChain(key, slot.value, [&](const BookRecord& record) {
    const int score = BookRecordScore(record, weight);
    if (chosenIndex >= 0 || score <= 0) return;
    sum += std::uint32_t(score);
    if (draw < sum) chosenIndex = record.moveIndex;
  });
  if (chosenIndex < 0) return NO_MOVE;

  const Move move = SortedMoveAt(position, chosenIndex);
  if (move.isNull() || !IsLegalBookMove(position, move)) return NO_MOVE;
  return move;
}

std::vector<BookCandidate> BookFile::Candidates(const Position& position, BookSlot slot) {
  std::vector<BookCandidate> candidates;
  if (!bringIntoView(slot)) return candidates;
  const Key key = position.key;
  const int weight = totalWeight(key, slot.value);

  Position copy = position;
  MoveGenerator generator(copy, 0);
  Move list[MAX_MOVES];
  const int count = GenerateMoves(generator, list, true);
  walkChain(key, slot.value, [&](const BookRecord& record) {
    BookCandidate candidate{record, BookRecordScore(record, weight), NO_MOVE};
    if (record.moveIndex < count && IsLegalBookMove(position, list[record.moveIndex]))
      candidate.move = list[record.moveIndex];
    candidates.push_back(candidate);
  });
  return candidates;
}

} // namespace tarn
