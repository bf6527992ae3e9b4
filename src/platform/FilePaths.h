#pragma once

// Where the program's own files live, and how they are replaced safely.
//
// The settings file, the game log and the opening book files sit in one
// folder: the folder of the executable, or the folder named by the
// environment variable TARN_HOME when it is set (for tests, and for installs
// whose executable folder is not writable). The program builds the path of
// each of its files from that folder and a fixed file name, never from text
// that comes from outside.

#include <filesystem>
#include <string_view>

namespace tarn {

// Environment variable that names the folder of the program's files.
constexpr const char* PROGRAM_FOLDER_VARIABLE = "TARN_HOME";

// The running executable (read from /proc/self/exe); empty when it cannot be read.
std::filesystem::path executablePath();

// The folder of the program's files: TARN_HOME when it is set and not empty,
// else the executable's folder; empty when neither is known (files are then
// found in the current directory). Reads the environment on every call.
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
