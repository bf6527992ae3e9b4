#pragma once

// The opening book: the general book "book.bin" and the book of opening
// styles "styles.bin", both beside the program. The controller asks it for a
// move before every engine search of a side that plays from the book.

#include "board/Move.h"
#include "board/Position.h"
#include "game/BookFile.h"
#include "game/BookRandom.h"

#include <filesystem>

namespace tarn {

constexpr const char* BOOK_FILE_NAME = "book.bin";
constexpr const char* STYLES_FILE_NAME = "styles.bin";

class OpeningBook {
public:
  // Opens both files in `directory` (the program's own folder); a file that
  // cannot be used is reported through `messages` and left out. Moves are
  // drawn with `random` (values 0..32767); without one, the book uses its own
  // generator seeded with the current time.
  OpeningBook(const std::filesystem::path& directory, BookMessageSink messages, RandomSource random = {});
  OpeningBook(const OpeningBook&) = delete;
  OpeningBook& operator=(const OpeningBook&) = delete;

  // A book move for the side to move, or NO_MOVE. A style 1..15 asks the
  // styles book first and falls back to the general book; 0 asks only the
  // general book. Does not block beyond reading one block per file.
  Move Probe(const Position& position, int style);
  // Whether the general book gives `move` in `position` (with a chance of being played).
  bool HasMove(const Position& position, const Move& move);

  BookFile& generalBook() { return general; }
  BookFile& stylesBook() { return styles; }

private:
  BookRandom ownRandom;
  RandomSource random;
  BookFile general;
  BookFile styles;
};

} // namespace tarn
