#include "game/GameIndexCache.h"

#include "platform/AtomicFileWriter.h"
#include "platform/FilePaths.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarn {

namespace fs = std::filesystem;

// The cache file, in the machine's own byte order (it never leaves the
// machine):
//   magic, version, sizeof(IndexedGame)                 16 + 4 + 4 bytes
//   the game file's stamp: size, modified, device, inode  4 x 8 bytes
//   the game file's absolute path: length, bytes          8 + n bytes
//   counts: games, text ends, arena bytes, damage entries 4 x 8 bytes
//   the IndexedGame records as they are in memory
//   the text ends (4 bytes each), the arena's bytes
//   each damage entry: game, message length, message     4 + 4 + n bytes
// Nothing may follow. A file of another format version, of another layout of
// IndexedGame, or of a machine of the other byte order (its version reads as
// another number) is refused.

namespace {

constexpr std::string_view CACHE_MAGIC = "TARN GAME INDEX\n";
// Raised whenever the layout above changes.
constexpr std::uint32_t CACHE_FORMAT_VERSION = 1;
constexpr std::string_view CACHE_EXTENSION = ".index";

constexpr std::uint64_t FNV_OFFSET_BASIS = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;
constexpr int HASH_HEX_DIGITS = 16;
constexpr int BITS_PER_HEX_DIGIT = 4;

// Damage entries are small; they are gathered into writes of about this size.
constexpr std::size_t DAMAGE_WRITE_CHUNK = std::size_t(1) << 16;
// The least a damage entry takes: its game and its message's length.
constexpr std::uint64_t DAMAGE_ENTRY_MIN_BYTES = 2 * sizeof(std::uint32_t);

// The records are stored as raw bytes, which is only sound for plain data.
static_assert(std::is_trivially_copyable_v<IndexedGame>);

// The game file as the cache knows it: one path however the file was named.
std::string normalPathOf(const fs::path& gameFile) {
  std::error_code error;
  fs::path absolute = fs::absolute(gameFile, error);
  if (error) absolute = gameFile;
  return absolute.lexically_normal().string();
}

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = FNV_OFFSET_BASIS;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= FNV_PRIME;
  }
  return hash;
}

std::string hexDigits(std::uint64_t value) {
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string text(HASH_HEX_DIGITS, '0');
  for (int i = HASH_HEX_DIGITS - 1; i >= 0; --i, value >>= BITS_PER_HEX_DIGIT)
    text[std::size_t(i)] = DIGITS[value & 0xf];
  return text;
}

template <typename T> void appendRaw(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

template <typename T> std::string_view bytesOf(const std::vector<T>& items) {
  return {reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T)};
}

// Reads a cache file piece by piece, never asking for more than the file
// has left, so that a damaged length is caught before anything is allocated.
class CacheReader {
public:
  explicit CacheReader(const fs::path& path) : in_(path, std::ios::binary) {
    if (!in_) return;
    in_.seekg(0, std::ios::end);
    const std::streamoff size = in_.tellg();
    in_.seekg(0, std::ios::beg);
    if (size < 0 || !in_) return;
    left_ = std::uint64_t(size);
    open_ = true;
  }

  bool open() const { return open_; }
  bool atEnd() const { return left_ == 0; }

  // Whether `count` items of `itemBytes` each fit in what is left.
  bool holds(std::uint64_t count, std::uint64_t itemBytes) const { return count <= left_ / itemBytes; }

  bool read(void* into, std::uint64_t bytes) {
    if (bytes > left_) return false;
    if (bytes == 0) return true;
    in_.read(static_cast<char*>(into), std::streamsize(bytes));
    // The file may have changed under us since its size was taken.
    if (std::uint64_t(in_.gcount()) != bytes) return false;
    left_ -= bytes;
    return true;
  }

  template <typename T> bool read(T& value) { return read(&value, sizeof(value)); }

  template <typename T> bool readArray(std::vector<T>& items, std::uint64_t count) {
    if (!holds(count, sizeof(T))) return false;
    items.resize(std::size_t(count));
    return read(items.data(), count * sizeof(T));
  }

  bool readText(std::string& text, std::uint64_t length) {
    if (!holds(length, 1)) return false;
    text.resize(std::size_t(length));
    return read(text.data(), length);
  }

private:
  std::ifstream in_;
  std::uint64_t left_ = 0;
  bool open_ = false;
};

std::string headerOf(const std::string& gamePath, const FileStamp& stamp, const GameIndex& index) {
  std::string header(CACHE_MAGIC);
  appendRaw(header, CACHE_FORMAT_VERSION);
  appendRaw(header, std::uint32_t(sizeof(IndexedGame)));
  appendRaw(header, std::uint64_t(stamp.size));
  appendRaw(header, std::int64_t(stamp.modifiedNanoseconds));
  appendRaw(header, std::uint64_t(stamp.device));
  appendRaw(header, std::uint64_t(stamp.inode));
  appendRaw(header, std::uint64_t(gamePath.size()));
  header += gamePath;
  appendRaw(header, std::uint64_t(index.games().size()));
  appendRaw(header, std::uint64_t(index.textEnds().size()));
  appendRaw(header, std::uint64_t(index.arena().size()));
  appendRaw(header, std::uint64_t(index.damageList().size()));
  return header;
}

bool writeDamage(AtomicFileWriter& writer, const std::vector<std::pair<std::uint32_t, std::string>>& damage) {
  std::string pending;
  for (const auto& [game, message] : damage) {
    appendRaw(pending, game);
    appendRaw(pending, std::uint32_t(message.size()));
    pending += message;
    if (pending.size() >= DAMAGE_WRITE_CHUNK) {
      if (!writer.write(pending)) return false;
      pending.clear();
    }
  }
  return writer.write(pending);
}

bool isCacheFile(const fs::directory_entry& entry) {
  std::error_code error;
  const std::string name = entry.path().filename().string();
  return name.size() > CACHE_EXTENSION.size() && name.ends_with(CACHE_EXTENSION) && entry.is_regular_file(error);
}

// Removes the oldest cache files of the folder beyond KEPT_GAME_INDEXES,
// sparing `kept`. A file that cannot be removed or dated is left alone:
// pruning only saves room, so it never fails a save.
void pruneCacheFolder(const fs::path& folder, const fs::path& kept) {
  std::vector<std::pair<fs::file_time_type, fs::path>> others;
  std::size_t total = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!isCacheFile(*it)) continue;
    ++total;
    if (it->path().filename() == kept.filename()) continue;
    std::error_code timeError;
    const fs::file_time_type modified = it->last_write_time(timeError);
    if (!timeError) others.emplace_back(modified, it->path());
  }
  if (total <= std::size_t(KEPT_GAME_INDEXES)) return;
  std::sort(others.begin(), others.end());
  std::size_t excess = total - std::size_t(KEPT_GAME_INDEXES);
  for (std::size_t i = 0; i < others.size() && excess > 0; ++i) {
    std::error_code removeError;
    if (fs::remove(others[i].second, removeError)) --excess;
  }
}

} // namespace

fs::path GameIndexCachePath(const fs::path& programFolder, const fs::path& gameFile) {
  std::string name = hexDigits(fnv1a(normalPathOf(gameFile)));
  name += CACHE_EXTENSION;
  return programFile(programFile(programFolder, GAME_INDEX_FOLDER), name);
}

bool SaveGameIndex(const fs::path& cacheFile, const fs::path& gameFile, const FileStamp& stamp,
                   const GameIndex& index) {
  const fs::path folder = cacheFile.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return false;
  }
  {
    // The records and texts go out straight from the index, never copied.
    AtomicFileWriter writer(cacheFile);
    if (!writer.write(headerOf(normalPathOf(gameFile), stamp, index)) || !writer.write(bytesOf(index.games())) ||
        !writer.write(bytesOf(index.textEnds())) || !writer.write(index.arena()) ||
        !writeDamage(writer, index.damageList()) || !writer.commit())
      return false;
  }
  pruneCacheFolder(folder.empty() ? fs::path(".") : folder, cacheFile);
  return true;
}

std::optional<GameIndex> LoadGameIndex(const fs::path& cacheFile, const fs::path& gameFile, const FileStamp& stamp) {
  CacheReader reader(cacheFile);
  if (!reader.open()) return std::nullopt;

  std::string magic;
  std::uint32_t version = 0;
  std::uint32_t recordSize = 0;
  if (!reader.readText(magic, CACHE_MAGIC.size()) || magic != CACHE_MAGIC || !reader.read(version) ||
      version != CACHE_FORMAT_VERSION || !reader.read(recordSize) || recordSize != sizeof(IndexedGame))
    return std::nullopt;

  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  if (!reader.read(size) || !reader.read(modified) || !reader.read(device) || !reader.read(inode)) return std::nullopt;
  if (size != stamp.size || modified != stamp.modifiedNanoseconds || device != stamp.device || inode != stamp.inode)
    return std::nullopt;

  std::uint64_t pathLength = 0;
  std::string path;
  if (!reader.read(pathLength) || !reader.readText(path, pathLength) || path != normalPathOf(gameFile))
    return std::nullopt;

  std::uint64_t gameCount = 0;
  std::uint64_t textEndCount = 0;
  std::uint64_t arenaSize = 0;
  std::uint64_t damageCount = 0;
  if (!reader.read(gameCount) || !reader.read(textEndCount) || !reader.read(arenaSize) || !reader.read(damageCount))
    return std::nullopt;

  std::vector<IndexedGame> games;
  std::vector<std::uint32_t> textEnds;
  std::string arena;
  if (!reader.readArray(games, gameCount) || !reader.readArray(textEnds, textEndCount) ||
      !reader.readText(arena, arenaSize) || !reader.holds(damageCount, DAMAGE_ENTRY_MIN_BYTES))
    return std::nullopt;

  // Grown entry by entry: a damaged count must not reserve more than the file holds.
  std::vector<std::pair<std::uint32_t, std::string>> damage;
  for (std::uint64_t i = 0; i < damageCount; ++i) {
    std::uint32_t game = 0;
    std::uint32_t length = 0;
    std::string message;
    if (!reader.read(game) || !reader.read(length) || !reader.readText(message, length)) return std::nullopt;
    damage.emplace_back(game, std::move(message));
  }
  if (!reader.atEnd()) return std::nullopt;

  return GameIndex::FromParts(std::move(games), std::move(arena), std::move(textEnds), std::move(damage));
}

} // namespace tarn
