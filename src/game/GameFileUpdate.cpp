/*
 * Builds the new version of a game file from pieces of the old one and the saved game's text, and
 * hashes byte ranges so that a caller can tell whether a game is still in its place. Each save
 * hands its pieces to an AtomicFileWriter in file order and then commits. The old file is held
 * open through a SourceFile meanwhile, as the copied parts are read from its descriptor.
 * Separators are worked out from a few bytes on either side of a seam, so no neighbouring game has
 * to be loaded. The span returned on success is computed from the lengths of the pieces and not
 * read back from the file.
 */
#include "game/GameFileUpdate.h"

#include "platform/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {

namespace fs = std::filesystem;

namespace {

// Two line breaks in a row make the blank line that parts two games.
constexpr std::size_t BREAKS_BETWEEN_GAMES = 2;
// Enough bytes to see two line breaks even when each is "\r\n".
constexpr std::size_t EDGE_BYTES = 2 * BREAKS_BETWEEN_GAMES;
// Long ranges are hashed in pieces of at most 1 MiB, so memory use does not grow with the span.
constexpr std::size_t HASH_BUFFER_SIZE = std::size_t(1) << 20;
// The standard start value and multiplier of 64-bit FNV-1a. Changing either makes hashes already
// kept in a game's source stop matching.
constexpr std::uint64_t FNV_OFFSET_BASIS = 14695981039346656037ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

// Joins the step and the system's words for the error number, e.g. "could not read the file:
// Permission denied".
std::string reasonOf(std::string_view what, int error) {
  std::string reason(what);
  reason += ": ";
  reason += std::generic_category().message(error);
  return reason;
}

// saved keeps its default of false, so the outcome tests as failed.
SaveOutcome failedWith(std::string reason) {
  SaveOutcome outcome;
  outcome.failure = std::move(reason);
  return outcome;
}

// The old file, open for reading while its new version is written.
class SourceFile {
public:
  // Does not throw for a file it cannot open; the reason is kept in error_. Callers look at
  // error() before they use the descriptor or the size, which stay at -1 and 0 when opening fails.
  explicit SourceFile(const fs::path& path) {
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) {
      error_ = errno;
      return;
    }
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
      // The descriptor stays open here although the object is in error; the destructor closes it.
      error_ = errno;
    } else if (!S_ISREG(status.st_mode)) {
      error_ = EISDIR; // a folder or a device is no game file
    } else {
      size_ = std::uintmax_t(status.st_size);
    }
  }
  ~SourceFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  // A copy would close the same descriptor a second time.
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  int error() const { return error_; }
  int descriptor() const { return descriptor_; }
  std::uintmax_t size() const { return size_; }

  // Up to length bytes from offset; fewer at the end of the file or when reading fails.
  std::string read(std::uintmax_t offset, std::size_t length) const {
    std::string bytes(length, '\0');
    std::size_t got = 0;
    while (got < length) {
      // pread takes its own offset and leaves the descriptor's position alone. It may return fewer
      // bytes than asked, so the loop goes on until the length is reached, the file ends or an
      // error other than an interruption comes.
      const ssize_t count = ::pread(descriptor_, bytes.data() + got, length - got, off_t(offset + got));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      got += std::size_t(count);
    }
    // Cuts off the unread zero bytes, so the size of the result tells how much was really read.
    bytes.resize(got);
    return bytes;
  }

private:
  int descriptor_ = -1;
  int error_ = 0;
  std::uintmax_t size_ = 0;
};

// Line breaks at the very end (or start) of bytes, up to the number that makes a blank line.
std::size_t breaksAtEnd(std::string_view bytes) {
  std::size_t breaks = 0;
  // "\r" is passed over without being counted, so both "\n\n" and "\r\n\r\n" give 2. Any other
  // byte, a space included, ends the count.
  for (auto at = bytes.rbegin(); at != bytes.rend() && breaks < BREAKS_BETWEEN_GAMES; ++at) {
    if (*at == '\n')
      ++breaks;
    else if (*at != '\r')
      break;
  }
  return breaks;
}

std::size_t breaksAtStart(std::string_view bytes) {
  std::size_t breaks = 0;
  for (auto at = bytes.begin(); at != bytes.end() && breaks < BREAKS_BETWEEN_GAMES; ++at) {
    if (*at == '\n')
      ++breaks;
    else if (*at != '\r')
      break;
  }
  return breaks;
}

// The line breaks to put between before and after so that a blank line parts them.
std::string separatorBetween(std::string_view before, std::string_view after) {
  // The two sides together can hold up to 4 breaks; the limit of 2 keeps the subtraction below
  // from wrapping around. A text ending in "1-0\n" before a "[" has 1 break, so one "\n" is added.
  const std::size_t present = std::min(BREAKS_BETWEEN_GAMES, breaksAtEnd(before) + breaksAtStart(after));
  return std::string(BREAKS_BETWEEN_GAMES - present, '\n');
}

// What ends a saved game that nothing follows: a line break, unless it has one.
std::string endOfFileAfter(std::string_view gameText) { return breaksAtEnd(gameText) == 0 ? "\n" : ""; }

// FNV-1a carried on over more bytes.
std::uint64_t hashOnward(std::uint64_t hash, std::string_view bytes) {
  // The cast keeps bytes from 0x80 up from being sign-extended into the high bits where char is
  // signed. The multiplication wraps modulo 2^64, as FNV intends.
  for (const char byte : bytes) hash = (hash ^ std::uint8_t(byte)) * FNV_PRIME;
  return hash;
}

// The results of the earlier copies and writes are not looked at by the callers, so commit() is
// the one point where a failure turns into an outcome.
SaveOutcome committed(AtomicFileWriter& writer, GameSpan span) {
  if (!writer.commit()) return failedWith(writer.failure());
  SaveOutcome outcome;
  outcome.saved = true;
  outcome.span = span;
  return outcome;
}

} // namespace

SaveOutcome ReplaceGameInFile(const fs::path& path, GameSpan span, std::string_view gameText,
                              const FileOutputMaker& makeOutput) {
  const SourceFile source(path);
  if (source.error()) return failedWith(reasonOf("could not read the file", source.error()));
  // Both numbers are known to be non-negative by the time they are added, so the unsigned sum
  // cannot overflow. The check also keeps followingLength from going below zero.
  if (span.offset < 0 || span.length < 0 || std::uintmax_t(span.offset) + std::uintmax_t(span.length) > source.size())
    return failedWith("the game is no longer where it was in the file");

  const std::uintmax_t gameStart = std::uintmax_t(span.offset);
  const std::uintmax_t gameEnd = gameStart + std::uintmax_t(span.length);
  const std::uintmax_t followingLength = source.size() - gameEnd;

  // An empty text removes the game: its neighbours are left as they are.
  std::string leading;
  std::string trailing;
  if (!gameText.empty()) {
    if (gameStart > 0) {
      // Near the start of the file there may be fewer than 4 bytes to look at: a game at offset 2
      // reads only 2.
      const std::size_t tailLength = std::size_t(std::min<std::uintmax_t>(gameStart, EDGE_BYTES));
      leading = separatorBetween(source.read(gameStart - tailLength, tailLength), gameText);
    }
    if (followingLength == 0) {
      trailing = endOfFileAfter(gameText);
    } else {
      trailing = separatorBetween(gameText, source.read(gameEnd, EDGE_BYTES));
    }
  }

  // The writer takes the pieces in sequence, so the order of these calls is the order of bytes in
  // the new file.
  AtomicFileWriter writer(path, makeOutput);
  writer.copyFrom(source.descriptor(), 0, gameStart);
  writer.write(leading);
  writer.write(gameText);
  writer.write(trailing);
  writer.copyFrom(source.descriptor(), gameEnd, followingLength);
  // Leading breaks lie before the span and trailing ones within it. A game at 500 with one leading
  // break, 300 bytes of text and one trailing break gets offset 501 and length 301.
  const GameSpan saved{std::streamoff(gameStart + leading.size()), std::streamoff(gameText.size() + trailing.size())};
  return committed(writer, saved);
}

SaveOutcome AppendGameToFile(const fs::path& path, std::string_view gameText, const FileOutputMaker& makeOutput) {
  const SourceFile source(path);
  // Only "no such file" means a new file. Any other error, such as a missing permission, must stop
  // the save, or the existing games would be replaced by this one alone.
  const bool exists = source.error() != ENOENT;
  if (exists && source.error()) return failedWith(reasonOf("could not read the file", source.error()));

  std::string leading;
  // The size is 0 for a missing file as well as an empty one, so in both cases the game starts at
  // offset 0 with nothing before it.
  if (source.size() > 0) {
    const std::size_t tailLength = std::size_t(std::min<std::uintmax_t>(source.size(), EDGE_BYTES));
    leading = separatorBetween(source.read(source.size() - tailLength, tailLength), gameText);
  }
  const std::string trailing = gameText.empty() ? "" : endOfFileAfter(gameText);

  AtomicFileWriter writer(path, makeOutput);
  if (exists) writer.copyFrom(source.descriptor(), 0, source.size());
  writer.write(leading);
  writer.write(gameText);
  writer.write(trailing);
  const GameSpan saved{std::streamoff(source.size() + leading.size()),
                       std::streamoff(gameText.size() + trailing.size())};
  return committed(writer, saved);
}

// The old file is not read, and the text goes in exactly as given, with no line break added.
SaveOutcome WriteWholeFile(const fs::path& path, std::string_view text, const FileOutputMaker& makeOutput) {
  AtomicFileWriter writer(path, makeOutput);
  writer.write(text);
  return committed(writer, GameSpan{0, std::streamoff(text.size())});
}

std::uint64_t HashOfBytes(std::string_view bytes) { return hashOnward(FNV_OFFSET_BASIS, bytes); }

// Gives the same value as HashOfBytes over the whole range, since each piece carries on from the
// hash of the one before. An empty span gives the start value.
std::optional<std::uint64_t> HashOfRange(const fs::path& path, GameSpan span) {
  const SourceFile source(path);
  if (source.error()) return std::nullopt;
  if (span.offset < 0 || span.length < 0 || std::uintmax_t(span.offset) + std::uintmax_t(span.length) > source.size())
    return std::nullopt;

  std::uint64_t hash = FNV_OFFSET_BASIS;
  std::uintmax_t offset = std::uintmax_t(span.offset);
  std::uintmax_t remaining = std::uintmax_t(span.length);
  while (remaining > 0) {
    const std::string chunk = source.read(offset, std::size_t(std::min<std::uintmax_t>(remaining, HASH_BUFFER_SIZE)));
    // The file may have shrunk since its size was taken, or reading failed. Without this return,
    // remaining would stay the same and the loop would not end.
    if (chunk.empty()) return std::nullopt;
    hash = hashOnward(hash, chunk);
    offset += chunk.size();
    remaining -= chunk.size();
  }
  return hash;
}

} // namespace tarn
