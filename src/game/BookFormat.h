#pragma once

// The layout of the opening book files "book.bin" and "styles.bin", shared by
// the reader and the builder. All numbers are little-endian.
//
// The file is B blocks of S bytes each. Block k starts at byte k * S:
//   bytes 0..11           prefix; in block 0 the 10-byte file header, else unused
//   bytes 12..12+2E-1     E slots, 16-bit record indices (0xFFFF: empty)
//   then                  16-byte records, numbered from 0
// File header: version (1 byte, 8), B (1 byte), S (4 bytes), E (4 bytes).
//
// A position with key K lives in block K mod B, slot (K >> 32) mod E; in the
// styles file the low four bits of the slot index are replaced by the style,
// so each group of 16 slots serves the 16 styles of the positions that share
// it. A slot names the first record of a chain that runs up to and including
// the first record marked last-in-chain; records of several positions may
// share a chain, each naming its position by key.
//
// Record: key (8), weight w (1), move index (1), flags and class (1), result
// value r (1, signed), factor f (4, IEEE single). The move index counts in the
// position's canonically sorted move list (GenerateMoves with sorting on).

#include "board/Types.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tarn {

constexpr int BOOK_VERSION = 8;
constexpr std::uint32_t BOOK_HEADER_SIZE = 10;
constexpr std::uint32_t BOOK_PREFIX_SIZE = 12;
constexpr std::uint32_t BOOK_SLOT_SIZE = 2;
constexpr std::uint32_t BOOK_RECORD_SIZE = 16;
constexpr std::uint16_t BOOK_EMPTY_SLOT = 0xFFFF;
constexpr int BOOK_MAX_BLOCKS = 255;
constexpr int BOOK_STYLE_COUNT = 16; // styles 0..15; 0 is "no style"

// Bits of a record's flags byte.
constexpr int BOOK_LAST_IN_CHAIN = 0x80;
constexpr int BOOK_WEIGHT_SCALE = 0x40; // the weight counts 32 times; part of the class
constexpr int BOOK_CLASS_MASK = 0x7F;
constexpr int BOOK_WEIGHT_SCALE_FACTOR = 32;
// The one class whose score is computed from weight, result and factor; every
// other class is its own score, and class 0 is never played.
constexpr int BOOK_SCORED_CLASS = 50;
constexpr int BOOK_NEVER_CLASS = 0;
constexpr int BOOK_MAX_SCORE = 100;

struct BookHeader {
  int version = 0;
  std::uint32_t blockCount = 0; // B
  std::uint32_t blockSize = 0;  // S, bytes
  std::uint32_t slotCount = 0;  // E, slots per block
};

struct BookRecord {
  Key key = 0;
  std::uint8_t weight = 0;
  std::uint8_t moveIndex = 0;
  std::uint8_t flags = 0; // BOOK_LAST_IN_CHAIN | class
  std::int8_t result = 0;
  float factor = 0.0f;

  int classValue() const { return flags & BOOK_CLASS_MASK; }
  bool lastInChain() const { return (flags & BOOK_LAST_IN_CHAIN) != 0; }
  int weightValue() const { return (flags & BOOK_WEIGHT_SCALE) ? weight * BOOK_WEIGHT_SCALE_FACTOR : weight; }
};

inline std::uint32_t ReadLittle32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}
inline void WriteLittle32(std::uint8_t* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
}
inline std::uint16_t ReadLittle16(const std::uint8_t* bytes) { return std::uint16_t(bytes[0] | bytes[1] << 8); }
inline void WriteLittle16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = std::uint8_t(value);
  bytes[1] = std::uint8_t(value >> 8);
}

// Reads the header from the first BOOK_HEADER_SIZE bytes of a file.
inline BookHeader DecodeBookHeader(const std::uint8_t* bytes) {
  return BookHeader{bytes[0], bytes[1], ReadLittle32(bytes + 2), ReadLittle32(bytes + 6)};
}
inline void EncodeBookHeader(const BookHeader& header, std::uint8_t* bytes) {
  bytes[0] = std::uint8_t(header.version);
  bytes[1] = std::uint8_t(header.blockCount);
  WriteLittle32(bytes + 2, header.blockSize);
  WriteLittle32(bytes + 6, header.slotCount);
}

// Reads one record from BOOK_RECORD_SIZE bytes.
inline BookRecord DecodeBookRecord(const std::uint8_t* bytes) {
  BookRecord record;
  record.key = Key(ReadLittle32(bytes)) | Key(ReadLittle32(bytes + 4)) << 32;
  record.weight = bytes[8];
  record.moveIndex = bytes[9];
  record.flags = bytes[10];
  record.result = std::int8_t(bytes[11]);
  record.factor = std::bit_cast<float>(ReadLittle32(bytes + 12));
  return record;
}
inline void EncodeBookRecord(const BookRecord& record, std::uint8_t* bytes) {
  WriteLittle32(bytes, std::uint32_t(record.key));
  WriteLittle32(bytes + 4, std::uint32_t(record.key >> 32));
  bytes[8] = record.weight;
  bytes[9] = record.moveIndex;
  bytes[10] = record.flags;
  bytes[11] = std::uint8_t(record.result);
  WriteLittle32(bytes + 12, std::bit_cast<std::uint32_t>(record.factor));
}

// The block a position key lives in (blockCount > 0).
constexpr std::uint32_t BookBlockIndex(Key key, std::uint32_t blockCount) { return std::uint32_t(key % blockCount); }
// The slot a position key lives in for a style (0: none); may be at or beyond
// slotCount when the style is above 15 or slotCount is not a multiple of 16.
constexpr std::uint64_t BookSlotIndex(Key key, std::uint32_t slotCount, int style) {
  std::uint64_t slot = (key >> 32) % slotCount;
  if (style != 0) slot = (slot & ~std::uint64_t(BOOK_STYLE_COUNT - 1)) + std::uint64_t(style);
  return slot;
}

// The score of a record among records of the same position whose classes are
// not 0 and whose weights add up to totalWeight. Class 50 scores by the
// record's share of the weight, its result value and its factor; any other
// class is the score itself. Can be negative for result values below -101.
int BookRecordScore(const BookRecord& record, int totalWeight);

} // namespace tarn
