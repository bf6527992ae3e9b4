/*
 * Stores pointers to items in per-bucket chains of slot blocks, with bucket and block storage made
 * up front. A key's low 32 bits pick the bucket, and lookup walks it from the head, comparing key
 * copies before asking the items. Two ways in share the count, the capacity and the block supply:
 * insert prepends caller-owned items, while insertEntry appends copies built in entryPool and,
 * once the table is full, overwrites a stored one. clear must reset buckets, block supply and
 * count together, because old chains point into blocks that will be handed out again.
 */
#include "engine/Hash.h"

#include "platform/MessageSink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace tarn {

namespace {
// The places the bucket check reports, one per operation.
constexpr int LOOKUP_CHECK_LINE = 31;
constexpr int INSERT_CHECK_LINE = 53;
constexpr int INSERT_ENTRY_CHECK_LINE = 83;
// Items examined by one replacing insert.
constexpr int REPLACEMENT_SCAN = 4;
// permilleOfAge looks at the buckets with room for about this many entries.
constexpr std::uint64_t AGE_SAMPLE = 1000;
constexpr std::uint64_t PER_MILLE = 1000;
} // namespace

// snprintf cuts the text at 511 characters, so a long condition still fits the buffer.
void ReportAssertionFailure(const char* condition, const char* file, int line) {
  char text[512];
  std::snprintf(text, sizeof text, "Assertion failed: %s at %s line %d", condition, file, line);
  CurrentMessageSink().show(text, "Bug!", MessageButtons::Ok, MessageIcon::Error);
  std::abort();
}

// blockCount is declared before blocks, so it is already set when the array is sized from it. For
// 100 items in 8 buckets it is 10 + 16 + 1 = 27.
HashTable::HashTable(std::uint32_t my_size, std::uint32_t capacity, BlockPool* entryPool)
    : my_size(my_size), capacity(capacity), buckets(new Bucket[my_size]),
      blockCount(std::size_t(capacity) / SLOTS + 2 * std::size_t(my_size) + 1), blocks(new NodeBlock[blockCount]),
      entryPool(entryPool) {}

HashTable::~HashTable() = default;

// Key 0x100000007 with 5 buckets keeps its low half, 7, and gives bucket 2. With no buckets probe
// is 0, the check fails and the program ends instead of dividing by zero.
std::uint32_t HashTable::bucketIndex(std::uint64_t key, int line) const {
  const std::uint32_t probe = my_size ? std::uint32_t(key) % my_size : 0;
  if (!(probe < my_size)) ReportAssertionFailure("probe < my_size", "Hash", line);
  return probe;
}

HashTable::NodeBlock* HashTable::newBlock(int firstSlot) {
  // Cannot run out: see blockCount.
  NodeBlock* block = &blocks[blocksUsed++];
  // The array starts uninitialised and clear leaves old contents behind, so links and range must
  // be set here. firstSlot 0 leaves room for appending, SLOTS for prepending.
  block->prev = block->next = nullptr;
  block->begin = block->end = firstSlot;
  return block;
}

void HashTable::appendAtTail(Bucket& bucket, HashItem* item, std::uint64_t key) {
  if (!bucket.head)
    bucket.head = bucket.tail = newBlock(0);
  else if (bucket.tail->end == SLOTS) {
    NodeBlock* block = newBlock(0);
    block->prev = bucket.tail;
    bucket.tail->next = block;
    bucket.tail = block;
  }
  NodeBlock* tail = bucket.tail;
  tail->keys[tail->end] = key;
  tail->items[tail->end] = item;
  ++tail->end;
}

void HashTable::insertAtHead(Bucket& bucket, HashItem* item, std::uint64_t key) {
  if (!bucket.head)
    bucket.head = bucket.tail = newBlock(SLOTS);
  else if (bucket.head->begin == 0) {
    NodeBlock* block = newBlock(SLOTS);
    block->next = bucket.head;
    bucket.head->prev = block;
    bucket.head = block;
  }
  NodeBlock* head = bucket.head;
  --head->begin;
  head->keys[head->begin] = key;
  head->items[head->begin] = item;
}

HashItem* HashTable::lookup(const HashItem& probe) const {
  const std::uint64_t key = probe.hash();
  const Bucket& bucket = buckets[bucketIndex(key, LOOKUP_CHECK_LINE)];
  for (const NodeBlock* block = bucket.head; block; block = block->next)
    for (int slot = block->begin; slot < block->end; ++slot)
      if (block->keys[slot] == key && block->items[slot]->equals(probe)) return block->items[slot];
  return nullptr;
}

bool HashTable::insert(HashItem* item, bool checkDuplicates) {
  // Tested before the duplicate scan, so a full table refuses new and duplicate items alike.
  if (count >= capacity) return false;
  const std::uint64_t key = item->hash();
  Bucket& bucket = buckets[bucketIndex(key, INSERT_CHECK_LINE)];
  if (bucket.head && checkDuplicates) {
    for (const NodeBlock* block = bucket.head; block; block = block->next)
      for (int slot = block->begin; slot < block->end; ++slot)
        if (block->keys[slot] == key && block->items[slot]->equals(*item)) return false;
  }
  // If an equal item is already stored and was not checked for, this one hides it, since lookup
  // starts at the head.
  insertAtHead(bucket, item, key);
  ++count;
  return true;
}

InsertResult HashTable::insertEntry(const TTEntry& entry) {
  Bucket& bucket = buckets[bucketIndex(entry.key, INSERT_ENTRY_CHECK_LINE)];
  if (count < capacity) {
    void* memory = entryPool ? entryPool->allocate(sizeof(TTEntry)) : nullptr;
    // Nothing has been changed yet, so a failed allocation leaves the table as it was.
    if (!memory) return INSERT_FAILED;
    appendAtTail(bucket, new (memory) TTEntry(entry), entry.key);
    ++count;
    return INSERTED;
  }
  if (!bucket.head) return INSERT_FAILED;

  // The table is full: look at no more than four entries from the cursor on.
  NodeBlock* block = bucket.cursorBlock ? bucket.cursorBlock : bucket.head;
  int slot = bucket.cursorBlock ? bucket.cursorSlot : block->begin;
  NodeBlock* victimBlock = nullptr;
  int victimSlot = 0;
  int victimDepth = entry.depth;
  for (int examined = 0; block && examined < REPLACEMENT_SCAN; ++examined) {
    auto* item = static_cast<TTEntry*>(block->items[slot]);
    const bool otherGeneration = item->age != entry.age;
    // For a new depth of 24 and same-generation depths 36, 18, 12 and 30, the third is chosen. An
    // item of another generation wins at once, whatever its depth, and ends the scan.
    if (otherGeneration || item->depth < victimDepth) {
      victimBlock = block;
      victimSlot = slot;
      victimDepth = item->depth;
    }
    if (++slot == block->end) {
      block = block->next;
      if (block) slot = block->begin;
    }
    if (otherGeneration) break;
  }
  // The next replacement resumes after the last item examined; a null block makes it start again
  // at the head.
  bucket.cursorBlock = block;
  bucket.cursorSlot = slot;
  if (!victimBlock) return INSERT_FAILED;
  *static_cast<TTEntry*>(victimBlock->items[victimSlot]) = entry;
  // The key copy must change with the entry, or lookup would miss it.
  victimBlock->keys[victimSlot] = entry.key;
  return REPLACED;
}

// With capacity 10000 and 1000 buckets, perBucket is 10 and 100 buckets with room for 1000 entries
// are sampled, so 250 matches give 250.
int HashTable::permilleOfAge(std::uint8_t age) const {
  if (my_size == 0 || capacity == 0) return 0;
  // Keys spread evenly over the buckets, so the first ones stand for the table.
  const std::uint64_t perBucket = std::max<std::uint64_t>(capacity / my_size, 1);
  const auto sampled = std::uint32_t(std::min<std::uint64_t>(my_size, (AGE_SAMPLE + perBucket - 1) / perBucket));
  std::uint64_t found = 0;
  for (std::uint32_t i = 0; i < sampled; ++i)
    for (const NodeBlock* block = buckets[i].head; block; block = block->next)
      for (int slot = block->begin; slot < block->end; ++slot)
        if (static_cast<const TTEntry*>(block->items[slot])->age == age) ++found;
  const std::uint64_t sampledRoom = std::max<std::uint64_t>(std::uint64_t(capacity) * sampled / my_size, 1);
  // One bucket's chain may hold more than its share.
  return int(std::min(found * PER_MILLE / sampledRoom, PER_MILLE));
}

void HashTable::clear() {
  for (std::uint32_t i = 0; i < my_size; ++i) buckets[i] = Bucket{};
  blocksUsed = 0;
  count = 0;
}

} // namespace tarn
