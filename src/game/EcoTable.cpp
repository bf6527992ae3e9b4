/*
 * Names a game's opening by looking up its position keys in a hash table of known lines. Each
 * built-in line is replayed once from its moves to get the key of its final position, and the
 * resulting rows fill an EcoTable. The table chains entries through slot indexes: bucketHead gives
 * a bucket's first slot and nextInBucket the following one, with NONE as the end. Classify then
 * walks the game's keys and lets later matches override earlier ones.
 */
#include "game/EcoTable.h"

#include "board/EngineMoveText.h"
#include "board/MakeMove.h"
#include "board/Position.h"

#include <cassert>
#include <cstring>
#include <string_view>

namespace tarn {

namespace {

// Generated from the row list, the opening data and the hand-picked lines by
// tools/eco_rows.py.
constexpr EcoLine ECO_LINES[] = {
#include "game/EcoRows.inc"
};

} // namespace

std::span<const EcoLine> EcoLines() { return ECO_LINES; }

// `key` is written on success and left alone when a move cannot be read.
bool EcoLineKey(const EcoLine& line, Key& key) {
  Position position;
  std::string_view moves = line.engineMoves;
  while (!moves.empty()) {
    const std::size_t end = moves.find(' ');
    const std::string_view text = moves.substr(0, end);
    moves = end == std::string_view::npos ? std::string_view() : moves.substr(end + 1);
    // Two blanks in a row, or one at the end, give an empty piece, which is not a move.
    if (text.empty()) continue;
    const Move move = ParseEngineMove(position, text);
    if (move.isNull()) return false;
    MakeMove(position, move);
  }
  key = position.key;
  return true;
}

// Built on the first call and kept until the program ends. The rows' names point at the text of
// ECO_LINES and are not copied.
const std::vector<EcoRow>& BuiltInEcoRows() {
  static const std::vector<EcoRow> rows = [] {
    std::vector<EcoRow> built;
    built.reserve(EcoLines().size());
    for (const EcoLine& line : EcoLines()) {
      EcoRow row{};
      std::strncpy(row.code, line.code, 3);
      row.name = line.name;
      // The lines are checked when they are generated and by the tests; a
      // line that does not replay is left out rather than given a wrong key.
      const bool replayed = EcoLineKey(line, row.key);
      assert(replayed);
      // The test stays beside the assert because NDEBUG builds drop the assert.
      if (replayed) built.push_back(row);
    }
    return built;
  }();
  return rows;
}

EcoTable::EcoTable() : EcoTable(BuiltInEcoRows()) {}

EcoTable::EcoTable(std::span<const EcoRow> rows) {
  // Both arrays must hold NONE before the first insert, which links onto whatever the bucket head
  // says.
  bucketHead.fill(NONE);
  nextInBucket.fill(NONE);
  insertRows(rows);
}

// The result of insert is ignored: of equal rows the first stays, and rows beyond CAPACITY are
// left out.
void EcoTable::insertRows(std::span<const EcoRow> rows) {
  for (const EcoRow& row : rows) {
    EcoEntry entry;
    entry.key = row.key;
    // An empty name becomes null, so Classify has one case to test for.
    entry.name = row.name != nullptr && row.name[0] != '\0' ? row.name : nullptr;
    std::memcpy(entry.code, row.code, sizeof entry.code);
    insert(entry, true);
  }
}

bool EcoTable::insert(const EcoEntry& entry, bool checkDuplicates) {
  if (itemCount >= CAPACITY) return false;
  // lookup picks its bucket from the bare key, so hash() must lead to the same bucket or the entry
  // is never found.
  const std::uint32_t bucket = bucketOf(entry.hash());
  if (checkDuplicates)
    for (std::int16_t at = bucketHead[bucket]; at != NONE; at = nextInBucket[at])
      if (entries[at].equals(entry)) return false;
  const auto slot = std::int16_t(itemCount++);
  entries[slot] = entry;
  // The new slot takes over the old head as its successor before it becomes the head; swapped, the
  // chain would be lost.
  nextInBucket[slot] = bucketHead[bucket];
  bucketHead[bucket] = slot;
  return true;
}

const EcoEntry* EcoTable::lookup(Key key) const {
  for (std::int16_t at = bucketHead[bucketOf(key)]; at != NONE; at = nextInBucket[at])
    if (entries[at].key == key) return &entries[at];
  return nullptr;
}

EcoClassification Classify(const EcoTable& table, std::span<const Key> gameKeys) {
  EcoClassification result;
  for (const Key key : gameKeys) {
    const EcoEntry* entry = table.lookup(key);
    if (entry == nullptr) continue;
    result.code.assign(entry->code, sizeof entry->code);
    // An unnamed entry changes the code but keeps the name found earlier. Keys must therefore come
    // in game order; positions not in the table change nothing.
    if (entry->name != nullptr) result.name = entry->name;
  }
  return result;
}

} // namespace tarn
