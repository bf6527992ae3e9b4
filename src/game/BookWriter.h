#pragma once

// Lays positions and their records out as a book file image and saves it.

#include "game/BookFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarn {

// One position of a book: its key, the style whose slot it takes (0 in the
// general book, 1..15 in the styles book) and its records in chain order.
// The writer sets the last-in-chain bits; the records' keys are the entry's.
struct BookEntry {
  Key key = 0;
  int style = 0;
  std::vector<BookRecord> records;
};

// Block and slot counts; 0 lets the writer choose them from the entries.
struct BookLayout {
  std::uint32_t blockCount = 0;
  std::uint32_t slotCount = 0;
};

// The whole file: header, then blocks of equal size whose slot tables point
// into chains of the entries' records. Deterministic for the same entries in
// any order. Empty, with `error` set, for entries that cannot be laid out (a
// duplicate position and style, a style outside 0..15, a block over 65534
// records).
std::vector<std::uint8_t> WriteBookImage(std::vector<BookEntry> entries, std::string& error, BookLayout layout = {});

// Writes the image to `path` through a temporary file that replaces it at
// the end, so that a program reading the old file keeps a whole file.
bool SaveBookImage(const std::filesystem::path& path, const std::vector<std::uint8_t>& image, std::string& error);

} // namespace tarn
