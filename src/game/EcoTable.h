#pragma once

// Opening names: a fixed table of known positions, each with its ECO code
// ("B20") and opening name ("Sicilian Defense"). The game is named by the
// last of its positions found in the table; a row without a name sets the
// code and keeps the name met before it.

#include "board/Types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarn {

// A row of the built-in table as written in the source: ECO code, opening
// name ("" for none), and the moves from the start position that reach the
// row's position, in SAN for people ("1.e4 c5 2.Nf3") and in engine form for
// the program ("e2e4 c7c5 g1f3"). The strings are static.
struct EcoLine {
  const char* code;
  const char* name;
  const char* san;
  const char* engineMoves;
};

// The 693 built-in lines, in table order.
std::span<const EcoLine> EcoLines();

// One row of the table: its code (three characters and a terminating zero),
// the key of its position, and its name ("" for none; static text).
struct EcoRow {
  char code[4];
  Key key;
  const char* name;
};

// Plays the engine moves of a line from the start position. Returns false,
// leaving `key` unspecified, when a move is malformed or illegal.
bool EcoLineKey(const EcoLine& line, Key& key);
// The built-in rows with the keys of our Zobrist numbers, in table order;
// computed on first use (the call is thread-safe) and kept for the process.
// The board tables must have been built.
const std::vector<EcoRow>& BuiltInEcoRows();

// An entry of the table: the key, the name (null for a row without one) and
// the code. Entries compare by key.
struct EcoEntry {
  Key key = 0;
  const char* name = nullptr;
  char code[3] = {};

  bool equals(const EcoEntry& other) const { return key == other.key; }
  std::uint64_t hash() const { return key; }
};

// A chained hash table of EcoEntry items with a fixed bucket count and a
// fixed capacity; entries live in the table itself, so it allocates nothing
// after construction. Built once, then only read (reads may come from any
// thread).
class EcoTable {
public:
  static constexpr std::uint32_t BUCKETS = 61;
  static constexpr std::uint32_t CAPACITY = 1000;

  // The table of the built-in rows (see BuiltInEcoRows).
  EcoTable();
  // A table of the given rows, inserted in order; of two rows with one key the
  // earlier stays and the later is dropped.
  explicit EcoTable(std::span<const EcoRow> rows);

  // Adds an entry at the head of its bucket. Fails (false) when the table is
  // full, or with `checkDuplicates` when an entry with the same key is stored.
  bool insert(const EcoEntry& entry, bool checkDuplicates);
  // The stored entry with the key, or null.
  const EcoEntry* lookup(Key key) const;
  std::uint32_t count() const { return itemCount; }

private:
  static constexpr std::int16_t NONE = -1;
  static std::uint32_t bucketOf(Key key) { return std::uint32_t(key) % BUCKETS; }

  void insertRows(std::span<const EcoRow> rows);

  std::array<EcoEntry, CAPACITY> entries;
  std::array<std::int16_t, CAPACITY> nextInBucket; // index of the next entry of the bucket, or NONE
  std::array<std::int16_t, BUCKETS> bucketHead;    // first entry of each bucket, or NONE
  std::uint32_t itemCount = 0;
};

// The code and name of a game, both empty when none of its positions is known.
struct EcoClassification {
  std::string code;
  std::string name;

  bool operator==(const EcoClassification&) const = default;
};

// Names the game whose positions after each move have the given keys, in game
// order (the start position is not among them): the code of the last known
// position and the last non-empty name met.
EcoClassification Classify(const EcoTable& table, std::span<const Key> gameKeys);

} // namespace tarn
