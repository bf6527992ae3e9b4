#include "platform/FilePaths.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {

namespace fs = std::filesystem;

fs::path executablePath() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : path;
}

fs::path chooseProgramFolder(const char* overrideValue, const fs::path& executable) {
  if (overrideValue && *overrideValue) {
    std::error_code error;
    fs::path folder = fs::absolute(fs::path(overrideValue), error);
    return error ? fs::path(overrideValue) : folder;
  }
  return executable.parent_path();
}

ProgramFolders chooseProgramFolders(const FolderFacts& facts) {
  if (facts.overrideValue && *facts.overrideValue) {
    const fs::path folder = chooseProgramFolder(facts.overrideValue, facts.executable);
    return {folder, folder};
  }
  const fs::path executableFolder = facts.executable.parent_path();
  ProgramFolders folders{executableFolder, executableFolder};
  if (executableFolder.empty()) return folders;
  if (!facts.executableFolderWritable && !facts.userDataFolder.empty()) folders.files = facts.userDataFolder;
  if (facts.installedBookFolderExists) folders.book = (executableFolder / INSTALLED_BOOK_FOLDER).lexically_normal();
  return folders;
}

fs::path userDataFolder(const char* dataHome, const char* home) {
  if (dataHome && *dataHome && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / USER_DATA_FOLDER_NAME;
  if (home && *home) return fs::path(home) / ".local" / "share" / USER_DATA_FOLDER_NAME;
  return {};
}

ProgramFolders programFolders() {
  FolderFacts facts;
  facts.overrideValue = std::getenv(PROGRAM_FOLDER_VARIABLE);
  facts.executable = executablePath();
  const fs::path executableFolder = facts.executable.parent_path();
  if (!executableFolder.empty()) {
    std::error_code error;
    facts.executableFolderWritable = ::access(executableFolder.c_str(), W_OK) == 0;
    facts.installedBookFolderExists = fs::is_directory(executableFolder / INSTALLED_BOOK_FOLDER, error);
  }
  facts.userDataFolder = userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  ProgramFolders folders = chooseProgramFolders(facts);
  if (folders.files == facts.userDataFolder && !folders.files.empty()) {
    // A first run: the folder is made here; if that fails, the log reports it at start-up.
    std::error_code error;
    fs::create_directories(folders.files, error);
  }
  return folders;
}

fs::path programFolder() { return programFolders().files; }

fs::path programFile(const fs::path& folder, std::string_view fileName) {
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string_view::npos ||
      fileName.find('\0') != std::string_view::npos)
    return {};
  return folder.empty() ? fs::path(fileName) : folder / fileName;
}

namespace {

bool writeAll(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(descriptor, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(std::size_t(written));
  }
  return true;
}

// Makes the rename itself durable; a failure here does not undo the replacement.
void syncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

} // namespace

bool replaceFile(const fs::path& path, std::string_view contents) {
  if (path.empty() || !path.has_filename()) return false;
  const fs::path folder = path.parent_path();

  // A hidden temporary name beside the target, so that the rename stays within one file system.
  std::string temporaryName = ".";
  temporaryName += path.filename().string();
  temporaryName += ".XXXXXX";
  std::string temporary = programFile(folder, temporaryName).string();
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return false;

  // mkostemp creates the file readable by its owner only; give it the old file's
  // permissions, or those of a normal new file.
  mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;

  bool written = ::fchmod(descriptor, mode) == 0 && writeAll(descriptor, contents) && ::fsync(descriptor) == 0;
  written = (::close(descriptor) == 0) && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

} // namespace tarn
