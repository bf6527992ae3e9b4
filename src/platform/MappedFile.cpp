/*
 * Maps a regular file read-only into memory and owns that mapping until it is closed, moved away
 * or destroyed.
 */
#include "platform/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarn {

MappedFile::~MappedFile() { close(); }

// The source is left with no mapping, so its destructor unmaps nothing and each mapping is
// released once.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void MappedFile::close() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

bool MappedFile::open(const std::filesystem::path& path, std::string& error) {
  // An earlier mapping goes first, so a failed open leaves the object empty, not with the old
  // file.
  close();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? "It is a folder." : "It is not a regular file.";
    ::close(descriptor);
    return false;
  }
  // mmap refuses a length of zero, so an empty file opens successfully with null data and size 0.
  if (status.st_size > 0) {
    void* mapped = ::mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (mapped == MAP_FAILED) {
      error = std::strerror(errno);
      ::close(descriptor);
      return false;
    }
    // Read once from start to end.
    ::madvise(mapped, std::size_t(status.st_size), MADV_SEQUENTIAL);
    // The mapping outlives the descriptor, which can therefore be closed straight away.
    data_ = mapped;
    size_ = std::size_t(status.st_size);
  }
  ::close(descriptor);
  return true;
}

} // namespace tarn
