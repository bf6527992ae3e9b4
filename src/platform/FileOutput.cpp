/*
 * Sends a file's bytes to a descriptor by plain writes or by a copy inside the kernel, and reports
 * failures as errno values.
 */
#include "platform/FileOutput.h"

#include <cerrno>

#include <unistd.h>

namespace tarn {

ssize_t FileOutput::copyInKernel(int, off_t, std::size_t) { return -EOPNOTSUPP; }

int DescriptorOutput::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(std::size_t(written));
  }
  return 0;
}

ssize_t DescriptorOutput::copyInKernel(int source, off_t offset, std::size_t length) {
  for (;;) {
    // Set afresh on each try, as the call advances it; the null output offset makes the copy land
    // at the descriptor's own position, right after earlier writes.
    loff_t from = offset;
    const ssize_t copied = ::copy_file_range(source, &from, descriptor_, nullptr, length, 0);
    if (copied >= 0) return copied;
    if (errno != EINTR) return -errno;
  }
}

int DescriptorOutput::sync() { return ::fsync(descriptor_) == 0 ? 0 : errno; }

} // namespace tarn
