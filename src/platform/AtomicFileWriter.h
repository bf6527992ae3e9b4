#pragma once

// Writes a file in pieces and puts it in place of the old one at once. The
// bytes go to a hidden temporary file beside the target (same file system,
// so the final rename is atomic), which gets the old file's permissions, is
// flushed to disk and then renamed over the target. A crash, a full disk or
// a failed write thus leaves either the old file or the new one, never a
// part, and no temporary file stays behind. Pieces can be copied from
// another open file without holding them in memory, so a large file can be
// rewritten with a small change.

#include "platform/FileOutput.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tarn {

class AtomicFileWriter {
public:
  // Creates the temporary file for target. makeOutput, when given, makes the
  // output the bytes go through (tests use it to make writes fail).
  explicit AtomicFileWriter(const std::filesystem::path& target, const FileOutputMaker& makeOutput = {});
  // Removes the temporary file unless commit succeeded.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Each of these returns false once anything failed; the first failure's
  // reason is kept, and the temporary file is already gone.
  bool write(std::string_view bytes);
  // Copies length bytes of the open file source from offset (its file
  // position is not used). A source that ends before that is a failure.
  bool copyFrom(int source, std::uintmax_t offset, std::uintmax_t length);
  // Flushes the new file to disk and renames it over the target.
  bool commit();

  bool failed() const { return !failure_.empty(); }
  // Why the file was not written, in words for a person, e.g.
  // "could not write the file: No space left on device". Empty when nothing failed.
  const std::string& failure() const { return failure_; }
  // How many bytes the new file has so far.
  std::uintmax_t size() const { return size_; }

private:
  bool fail(std::string_view what, int error);
  void discard();

  std::filesystem::path target_;
  std::string temporary_;
  int descriptor_ = -1;
  std::unique_ptr<FileOutput> output_;
  std::unique_ptr<char[]> buffer_; // for copies the kernel does not do
  std::uintmax_t size_ = 0;
  bool committed_ = false;
  std::string failure_;
};

} // namespace tarn
