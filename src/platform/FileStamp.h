#pragma once

// What tells whether a file changed on disk since it was read: its size, its
// modification time to the nanosecond and its identity (device and inode).
// An atomic replace makes a new file, so the identity changes even when the
// new file has the same size and is written within the clock's resolution.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tarn {

struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t modifiedNanoseconds = 0; // since the epoch
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path (links followed); nothing when it cannot be
// read, for example when the file does not exist.
std::optional<FileStamp> stampOf(const std::filesystem::path& path);

} // namespace tarn
