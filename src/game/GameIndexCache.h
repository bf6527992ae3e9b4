#pragma once

// The index of a game file kept between runs in the program's folder (never
// beside the game file, which may be read-only or shared), so that opening
// an unchanged file again lists its games at once. A kept index is used only
// for the very file it was made from, unchanged: same path, size,
// modification time and identity. A damaged or foreign cache file is
// refused like a missing one, and the file is indexed again.

#include "game/GameIndex.h"
#include "platform/FileStamp.h"

#include <filesystem>
#include <optional>

namespace tarn {

// The folder of kept indexes inside the program's folder.
constexpr const char* GAME_INDEX_FOLDER = "game-lists";
// At most this many indexes are kept; saving another removes the oldest.
constexpr int KEPT_GAME_INDEXES = 16;

// Where the index of the game file is kept: programFolder/game-lists/ and a
// name made of hexadecimal digits from the file's absolute path, so that no
// text from outside becomes part of a path.
std::filesystem::path GameIndexCachePath(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& gameFile);

// Writes the index of gameFile, made when the file had `stamp`, to
// cacheFile, replacing it whole (never a part, even on a crash), creating
// the folder and removing the oldest kept indexes beyond KEPT_GAME_INDEXES.
// False when it cannot be written; nothing else changes then.
bool SaveGameIndex(const std::filesystem::path& cacheFile, const std::filesystem::path& gameFile,
                   const FileStamp& stamp, const GameIndex& index);

// The index kept in cacheFile for gameFile as it is now (`stamp`); nothing
// when there is none, when it was made for another path or another stamp
// (the file changed), or when the cache file is damaged in any way.
std::optional<GameIndex> LoadGameIndex(const std::filesystem::path& cacheFile, const std::filesystem::path& gameFile,
                                       const FileStamp& stamp);

} // namespace tarn
