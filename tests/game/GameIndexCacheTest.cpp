#include "game/GameIndexCache.h"

#include "game/GameIndexer.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <set>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Games with accented names, a repeated player, a game with an unrecognized
// character in its movetext (damaged) and a last game cut before its result.
const std::string CACHED_GAMES_PGN = "[Event \"Café Open\"]\n[Site \"Zürich\"]\n[Date \"2024.03.??\"]\n[Round \"1\"]\n"
                                     "[White \"Émile Brûlé\"]\n[Black \"Søren Åberg\"]\n[Result \"1-0\"]\n"
                                     "[WhiteElo \"2310\"]\n[ECO \"B33\"]\n\n1. e4 c5 2. Nf3 Nc6 1-0\n\n"
                                     "[Event \"Café Open\"]\n[Site \"Zürich\"]\n[Round \"2\"]\n"
                                     "[White \"Søren Åberg\"]\n[Black \"Ana Núñez\"]\n[Result \"1/2-1/2\"]\n\n"
                                     "1. d4 \x01 d5 1/2-1/2\n\n"
                                     "[Event \"Café Open\"]\n[White \"Ana Núñez\"]\n[Black \"Émile Brûlé\"]\n\n"
                                     "1. c4 e5 2. Nc3\n";

// A game file on disk, its stamp and its index, with the cache's place for it.
struct CachedGameFile {
  explicit CachedGameFile(const fs::path& folder, const std::string& name = "games.pgn",
                          const std::string& text = CACHED_GAMES_PGN)
      : path(folder / name), cache(GameIndexCachePath(folder, path)) {
    test::writeFile(path, text);
    stamp = stampOf(path).value_or(FileStamp{});
    index = IndexGames(text);
  }

  fs::path path;
  fs::path cache;
  FileStamp stamp;
  GameIndex index;
};

void expectSameIndex(const GameIndex& loaded, const GameIndex& saved) {
  EXPECT_EQ(loaded.games(), saved.games());
  EXPECT_EQ(loaded.arena(), saved.arena());
  EXPECT_EQ(loaded.textEnds(), saved.textEnds());
  EXPECT_EQ(loaded.damageList(), saved.damageList());
}

std::vector<fs::path> cacheFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

TEST(GameIndexCacheTest, RoundTripGivesBackTheSameIndex) {
  test::TempFolder folder;
  const CachedGameFile full(folder.path());
  ASSERT_EQ(full.index.size(), 3u);
  ASSERT_EQ(full.index.damagedCount(), 2u); // the unrecognized character and the missing result
  ASSERT_EQ(full.index.cell(0, GameColumn::WHITE_PLAYER), "Émile Brûlé");
  const CachedGameFile empty(folder.path(), "empty.pgn", "");

  for (const CachedGameFile* file : {&full, &empty}) {
    SCOPED_TRACE(file->path.string());
    ASSERT_TRUE(SaveGameIndex(file->cache, file->path, file->stamp, file->index));
    const std::optional<GameIndex> loaded = LoadGameIndex(file->cache, file->path, file->stamp);
    ASSERT_TRUE(loaded.has_value());
    expectSameIndex(*loaded, file->index);
  }
  // Saving again replaces the file whole and leaves no temporary file beside it.
  ASSERT_TRUE(SaveGameIndex(full.cache, full.path, full.stamp, full.index));
  EXPECT_EQ(cacheFilesIn(full.cache.parent_path()).size(), 2u);
  EXPECT_TRUE(LoadGameIndex(full.cache, full.path, full.stamp).has_value());
}

TEST(GameIndexCacheTest, CachePathIsHexDigitsOfTheNormalAbsolutePath) {
  test::TempFolder folder;
  const fs::path program = folder / "program";
  const fs::path file = folder / "games.pgn";
  const fs::path cache = GameIndexCachePath(program, file);

  EXPECT_EQ(cache.parent_path(), program / GAME_INDEX_FOLDER);
  const std::string name = cache.filename().string();
  ASSERT_EQ(name.size(), 16 + std::string(".index").size());
  EXPECT_TRUE(name.ends_with(".index"));
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 16u) << name;

  // One file however it is named; another file elsewhere.
  EXPECT_EQ(GameIndexCachePath(program, folder / "sub" / ".." / "." / "games.pgn"), cache);
  EXPECT_EQ(GameIndexCachePath(program, file.lexically_relative(fs::current_path())), cache);
  EXPECT_NE(GameIndexCachePath(program, folder / "games2.pgn"), cache);
  EXPECT_NE(GameIndexCachePath(program, folder / "Games.pgn"), cache);
}

TEST(GameIndexCacheTest, RefusedForAnotherFileOrAChangedFile) {
  test::TempFolder folder;
  const CachedGameFile file(folder.path());
  ASSERT_TRUE(SaveGameIndex(file.cache, file.path, file.stamp, file.index));

  struct OtherFile {
    const char* name;
    std::function<void(fs::path&, FileStamp&)> change;
  };
  const std::vector<OtherFile> cases = {
      {"longer", [](fs::path&, FileStamp& stamp) { ++stamp.size; }},
      {"shorter", [](fs::path&, FileStamp& stamp) { --stamp.size; }},
      {"modified a nanosecond later", [](fs::path&, FileStamp& stamp) { ++stamp.modifiedNanoseconds; }},
      {"another device", [](fs::path&, FileStamp& stamp) { ++stamp.device; }},
      {"another inode (replaced)", [](fs::path&, FileStamp& stamp) { ++stamp.inode; }},
      {"another path", [](fs::path& path, FileStamp&) { path = path.parent_path() / "other.pgn"; }},
      {"a path that only starts the same", [](fs::path& path, FileStamp&) { path += "x"; }},
  };
  for (const OtherFile& other : cases) {
    SCOPED_TRACE(other.name);
    fs::path path = file.path;
    FileStamp stamp = file.stamp;
    other.change(path, stamp);
    EXPECT_FALSE(LoadGameIndex(file.cache, path, stamp).has_value());
  }
  EXPECT_FALSE(LoadGameIndex(folder / "missing.index", file.path, file.stamp).has_value());
  EXPECT_TRUE(LoadGameIndex(file.cache, file.path, file.stamp).has_value());
}

TEST(GameIndexCacheTest, DamagedCacheFileIsRefused) {
  test::TempFolder folder;
  const CachedGameFile file(folder.path());
  ASSERT_TRUE(SaveGameIndex(file.cache, file.path, file.stamp, file.index));
  const std::string saved = test::readFile(file.cache);
  const auto loads = [&](const std::string& bytes) {
    test::writeFile(file.cache, bytes);
    return LoadGameIndex(file.cache, file.path, file.stamp).has_value();
  };
  ASSERT_TRUE(loads(saved));

  // Cut anywhere, or with anything after its end.
  for (std::size_t length = 0; length < saved.size(); ++length)
    EXPECT_FALSE(loads(saved.substr(0, length))) << "cut to " << length << " of " << saved.size() << " bytes";
  EXPECT_FALSE(loads(saved + '\0'));

  // Every byte before the records (magic, version, record size, stamp, path
  // and counts) matters: a changed one is another format, another file or a
  // count that does not fit the bytes left. The high bytes of a count make
  // it need exabytes, which must be refused before anything is allocated.
  std::size_t records = file.index.size() * sizeof(IndexedGame) + file.index.textCount() * sizeof(std::uint32_t) +
                        file.index.arena().size();
  for (const auto& [game, message] : file.index.damageList()) records += 2 * sizeof(std::uint32_t) + message.size();
  ASSERT_LT(records, saved.size());
  const std::size_t header = saved.size() - records;
  for (std::size_t at = 0; at < header; ++at) {
    std::string changed = saved;
    changed[at] = char(changed[at] ^ 0xff);
    EXPECT_FALSE(loads(changed)) << "byte " << at << " of a header of " << header;
  }

  // A text id past the texts in a record: FromParts refuses what the layout accepts.
  std::string badId = saved;
  const TextId tooFar = TextId(file.index.textCount());
  std::memcpy(&badId[header + offsetof(IndexedGame, white)], &tooFar, sizeof(tooFar));
  EXPECT_FALSE(loads(badId));

  EXPECT_TRUE(loads(saved));
}

TEST(GameIndexCacheTest, FailedSaveLeavesNothingBehind) {
  test::TempFolder folder;
  const CachedGameFile file(folder.path());
  test::writeFile(folder / "blocker", "a file where a folder should be");
  fs::create_directories(folder / "taken" / "0123456789abcdef.index");

  const std::vector<fs::path> unwritable = {
      folder / "blocker" / GAME_INDEX_FOLDER / "0123456789abcdef.index", // the folder cannot be made
      folder / "taken" / "0123456789abcdef.index",                       // a folder stands in the file's place
  };
  for (const fs::path& cache : unwritable) {
    SCOPED_TRACE(cache.string());
    EXPECT_FALSE(SaveGameIndex(cache, file.path, file.stamp, file.index));
  }
  EXPECT_EQ(test::readFile(folder / "blocker"), "a file where a folder should be");
  EXPECT_EQ(cacheFilesIn(folder / "taken"), std::vector<fs::path>{folder / "taken" / "0123456789abcdef.index"});
}

TEST(GameIndexCacheTest, SavingPrunesTheOldestIndexesButNeverTheNewOne) {
  test::TempFolder folder;
  const fs::path program = folder / "program";
  const fs::path cacheFolder = program / GAME_INDEX_FOLDER;
  fs::create_directories(cacheFolder);
  test::writeFile(cacheFolder / "notes.txt", "not an index");
  const auto now = fs::file_time_type::clock::now();

  // Each index saved looks an hour older than the next, so the order is clear
  // whatever the clock's resolution.
  constexpr int SAVED = KEPT_GAME_INDEXES + 3;
  std::vector<fs::path> caches;
  for (int i = 0; i < SAVED; ++i) {
    const CachedGameFile file(folder.path(), "games" + std::to_string(i) + ".pgn");
    const fs::path cache = GameIndexCachePath(program, file.path);
    ASSERT_TRUE(SaveGameIndex(cache, file.path, file.stamp, file.index));
    fs::last_write_time(cache, now - std::chrono::hours(SAVED - i));
    caches.push_back(cache);
  }
  std::set<fs::path> expected(caches.end() - KEPT_GAME_INDEXES, caches.end());
  expected.insert(cacheFolder / "notes.txt");
  const std::vector<fs::path> kept = cacheFilesIn(cacheFolder);
  EXPECT_EQ(std::set<fs::path>(kept.begin(), kept.end()), expected);

  // The one just written stays even when every other one looks newer.
  for (const fs::path& cache : caches)
    if (fs::exists(cache)) fs::last_write_time(cache, now + std::chrono::hours(1));
  const CachedGameFile newest(folder.path(), "newest.pgn");
  const fs::path newestCache = GameIndexCachePath(program, newest.path);
  ASSERT_TRUE(SaveGameIndex(newestCache, newest.path, newest.stamp, newest.index));
  EXPECT_TRUE(LoadGameIndex(newestCache, newest.path, newest.stamp).has_value());
  EXPECT_EQ(cacheFilesIn(cacheFolder).size(), std::size_t(KEPT_GAME_INDEXES) + 1); // and notes.txt
}

} // namespace
} // namespace tarn
