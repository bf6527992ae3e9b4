#pragma once

// A chained hash table of keyed items with a fixed bucket count and a fixed
// capacity, and the transposition-table entry stored in one.
//
// The table owns its buckets, not its items: items live in a BlockPool (or
// wherever their creator put them). A bucket is an ordered list of items,
// created on first use; `lookup` walks it from the head. The list is kept as
// a chain of blocks of ten slots, each slot holding the item and a copy of
// its key, so a walk compares keys without touching the items and the whole
// chain storage is made with the table (nothing is allocated per insert).
// An item must not change its key while it is stored.

#include "board/Position.h"
#include "engine/BlockPool.h"

#include <cstdint>
#include <memory>

namespace tarn {

class HashItem {
public:
  virtual ~HashItem() = default;
  // True when both items have the same key.
  virtual bool equals(const HashItem& other) const = 0;
  // The item's 64-bit key; equal items have equal keys.
  virtual std::uint64_t hash() const = 0;
};

// Bound kinds of a transposition entry (flags bits 0-2).
enum BoundKind : std::uint8_t { BOUND_EXACT = 1, BOUND_UPPER = 2, BOUND_LOWER = 3 };

// One transposition-table entry: what a search learned about a position.
class TTEntry final : public HashItem {
public:
  // Flag bits besides the bound kind.
  static constexpr std::uint8_t BOUND_MASK = 0x07;
  static constexpr std::uint8_t NO_IID = 0x10;       // internal iterative deepening found no move here
  static constexpr std::uint8_t IN_CHECK = 0x40;     // the side to move was in check
  static constexpr std::uint8_t SINGLE_REPLY = 0x80; // exactly one move was generated

  std::int16_t depth = 0; // in twelfths of a ply
  std::uint8_t age = 0;   // search generation 0, 1 or 2
  std::uint8_t flags = 0;
  std::uint64_t key = 0;
  // Bits 0-2 Black's castleState, 3-5 White's, 6-7 the repetition count,
  // 8-13 the en-passant state of the side to move (opponent's doubleStepSquare
  // mod 64, so none gives 63), bit 15 set when Black is to move.
  std::uint16_t key_extension = 0;
  std::int16_t score = 0; // mate scores relative to the node
  std::uint32_t move_from = NO_SQUARE;
  std::uint32_t move_to = NO_SQUARE;
  std::uint32_t move_promotion = NO_PIECE_TYPE;

  bool equals(const HashItem& other) const override {
    const auto& entry = static_cast<const TTEntry&>(other);
    return key == entry.key && key_extension == entry.key_extension;
  }
  std::uint64_t hash() const override { return key; }
  int boundKind() const { return flags & BOUND_MASK; }

  // The part of the identity the position key leaves out.
  static std::uint16_t KeyExtension(const Position& position, int repetitions) {
    return std::uint16_t(position.castleState[BLACK] | position.castleState[WHITE] << 3 | repetitions << 6 |
                         (position.doubleStepSquare[opponent(position.sideToMove)] & 63) << 8 |
                         (position.sideToMove == BLACK ? 0x8000 : 0));
  }
};

// Results of HashTable::insertEntry.
enum InsertResult : int { INSERTED = 0, REPLACED = 1, INSERT_FAILED = 2 };

class HashTable {
public:
  // `entryPool` supplies the entries insertEntry creates (the transposition
  // table's pool); tables that only use insert may pass null.
  HashTable(std::uint32_t my_size, std::uint32_t capacity, BlockPool* entryPool = nullptr);
  ~HashTable();
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;

  // The stored item equal to the probe (the first one from the bucket's head), or null.
  HashItem* lookup(const HashItem& probe) const;
  // Adds an item the caller owns. False when the table is full, or with
  // checkDuplicates when an equal item is stored. The item goes to its bucket's head.
  bool insert(HashItem* item, bool checkDuplicates);
  // The transposition insert, for an entry the caller looked up and did not
  // find: a new entry at its bucket's tail while there is room, else one of
  // at most four entries from the bucket's cursor on is overwritten (one of
  // another generation, or the shallowest one shallower than the new entry).
  InsertResult insertEntry(const TTEntry& entry);
  // Forgets every item (without touching them); the buckets become empty.
  void clear();
  // Per mille of the capacity held by transposition entries (the items must
  // be TTEntry) of generation `age`, estimated from the first buckets, which
  // have room for about a thousand entries.
  int permilleOfAge(std::uint8_t age) const;

  std::uint32_t size() const { return my_size; }
  std::uint32_t itemCapacity() const { return capacity; }
  std::uint32_t itemCount() const { return count; }

private:
  static constexpr int SLOTS = 10;
  struct NodeBlock {
    NodeBlock* prev;
    NodeBlock* next;
    int begin, end; // used slots [begin, end)
    std::uint64_t keys[SLOTS];
    HashItem* items[SLOTS];
  };
  struct Bucket {
    NodeBlock* head = nullptr; // null: the bucket does not exist yet
    NodeBlock* tail = nullptr;
    NodeBlock* cursorBlock = nullptr; // the replacing insert's resume point; null = none
    int cursorSlot = 0;
  };

  std::uint32_t bucketIndex(std::uint64_t key, int line) const;
  NodeBlock* newBlock(int firstSlot);
  void appendAtTail(Bucket& bucket, HashItem* item, std::uint64_t key);
  void insertAtHead(Bucket& bucket, HashItem* item, std::uint64_t key);

  std::uint32_t my_size;
  std::uint32_t capacity;
  std::unique_ptr<Bucket[]> buckets;
  std::uint32_t count = 0;
  // Chain storage, made once: at most two partly used blocks per bucket plus full ones.
  std::size_t blockCount;
  std::unique_ptr<NodeBlock[]> blocks;
  std::size_t blocksUsed = 0;
  BlockPool* entryPool;
};

// Shows "Assertion failed: CONDITION at FILE line LINE" captioned "Bug!"
// through the current message sink, then ends the program.
[[noreturn]] void ReportAssertionFailure(const char* condition, const char* file, int line);

} // namespace tarn
