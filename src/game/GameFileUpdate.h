#pragma once

// Saving one game into a file of many games without touching the others.
//
// A game's bytes in a file (its span) run from the "[" of its first tag up to
// the "[" of the next game, or to the end of the file, so they include the
// blank lines after it. Saving rewrites the whole file atomically (see
// AtomicFileWriter): the bytes before and after the saved game are copied
// unchanged, whatever the file's size, and a failure leaves the old file as
// it was.
//
// Separators: every other game stays byte for byte as it was. Where the saved
// game meets a neighbour, line breaks are added between the two when needed
// so that a blank line parts them; they are counted as the saved game's bytes
// (its new span). A saved game always ends with a line break, also at the end
// of the file. "\r\n" counts as one line break.

#include "platform/FileOutput.h"

#include <cstdint>
#include <filesystem>
#include <ios>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

struct GameSpan {
  std::streamoff offset = 0;
  std::streamoff length = 0;

  bool operator==(const GameSpan&) const = default;
};

// What a save did: on success where the game now is in the file (so that it
// can be saved again into the same place); on failure why, in words for a
// person (e.g. "could not write the file: No space left on device"), the old
// file being unchanged.
struct SaveOutcome {
  bool saved = false;
  GameSpan span;
  std::string failure;

  explicit operator bool() const { return saved; }
};

// The file with the bytes of span replaced by gameText; an empty gameText
// removes the game. Fails, changing nothing, when span does not lie within
// the file. makeOutput is for tests
// (see AtomicFileWriter).
SaveOutcome ReplaceGameInFile(const std::filesystem::path& path, GameSpan span, std::string_view gameText,
                              const FileOutputMaker& makeOutput = {});

// The file with gameText added at its end, after a blank line. A file that
// does not exist is made with the game alone.
SaveOutcome AppendGameToFile(const std::filesystem::path& path, std::string_view gameText,
                             const FileOutputMaker& makeOutput = {});

// The file replaced by text; the span is the whole file.
SaveOutcome WriteWholeFile(const std::filesystem::path& path, std::string_view text,
                           const FileOutputMaker& makeOutput = {});

// A 64-bit FNV-1a hash of bytes, to tell whether a game's bytes are still
// those that were read.
std::uint64_t HashOfBytes(std::string_view bytes);

// HashOfBytes of the bytes of span in the file; nothing when the file cannot
// be read or is too short to hold the span.
std::optional<std::uint64_t> HashOfRange(const std::filesystem::path& path, GameSpan span);

} // namespace tarn
