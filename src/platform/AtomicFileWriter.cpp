#include "platform/AtomicFileWriter.h"

#include "platform/FilePaths.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {

namespace fs = std::filesystem;

namespace {

// Large enough that copying a big file costs few system calls, small enough to be nothing beside it.
constexpr std::size_t COPY_BUFFER_SIZE = std::size_t(1) << 20;
// The kernel copies at most this much per call; more calls only cost a little.
constexpr std::size_t KERNEL_COPY_CHUNK = std::size_t(1) << 30;

// Makes the rename itself durable; a failure here does not undo the replacement.
void syncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// Errors by which copy_file_range says it cannot copy between these two files at all.
bool kernelCannotCopy(int error) {
  return error == EOPNOTSUPP || error == ENOSYS || error == EXDEV || error == EINVAL || error == EBADF;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const fs::path& target, const FileOutputMaker& makeOutput) : target_(target) {
  if (target.empty() || !target.has_filename()) {
    fail("the file has no name", 0);
    return;
  }
  const fs::path folder = target.parent_path();

  // A hidden temporary name beside the target, so that the rename stays within one file system.
  std::string temporaryName = ".";
  temporaryName += target.filename().string();
  temporaryName += ".XXXXXX";
  temporary_ = programFile(folder, temporaryName).string();
  descriptor_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    const int error = errno;
    temporary_.clear();
    fail("could not create a file in the folder", error);
    return;
  }

  // mkostemp creates the file readable by its owner only; give it the old file's
  // permissions, or those of a normal new file.
  mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;
  if (::fchmod(descriptor_, mode) != 0) {
    fail("could not set the file's permissions", errno);
    return;
  }
  output_ = makeOutput ? makeOutput(descriptor_) : std::make_unique<DescriptorOutput>(descriptor_);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) discard();
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (failed()) return false;
  if (const int error = output_->write(bytes)) return fail("could not write the file", error);
  size_ += bytes.size();
  return true;
}

bool AtomicFileWriter::copyFrom(int source, std::uintmax_t offset, std::uintmax_t length) {
  if (failed()) return false;
  bool inKernel = true;
  while (length > 0) {
    if (inKernel) {
      const std::size_t chunk = std::size_t(std::min<std::uintmax_t>(length, KERNEL_COPY_CHUNK));
      const ssize_t copied = output_->copyInKernel(source, off_t(offset), chunk);
      if (copied > 0) {
        offset += std::uintmax_t(copied);
        length -= std::uintmax_t(copied);
        size_ += std::uintmax_t(copied);
        continue;
      }
      // Some file systems copy nothing where they should; reading tells whether the source really ended.
      if (copied == 0 || kernelCannotCopy(int(-copied))) {
        inKernel = false;
        continue;
      }
      return fail("could not write the file", int(-copied));
    }

    if (!buffer_) buffer_ = std::make_unique<char[]>(COPY_BUFFER_SIZE);
    const std::size_t chunk = std::size_t(std::min<std::uintmax_t>(length, COPY_BUFFER_SIZE));
    const ssize_t got = ::pread(source, buffer_.get(), chunk, off_t(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail("could not read the file", errno);
    }
    if (got == 0) return fail("the file became shorter while it was being saved", 0);
    if (!write(std::string_view(buffer_.get(), std::size_t(got)))) return false;
    offset += std::uintmax_t(got);
    length -= std::uintmax_t(got);
  }
  return true;
}

bool AtomicFileWriter::commit() {
  if (failed()) return false;
  if (const int error = output_->sync()) return fail("could not write the file to disk", error);
  output_.reset();
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0) return fail("could not write the file", errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail("could not replace the file", errno);
  committed_ = true;
  syncFolder(target_.parent_path());
  return true;
}

bool AtomicFileWriter::fail(std::string_view what, int error) {
  if (failure_.empty()) {
    failure_ = what;
    if (error != 0) failure_ += ": " + std::generic_category().message(error);
  }
  discard();
  return false;
}

void AtomicFileWriter::discard() {
  output_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

} // namespace tarn
