/*
 * Builds a complete book image in memory and then puts it on disk in one replacement. Entries are
 * checked, given a block and a slot, and sorted so that those sharing a slot lie side by side;
 * writing records in that order makes each chain one unbroken run. The fullest block sets the size
 * of all blocks. A book that fails a check gives an empty image and an error text, which is left
 * alone on success.
 */
#include "game/BookWriter.h"

#include "platform/FilePaths.h"

#include <algorithm>
#include <tuple>

namespace tarn {

namespace {

// Blocks of about this size keep a probe's read small.
constexpr std::uint64_t TARGET_BLOCK_BYTES = 16 * 1024;
// Chains per position: twice as many slots as positions keeps chains short.
constexpr std::uint64_t SLOTS_PER_POSITION = 2;
// At most 0xFFFE records, numbered 0 to 0xFFFD, so no record number can be taken for the
// empty-slot mark.
constexpr std::uint32_t MAX_RECORDS_PER_BLOCK = BOOK_EMPTY_SLOT - 1;

struct Placed {
  std::uint32_t block;
  std::uint64_t slot;
  // Points into the entries vector, which must not grow or be reordered once placing has begun.
  const BookEntry* entry;
};

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// With 3000 records of 1000 positions, all without style, 48000 bytes give 3 blocks; the 2000
// wanted slots are 667 a block, rounded up to 42 groups or 672 slots.
BookLayout chooseLayout(const std::vector<BookEntry>& entries, std::uint64_t recordCount, std::uint32_t blockCount) {
  if (blockCount == 0)
    blockCount = std::uint32_t(
        std::clamp<std::uint64_t>(ceilDiv(recordCount * BOOK_RECORD_SIZE, TARGET_BLOCK_BYTES), 1, BOOK_MAX_BLOCKS));
  // Style entries share groups of 16 slots, one slot per style; so the slots
  // a style can use are a sixteenth of the table.
  std::uint64_t perStyle[BOOK_STYLE_COUNT] = {};
  for (const BookEntry& entry : entries) ++perStyle[entry.style];
  const std::uint64_t styled = *std::max_element(perStyle + 1, perStyle + BOOK_STYLE_COUNT);
  const std::uint64_t wanted =
      std::max(SLOTS_PER_POSITION * perStyle[0], SLOTS_PER_POSITION * styled * BOOK_STYLE_COUNT);
  const std::uint64_t groups = std::max<std::uint64_t>(1, ceilDiv(ceilDiv(wanted, blockCount), BOOK_STYLE_COUNT));
  // Whole groups keep every style's slot inside the table; the cap is a multiple of 16 too.
  return {blockCount, std::uint32_t(std::min<std::uint64_t>(groups * BOOK_STYLE_COUNT, 0x7FFF0))};
}

} // namespace

std::vector<std::uint8_t> WriteBookImage(std::vector<BookEntry> entries, std::string& error, BookLayout layout) {
  // The last-in-chain mark goes on an entry's last record, so an entry without records could leave
  // its chain unmarked.
  std::erase_if(entries, [](const BookEntry& entry) { return entry.records.empty(); });
  std::uint64_t recordCount = 0;
  for (const BookEntry& entry : entries) {
    if (entry.style < 0 || entry.style >= BOOK_STYLE_COUNT) {
      error = "style " + std::to_string(entry.style) + " is outside 0..15";
      return {};
    }
    recordCount += entry.records.size();
  }
  std::sort(entries.begin(), entries.end(),
            [](const BookEntry& a, const BookEntry& b) { return std::tie(a.key, a.style) < std::tie(b.key, b.style); });
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (entries[i].key == entries[i - 1].key && entries[i].style == entries[i - 1].style) {
      error = "the same position appears twice for style " + std::to_string(entries[i].style);
      return {};
    }

  const BookLayout chosen = chooseLayout(entries, recordCount, layout.blockCount);
  const std::uint32_t blockCount = chosen.blockCount;
  const std::uint32_t slotCount = layout.slotCount ? layout.slotCount : chosen.slotCount;
  if (blockCount > BOOK_MAX_BLOCKS) {
    error = "more than 255 blocks";
    return {};
  }

  // Place every entry, then order by block, slot and key: each slot's chain
  // is the run of records of the entries that share it.
  std::vector<Placed> placed;
  for (const BookEntry& entry : entries) {
    const std::uint64_t slot = BookSlotIndex(entry.key, slotCount, entry.style);
    // Possible only with a slot count given by the caller that is not a multiple of 16: with 20
    // slots, slot 17 and style 5 give 16 + 5 = 21.
    if (slot >= slotCount) {
      error = "a style slot lies beyond a slot table of " + std::to_string(slotCount) + " slots";
      return {};
    }
    placed.push_back({BookBlockIndex(entry.key, blockCount), slot, &entry});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.block, a.slot, a.entry->key, a.entry->style) <
           std::tie(b.block, b.slot, b.entry->key, b.entry->style);
  });
  std::vector<std::uint64_t> blockRecords(blockCount, 0);
  for (const Placed& p : placed) blockRecords[p.block] += p.entry->records.size();
  const std::uint64_t maxRecords = *std::max_element(blockRecords.begin(), blockRecords.end());
  if (maxRecords > MAX_RECORDS_PER_BLOCK) {
    error = "a block would hold more than " + std::to_string(MAX_RECORDS_PER_BLOCK) + " records";
    return {};
  }
  const std::uint64_t slotTableEnd = BOOK_PREFIX_SIZE + std::uint64_t(BOOK_SLOT_SIZE) * slotCount;
  // Each block gets room for the fullest, because a block is found by multiplying its number by
  // the size; spare record space stays zero and no chain reaches it.
  const std::uint64_t blockSize = slotTableEnd + maxRecords * BOOK_RECORD_SIZE;

  std::vector<std::uint8_t> image(blockCount * blockSize, 0);
  EncodeBookHeader({BOOK_VERSION, blockCount, std::uint32_t(blockSize), slotCount}, image.data());
  // Zero is a valid record number, so the zero-filled slot tables must be set to empty before
  // chains are entered.
  for (std::uint32_t block = 0; block < blockCount; ++block)
    for (std::uint32_t slot = 0; slot < slotCount; ++slot)
      WriteLittle16(image.data() + block * blockSize + BOOK_PREFIX_SIZE + BOOK_SLOT_SIZE * slot, BOOK_EMPTY_SLOT);

  std::vector<std::uint32_t> nextRecord(blockCount, 0);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    std::uint8_t* blockStart = image.data() + p.block * blockSize;
    const bool chainStart = i == 0 || placed[i - 1].block != p.block || placed[i - 1].slot != p.slot;
    const bool chainEnd = i + 1 == placed.size() || placed[i + 1].block != p.block || placed[i + 1].slot != p.slot;
    if (chainStart) WriteLittle16(blockStart + BOOK_PREFIX_SIZE + BOOK_SLOT_SIZE * p.slot, nextRecord[p.block]);
    const auto& records = p.entry->records;
    for (std::size_t r = 0; r < records.size(); ++r) {
      BookRecord record = records[r];
      record.key = p.entry->key;
      // A mark already set in the entry's record would cut the chain short, so it is cleared; of
      // two entries with 3 and 2 records in one slot, just the fifth record gets it.
      record.flags &= BOOK_CLASS_MASK;
      if (chainEnd && r + 1 == records.size()) record.flags |= BOOK_LAST_IN_CHAIN;
      EncodeBookRecord(record, blockStart + slotTableEnd + BOOK_RECORD_SIZE * nextRecord[p.block]++);
    }
  }
  return image;
}

bool SaveBookImage(const std::filesystem::path& path, const std::vector<std::uint8_t>& image, std::string& error) {
  if (replaceFile(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()))) return true;
  error = "cannot replace " + path.string();
  return false;
}

} // namespace tarn
