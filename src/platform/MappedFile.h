#pragma once

// A file's bytes mapped into memory for reading: scanning a game file of a
// gigabyte touches each page once and copies nothing, and the system keeps
// only the pages in use.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarn {

class MappedFile {
public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the whole file at path read-only. False, with `error` set, when it
  // cannot be opened or mapped; an empty file maps as empty bytes.
  bool open(const std::filesystem::path& path, std::string& error);

  // The file's bytes as they were when mapped. A file cut shorter on disk
  // while mapped makes reading its vanished end fail, so callers keep files
  // they map for the short time of one scan.
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
  void close();

  void* data_ = nullptr;
  std::size_t size_ = 0;
};

} // namespace tarn
