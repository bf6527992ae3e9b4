#pragma once

// Where the program's own files live, and how they are replaced safely.
//
// The settings file, the game log and the opening book files sit in the
// folder of the executable, or in the folder named by the environment
// variable TARN_HOME when it is set (for tests, and to keep runs apart).
// An installed program differs in two ways: when its executable's folder is
// not writable (bin/ of a system-wide install) the settings file and the log
// go to the user's data folder ($XDG_DATA_HOME/tarn or ~/.local/share/tarn),
// and the book files are read from where the install put them, share/tarn
// beside bin/. The program builds the path of each of its files from those
// folders and a fixed file name, never from text that comes from outside.

#include <filesystem>
#include <string_view>

namespace tarn {

// Environment variable that names the folder of the program's files.
constexpr const char* PROGRAM_FOLDER_VARIABLE = "TARN_HOME";

// Where an install keeps the book files, relative to the executable's folder.
constexpr const char* INSTALLED_BOOK_FOLDER = "../share/tarn";
// The name of the program's folder inside the user's data folder.
constexpr const char* USER_DATA_FOLDER_NAME = "tarn";

// The running executable (read from /proc/self/exe); empty when it cannot be read.
std::filesystem::path executablePath();

// Where the program's files are: those it writes (the settings file and the
// game log) and those it only reads (the opening book files).
struct ProgramFolders {
  std::filesystem::path files;
  std::filesystem::path book;
};

// What the choice of the folders looks at; programFolders gathers it from
// the running system.
struct FolderFacts {
  const char* overrideValue = nullptr; // TARN_HOME; nullptr when it is not set
  std::filesystem::path executable;
  bool executableFolderWritable = true;
  bool installedBookFolderExists = false; // INSTALLED_BOOK_FOLDER beside the executable's folder
  std::filesystem::path userDataFolder;   // see userDataFolder
};

// TARN_HOME, when set and not empty, holds every file. Otherwise the files
// are written in the executable's folder, or in the user's data folder when
// that one is not writable (and the data folder is known); the book is read
// from the installed book folder when it exists, else from the executable's
// folder. A build folder thus keeps everything beside the executable.
ProgramFolders chooseProgramFolders(const FolderFacts& facts);

// The folders for the running program (see chooseProgramFolders). Creates the
// user's data folder when it is chosen and missing. Reads the environment on
// every call.
ProgramFolders programFolders();

// The user's data folder of the program: dataHome/tarn when dataHome
// ($XDG_DATA_HOME) is an absolute path, else home/.local/share/tarn; empty
// when home is not set either.
std::filesystem::path userDataFolder(const char* dataHome, const char* home);

// The folder of the program's files: programFolders().files. Empty when
// neither TARN_HOME nor the executable's folder is known (files are then found
// in the current directory).
std::filesystem::path programFolder();

// The choice programFolder makes, from the variable's value (nullptr when it
// is not set) and the executable's path. A relative override is made absolute
// against the current directory.
std::filesystem::path chooseProgramFolder(const char* overrideValue, const std::filesystem::path& executable);

// The path of one of the program's files: folder / fileName, or fileName alone
// (relative to the current directory) when the folder is empty. fileName must
// be a plain name without a folder part; for anything else the result is empty.
std::filesystem::path programFile(const std::filesystem::path& folder, std::string_view fileName);

// Replaces the file at path by contents. The text goes to a temporary file in
// the same folder, which is flushed to disk and then renamed over path, so a
// crash or a full disk leaves either the old file or the new one, never a
// part. An existing file's permissions are kept. Returns false when the file
// could not be replaced; the old file is then unchanged and no temporary
// file is left behind.
bool replaceFile(const std::filesystem::path& path, std::string_view contents);

} // namespace tarn
