#pragma once

// The names around a game file: its type and the players file saved beside it.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace tarn {

// The text after the last "." of the path, in lower case; empty without a ".".
inline std::string PathExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return extension;
}

// The players file of a game file: the path with its last three characters
// replaced by "ext" (game.pgn gives game.ext).
inline std::filesystem::path PlayersFilePath(const std::filesystem::path& gamePath) {
  std::string text = gamePath.string();
  text.resize(text.size() < 3 ? 0 : text.size() - 3);
  return text + "ext";
}

} // namespace tarn
