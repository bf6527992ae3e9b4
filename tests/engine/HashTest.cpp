// The keyed table, its transposition insert and the block pool.

#include "engine/Hash.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tarn {
namespace {

struct KeyedItem final : HashItem {
  KeyedItem(std::uint64_t key, int tag) : key(key), tag(tag) {}
  bool equals(const HashItem& other) const override { return key == static_cast<const KeyedItem&>(other).key; }
  std::uint64_t hash() const override { return key; }
  std::uint64_t key;
  int tag;
};

TEST(HashTable, InsertFailsWhenFullAndLeavesTheBucketsAlone) {
  HashTable table(7, 2);
  KeyedItem a(1, 0), b(8, 0), c(15, 0);
  EXPECT_TRUE(table.insert(&a, false));
  EXPECT_TRUE(table.insert(&b, false));
  EXPECT_FALSE(table.insert(&c, false));
  EXPECT_EQ(table.itemCount(), 2u);
  EXPECT_EQ(table.lookup(c), nullptr);
  EXPECT_EQ(table.lookup(KeyedItem(8, 0)), &b);
}

TEST(HashTable, DuplicatesAreRefusedOnRequestAndOtherwiseTheNewestWins) {
  HashTable table(7, 10);
  KeyedItem first(42, 1), second(42, 2), third(42, 3);
  EXPECT_TRUE(table.insert(&first, true));
  EXPECT_FALSE(table.insert(&second, true));
  EXPECT_EQ(table.itemCount(), 1u);
  EXPECT_TRUE(table.insert(&third, false));
  EXPECT_EQ(table.itemCount(), 2u);
  EXPECT_EQ(static_cast<KeyedItem*>(table.lookup(KeyedItem(42, 0)))->tag, 3);
}

TEST(HashTable, ManyItemsInOneBucketKeepTheirOrderAndAreAllFound) {
  // 35 keys in one bucket span four slot blocks; head inserts and lookups agree.
  HashTable table(1, 100);
  std::vector<KeyedItem> items;
  for (int i = 0; i < 35; ++i) items.emplace_back(std::uint64_t(i) * 1000 + 7, i);
  for (auto& item : items) ASSERT_TRUE(table.insert(&item, true));
  for (auto& item : items) EXPECT_EQ(table.lookup(item), &item);
  EXPECT_EQ(table.lookup(KeyedItem(999999, 0)), nullptr);
  table.clear();
  EXPECT_EQ(table.itemCount(), 0u);
  EXPECT_EQ(table.lookup(items[3]), nullptr);
}

TTEntry makeEntry(std::uint64_t key, int depth, int age) {
  TTEntry entry;
  entry.key = key;
  entry.depth = std::int16_t(depth);
  entry.age = std::uint8_t(age);
  entry.flags = BOUND_EXACT;
  return entry;
}

// A one-bucket table filled with entries of the given depths, all of generation 0.
struct FullTable {
  explicit FullTable(const std::vector<int>& depths) : table(1, std::uint32_t(depths.size()), &pool) {
    for (std::size_t i = 0; i < depths.size(); ++i)
      EXPECT_EQ(table.insertEntry(makeEntry(100 + i, depths[i], 0)), INSERTED);
  }
  bool holds(std::uint64_t key) const { return table.lookup(makeEntry(key, 0, 0)) != nullptr; }
  BlockPool pool;
  HashTable table;
};

TEST(HashTable, ReplacingInsertScansFourEntriesFromTheCursor) {
  FullTable full({12, 12, 12, 12, 24, 20, 10, 24});
  // The first four are as deep as the new entry: nothing replaced, the cursor moves on by four.
  EXPECT_EQ(full.table.insertEntry(makeEntry(900, 12, 0)), INSERT_FAILED);
  EXPECT_FALSE(full.holds(900));
  // The next scan sees entries 4..7 and takes the shallowest one below 30: depth 10.
  EXPECT_EQ(full.table.insertEntry(makeEntry(901, 30, 0)), REPLACED);
  EXPECT_TRUE(full.holds(901));
  EXPECT_FALSE(full.holds(106));
  for (std::uint64_t key : {100, 101, 102, 103, 104, 105, 107}) EXPECT_TRUE(full.holds(key)) << key;
  // That scan reached the end of the list, so the next one starts at the head again.
  EXPECT_EQ(full.table.insertEntry(makeEntry(902, 13, 0)), REPLACED);
  EXPECT_FALSE(full.holds(100));
  EXPECT_EQ(full.table.itemCount(), 8u);
}

TEST(HashTable, ReplacingInsertTakesAnOlderGenerationFirst) {
  FullTable full({6, 30, 40, 12});
  // Entry 1 (depth 30) is of generation 0; the new entry is of generation 1.
  TTEntry newer = makeEntry(900, 12, 1);
  EXPECT_EQ(full.table.insertEntry(newer), REPLACED);
  EXPECT_FALSE(full.holds(100)); // the first one examined is of another generation
  // Now the head is of generation 1 and depth 12; entry 1 of generation 0 is taken although deeper.
  EXPECT_EQ(full.table.insertEntry(makeEntry(901, 2, 1)), REPLACED);
  EXPECT_FALSE(full.holds(101));
  EXPECT_TRUE(full.holds(900));
}

TEST(HashTable, ReplacedEntryCarriesEveryNewField) {
  FullTable full({6});
  TTEntry entry = makeEntry(555, 24, 0);
  entry.key_extension = 0x8123;
  entry.score = -321;
  entry.flags = BOUND_LOWER | TTEntry::IN_CHECK;
  entry.move_from = E2;
  entry.move_to = E4;
  entry.move_promotion = NO_PIECE_TYPE;
  ASSERT_EQ(full.table.insertEntry(entry), REPLACED);
  TTEntry probe;
  probe.key = 555;
  probe.key_extension = 0x8123;
  auto* found = static_cast<TTEntry*>(full.table.lookup(probe));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->score, -321);
  EXPECT_EQ(found->depth, 24);
  EXPECT_EQ(found->flags, BOUND_LOWER | TTEntry::IN_CHECK);
  EXPECT_EQ(found->move_to, unsigned(E4));
  probe.key_extension = 0x0123; // another side to move is another position
  EXPECT_EQ(full.table.lookup(probe), nullptr);
}

TEST(HashTable, KeyExtensionPacksCastlingRepetitionEnPassantAndSide) {
  Position position;
  position.castleState[BLACK] = CASTLE_NONE;
  position.castleState[WHITE] = CASTLED_KINGSIDE;
  position.sideToMove = BLACK;
  position.doubleStepSquare[WHITE] = E4;
  EXPECT_EQ(TTEntry::KeyExtension(position, 1), 5 | 3 << 3 | 1 << 6 | E4 << 8 | 0x8000);
  position.sideToMove = WHITE;
  position.doubleStepSquare[BLACK] = NO_SQUARE;
  EXPECT_EQ(TTEntry::KeyExtension(position, 0), 5 | 3 << 3 | 63 << 8);
}

using HashTableDeathTest = ::testing::Test;
TEST(HashTableDeathTest, ImpossibleBucketIndexEndsWithTheAssertionReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HashTable table(0, 10);
  EXPECT_DEATH(table.lookup(KeyedItem(5, 0)), "Bug!: Assertion failed: probe < my_size at Hash line 31");
  KeyedItem item(5, 0);
  EXPECT_DEATH(table.insert(&item, false), "Assertion failed: probe < my_size at Hash line 53");
}

TEST(BlockPool, BlocksAreAlignedAndAChunkServesAFixedNumber) {
  EXPECT_EQ(BlockPool::blockBytes(32), 40u);
  EXPECT_EQ(BlockPool::blockBytes(33), 48u);
  BlockPool pool;
  std::set<void*> blocks;
  for (int i = 0; i < 102; ++i) {
    void* block = pool.allocate(32);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
    blocks.insert(block);
  }
  EXPECT_EQ(blocks.size(), 102u);
  EXPECT_EQ(pool.chunksInUse(), 1u);
  pool.allocate(32);
  EXPECT_EQ(pool.chunksInUse(), 2u);
}

TEST(BlockPool, ReleasedBlocksAreReusedFirst) {
  BlockPool pool;
  void* a = pool.allocate(40);
  void* b = pool.allocate(40);
  pool.release(a);
  pool.release(b);
  EXPECT_EQ(pool.allocate(40), b);
  EXPECT_EQ(pool.allocate(40), a);
}

TEST(BlockPool, ResetKeepsChunksForReuseUnlessGivenBack) {
  BlockPool pool;
  for (int i = 0; i < 250; ++i) pool.allocate(32);
  EXPECT_EQ(pool.chunksInUse(), 3u);
  pool.reset(false);
  EXPECT_EQ(pool.chunksInUse(), 0u);
  EXPECT_EQ(pool.spareChunks(), 3u);
  // The same 250 blocks fit in the three kept chunks: no memory is asked for.
  for (int i = 0; i < 250; ++i) pool.allocate(32);
  EXPECT_EQ(pool.spareChunks(), 0u);
  EXPECT_EQ(pool.chunksInUse(), 3u);
  pool.reset(true);
  EXPECT_EQ(pool.chunksInUse() + pool.spareChunks(), 0u);
}

TEST(BlockPool, ReserveMakesChunksAheadSoAllocationNeedsNoNewOnes) {
  BlockPool pool;
  pool.reserve(sizeof(TTEntry), 1000);
  const std::size_t perChunk = (BlockPool::CHUNK_PAYLOAD_BYTES - 1) / BlockPool::blockBytes(sizeof(TTEntry));
  const std::size_t expected = (1000 + perChunk - 1) / perChunk;
  EXPECT_EQ(pool.spareChunks(), expected);
  for (int i = 0; i < 1000; ++i) ASSERT_NE(pool.allocate(sizeof(TTEntry)), nullptr);
  EXPECT_EQ(pool.chunksInUse(), expected);
  EXPECT_EQ(pool.spareChunks(), 0u);
}

} // namespace
} // namespace tarn
