#pragma once

// Where the bytes of a file being written go. The real output writes to the
// file's descriptor; tests put an output in its place that fails on purpose,
// so that every failure path of a save can be walked through.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include <sys/types.h>

namespace tarn {

class FileOutput {
public:
  virtual ~FileOutput() = default;

  // Writes all of bytes. Returns 0, or the errno of the failure.
  virtual int write(std::string_view bytes) = 0;

  // Copies up to length bytes of the file open as source, from offset, without
  // passing them through the program. Returns the number copied (0 when the
  // source has no more), or minus the errno. An output that cannot copy so
  // returns -EOPNOTSUPP; the caller then reads and writes instead.
  virtual ssize_t copyInKernel(int source, off_t offset, std::size_t length);

  // Makes what was written durable. Returns 0, or the errno of the failure.
  virtual int sync() = 0;
};

// The real output: writes and syncs the descriptor, which stays the caller's.
class DescriptorOutput : public FileOutput {
public:
  explicit DescriptorOutput(int descriptor) : descriptor_(descriptor) {}

  int write(std::string_view bytes) override;
  ssize_t copyInKernel(int source, off_t offset, std::size_t length) override;
  int sync() override;

private:
  int descriptor_;
};

// Makes the output for a descriptor; an empty maker stands for DescriptorOutput.
using FileOutputMaker = std::function<std::unique_ptr<FileOutput>(int descriptor)>;

} // namespace tarn
