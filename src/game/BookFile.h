#pragma once

// One opened opening book file. The file is outside input: every slot, record
// index and chain is checked against the block actually read, so a damaged,
// short or changed file gives no move (or a warning), never a read outside
// the file's data. A move drawn from the file is played only if it is legal.

#include "board/Move.h"
#include "board/Position.h"
#include "game/BookFormat.h"
#include "game/BookRandom.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarn {

// Shows a message to the person. Every message of the book is a warning, to
// be shown with the caption BOOK_WARNING_CAPTION; the book calls it on the
// thread that opens or probes it.
using BookMessageSink = std::function<void(const std::string& text)>;

constexpr const char* BOOK_WARNING_CAPTION = "Warning";

// Where a position's records start: the block read and the slot's value
// (BOOK_EMPTY_SLOT when there is nothing to look at).
struct BookSlot {
  int block = -1;
  std::uint16_t value = BOOK_EMPTY_SLOT;
};

// A record of the position, with its score and the move it names (NO_MOVE
// when the move index lies beyond the position's move list).
struct BookCandidate {
  BookRecord record;
  int score = 0;
  Move move = NO_MOVE;
};

class BookFile {
public:
  explicit BookFile(BookMessageSink messages = {});
  ~BookFile();
  BookFile(const BookFile&) = delete;
  BookFile& operator=(const BookFile&) = delete;

  // Opens the file and checks its header. False, with a warning, when the file
  // cannot be opened, has another version or a header that does not fit it;
  // the file then stays invalid and is never looked up.
  bool Open(const std::filesystem::path& path);
  // Takes over a stream open for reading, a file or bytes in memory, and
  // checks it as Open(path) does; `name` names it in the warnings. The book
  // closes the stream, at once when the check fails.
  bool Open(std::FILE* stream, const std::filesystem::path& name);
  void Close();
  bool valid() const { return isValid; }
  const BookHeader& header() const { return bookHeader; }
  int currentBlock() const { return blockInView; }

  // Brings the position's block into view (reading it when another block is
  // in view) and gives the slot value for the style (0: none). A slot index
  // beyond the slot table, a style outside 0..15 or a block that cannot be
  // read (warned) give an empty slot.
  BookSlot LookUp(const Position& position, int style);
  // Draws one of the position's records in the chain at the slot, weighted
  // by score, with values 0..BOOK_RANDOM_MAX from `random`; the move it names,
  // or NO_MOVE when nothing is drawn or the move is not legal.
  Move Choose(const Position& position, BookSlot slot, const RandomSource& random);
  // The position's records in the chain at the slot, in chain order, with
  // their scores; for listings.
  std::vector<BookCandidate> Candidates(const Position& position, BookSlot slot);

private:
  bool fail(const std::string& description);
  bool readBlock(int block);
  template <class Visit> void walkChain(Key key, std::uint16_t first, Visit&& visit) const;
  int totalWeight(Key key, std::uint16_t first) const;
  bool bringIntoView(const BookSlot& slot);

  BookMessageSink messages;
  std::filesystem::path path;
  std::FILE* file = nullptr;
  std::vector<std::uint8_t> block; // the block in view
  bool isValid = false;
  int blockInView = -1;
  BookHeader bookHeader;
  std::uint32_t recordsInBlock = 0;
};

} // namespace tarn
