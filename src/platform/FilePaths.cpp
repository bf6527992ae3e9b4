/*
 * Finds the folders for the program's files, builds paths in them and replaces a file whole.
 * programFolders gathers the facts from the environment and the disk, and chooseProgramFolders
 * decides from those facts, so the choice can be tested without an install. The file-name check in
 * programFile also guards the temporary name that AtomicFileWriter builds for replaceFile.
 */
#include "platform/FilePaths.h"

#include "platform/AtomicFileWriter.h"

#include <cstdlib>
#include <string>
#include <system_error>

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
  // With the executable unknown both folders stay empty, and programFile then gives names relative
  // to the current directory.
  if (executableFolder.empty()) return folders;
  if (!facts.executableFolderWritable && !facts.userDataFolder.empty()) folders.files = facts.userDataFolder;
  // Normalized as text, without following links: /usr/bin with ../share/tarn becomes
  // /usr/share/tarn.
  if (facts.installedBookFolderExists) folders.book = (executableFolder / INSTALLED_BOOK_FOLDER).lexically_normal();
  return folders;
}

fs::path userDataFolder(const char* dataHome, const char* home) {
  // A relative data home is passed over, since its meaning would change with the current
  // directory.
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
  // Only the user's data folder is created; a folder named by the override is left as it is found.
  if (folders.files == facts.userDataFolder && !folders.files.empty()) {
    // A first run: the folder is made here; if that fails, the log reports it at start-up.
    std::error_code error;
    fs::create_directories(folders.files, error);
  }
  return folders;
}

fs::path programFolder() { return programFolders().files; }

fs::path programFile(const fs::path& folder, std::string_view fileName) {
  // A slash or a dot name could lead out of the folder, and a zero byte would cut the path short
  // in system calls.
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string_view::npos ||
      fileName.find('\0') != std::string_view::npos)
    return {};
  return folder.empty() ? fs::path(fileName) : folder / fileName;
}

bool replaceFile(const fs::path& path, std::string_view contents) {
  // If the write or the commit fails, the writer removes its temporary file and the target stays
  // as it was.
  AtomicFileWriter writer(path);
  return writer.write(contents) && writer.commit();
}

} // namespace tarn
