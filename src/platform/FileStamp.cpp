/*
 * Takes a file's size, time and identity from a single stat call, so they all describe the same
 * file even if the path is replaced meanwhile.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace tarn {

namespace {
constexpr std::int64_t NANOSECONDS_PER_SECOND = 1'000'000'000;
}

std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.size = std::uintmax_t(status.st_size);
  stamp.modifiedNanoseconds =
      std::int64_t(status.st_mtim.tv_sec) * NANOSECONDS_PER_SECOND + std::int64_t(status.st_mtim.tv_nsec);
  stamp.device = std::uintmax_t(status.st_dev);
  stamp.inode = std::uintmax_t(status.st_ino);
  return stamp;
}

} // namespace tarn
