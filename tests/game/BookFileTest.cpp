// The book file reader: record scores, the weighted draw, styles, chains
// shared by several positions, and damaged files.

#include "BookTestSupport.h"

#include "board/Attacks.h"
#include "game/OpeningBook.h"

#include <cmath>
#include <limits>
#include <random>

namespace tarn::test {
namespace {

// ---------------------------------------------------------------- scores

struct ScoreCase {
  const char* name;
  int weight;
  int flags;
  int result;
  float factor;
  int totalWeight;
  int expected;
};

class RecordScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(RecordScore, FollowsWeightResultAndFactor) {
  const ScoreCase& c = GetParam();
  BookRecord record = Record(0, c.weight, c.flags, c.result, c.factor);
  EXPECT_EQ(BookRecordScore(record, c.totalWeight), c.expected);
}

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordScore,
    ::testing::Values(
        // Classes other than 50 are their own score, the scale bit included.
        ScoreCase{"class0", 200, 0, 100, 10, 200, 0}, ScoreCase{"class7", 200, 7, -100, -10, 200, 7},
        ScoreCase{"scaledClass", 3, BOOK_WEIGHT_SCALE | 5, 0, 0, 96, 69},
        ScoreCase{"lastBitIsNotClass", 10, BOOK_LAST_IN_CHAIN | 9, 0, 0, 10, 9},
        // Class 50: share of the weight times the expected score.
        ScoreCase{"noWeight", 0, 50, 100, 0, 0, 0}, ScoreCase{"half", 50, 50, 0, 0, 100, 25},
        ScoreCase{"wholeWon", 10, 50, 100, 0, 10, 100}, ScoreCase{"wholeLost", 10, 50, -100, 0, 10, 0},
        // Shares under 10 % rise by a quarter of the gap: 7 stays 7, 2 becomes 4.
        ScoreCase{"share7", 7, 50, 100, 0, 100, 7}, ScoreCase{"share2", 2, 50, 100, 0, 100, 4},
        ScoreCase{"share0", 1, 50, 100, 0, 1000, 2}, ScoreCase{"share10", 10, 50, 100, 0, 100, 10},
        // Factor: -10 or less nothing, a fraction toward zero nothing changed, 10 doubles, 100 caps.
        ScoreCase{"factorMinus10", 50, 50, 0, -10.0f, 100, 0}, ScoreCase{"factorMinus10_9", 50, 50, 0, -10.9f, 100, 0},
        ScoreCase{"factorMinus11", 50, 50, 0, -11.0f, 100, 0}, ScoreCase{"factorMinus5", 50, 50, 0, -5.0f, 100, 12},
        ScoreCase{"factorMinus0_9", 50, 50, 0, -0.9f, 100, 25}, ScoreCase{"factor0_9", 50, 50, 0, 0.9f, 100, 25},
        ScoreCase{"factor10", 50, 50, 0, 10.0f, 100, 50}, ScoreCase{"factor10Capped", 60, 50, 20, 10.0f, 60, 100},
        ScoreCase{"factor3", 50, 50, 0, 3.5f, 100, 32},
        // Result values below -101 make the score negative when the factor is not.
        ScoreCase{"resultMinus102", 100, 50, -102, 0, 100, -1},
        ScoreCase{"resultMinus128", 100, 50, -128, 5.0f, 100, -21},
        ScoreCase{"resultMinus128NegativeFactor", 100, 50, -128, -5.0f, 100, 0},
        // Factors that are not finite numbers cannot overflow anything.
        ScoreCase{"factorNaN", 50, 50, 0, NOT_A_NUMBER, 100, 0},
        ScoreCase{"factorInfinite", 50, 50, 0, INFINITE, 100, 100},
        ScoreCase{"factorMinusInfinite", 50, 50, 0, -INFINITE, 100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- probes

class BookProbe : public ::testing::Test {
protected:
  // A general book whose only position is the start position.
  Move probeStart(std::vector<BookRecord> records, std::deque<int> randomValues) {
    const Position start;
    const auto path = folder.writeBook("book.bin", {{start.key, 0, std::move(records)}});
    BookFile file(folder.sink());
    EXPECT_TRUE(file.Open(path));
    ScriptedRandom random{std::move(randomValues)};
    return file.Choose(start, file.LookUp(start, 0), random.source());
  }
  std::string probeStartText(std::vector<BookRecord> records, int randomValue) {
    const Move move = probeStart(std::move(records), {randomValue});
    return move.isNull() ? "none" : MoveToEngineText(move);
  }

  BookFolder folder;
  Position start;
};

struct DrawCase {
  int random;
  const char* expected;
};

TEST_F(BookProbe, DrawsByScoreInChainOrder) {
  // e2e4 weight 3 and d2d4 weight 1: scores 37 and 12, total 49. The draw is
  // 49 * R / 32767; e2e4 takes 0..36, d2d4 37..48, and R = 32767 draws 49: nothing.
  const std::vector<BookRecord> records = {MoveRecord(start, "e2e4", 3), MoveRecord(start, "d2d4", 1)};
  const DrawCase cases[] = {{0, "e2e4"}, {24742, "e2e4"}, {24743, "d2d4"}, {32766, "d2d4"}, {32767, "none"}};
  for (const DrawCase& c : cases) EXPECT_EQ(probeStartText(records, c.random), c.expected) << "R = " << c.random;
}

TEST_F(BookProbe, ClassZeroIsNeverChosenAndLeavesTheWeight) {
  // The class-0 record comes first and is heavy; d2d4 alone makes up the
  // weight (share 100 %, score 50), so every draw gives d2d4.
  const std::vector<BookRecord> records = {MoveRecord(start, "e2e4", 255, BOOK_NEVER_CLASS),
                                           MoveRecord(start, "d2d4", 1)};
  for (int random : {0, 1, 16000, 32766}) EXPECT_EQ(probeStartText(records, random), "d2d4") << random;
  // Only class-0 records: the total is 0 and there is no move.
  EXPECT_EQ(probeStartText({MoveRecord(start, "e2e4", 9, BOOK_NEVER_CLASS)}, 0), "none");
}

TEST_F(BookProbe, RareMovesKeepAChance) {
  // d2d4 has 2 % of the weight, lifted to 4 %: score 2 against 49 for e2e4.
  const std::vector<BookRecord> records = {MoveRecord(start, "e2e4", 98), MoveRecord(start, "d2d4", 2)};
  EXPECT_EQ(probeStartText(records, 31450), "e2e4"); // x = 51 * 31450 / 32767 = 48
  EXPECT_EQ(probeStartText(records, 31500), "d2d4"); // x = 49
}

TEST_F(BookProbe, FactorAndResultSteerTheDraw) {
  // Equal weights; e2e4 with factor -10 scores 0 and c2c4 with a result of
  // -128 scores -4 (lowering the total, never chosen): only d2d4 remains.
  const std::vector<BookRecord> records = {MoveRecord(start, "e2e4", 10, 50, 100, -10.0f),
                                           MoveRecord(start, "c2c4", 10, 50, -128, 0.0f),
                                           MoveRecord(start, "d2d4", 10, 50, 0, 10.0f)};
  for (int random : {0, 20000, 32766}) EXPECT_EQ(probeStartText(records, random), "d2d4") << random;
  // A total that is not positive gives no move.
  EXPECT_EQ(probeStartText({MoveRecord(start, "c2c4", 10, 50, -128, 0.0f)}, 0), "none");
}

TEST_F(BookProbe, MoveIndexBeyondTheListOrIllegalGivesNoMove) {
  EXPECT_EQ(probeStartText({Record(20, 10)}, 0), "none"); // the start position has 20 moves
  EXPECT_EQ(probeStartText({Record(255, 10)}, 0), "none");

  // The bishop on e2 is pinned: its moves are in the sorted list but not legal.
  const Position pinned = PositionAfter("", "4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
  // Point a record at a bishop move (the record's move index byte).
  Position copy = pinned;
  MoveGenerator generator(copy, 0);
  Move list[MAX_MOVES];
  const int count = GenerateMoves(generator, list, true);
  int bishopIndex = -1;
  for (int i = 0; i < count; ++i)
    if (list[i].from == E2) bishopIndex = i;
  ASSERT_GE(bishopIndex, 0);
  const auto path = folder.writeBook("pinned.bin", {{pinned.key, 0, {Record(bishopIndex, 1)}}});
  BookFile damaged(folder.sink());
  ASSERT_TRUE(damaged.Open(path));
  ScriptedRandom random{{0}};
  EXPECT_TRUE(damaged.Choose(pinned, damaged.LookUp(pinned, 0), random.source()).isNull());
  ASSERT_EQ(damaged.Candidates(pinned, damaged.LookUp(pinned, 0)).size(), 1u);
  EXPECT_TRUE(damaged.Candidates(pinned, damaged.LookUp(pinned, 0))[0].move.isNull());
}

TEST_F(BookProbe, RecordLaidOutByteByByte) {
  // One block of 16 slots and one record, written without the writer.
  constexpr std::uint32_t slots = 16, size = 12 + 2 * slots + 16;
  std::vector<std::uint8_t> bytes(size, 0xFF);
  const std::uint8_t header[12] = {8, 1, size, 0, 0, 0, slots, 0, 0, 0, 0, 0};
  std::copy(std::begin(header), std::end(header), bytes.begin());
  const std::uint32_t slot = std::uint32_t(start.key >> 32) % slots;
  bytes[12 + 2 * slot] = 0;
  bytes[12 + 2 * slot + 1] = 0;
  std::uint8_t* record = bytes.data() + 12 + 2 * slots;
  for (int i = 0; i < 8; ++i) record[i] = std::uint8_t(start.key >> (8 * i));
  record[8] = 7;                                           // weight
  record[9] = std::uint8_t(SortedIndex(start, "c2c4"));    // move index
  record[10] = 0x80 | 50;                                  // last in chain, class 50
  record[11] = 0;                                          // result
  const std::uint8_t factor[4] = {0x00, 0x00, 0x00, 0x40}; // 2.0f, little-endian
  std::copy(std::begin(factor), std::end(factor), record + 12);

  const auto path = folder.write("book.bin", bytes);
  BookFile file(folder.sink());
  ASSERT_TRUE(file.Open(path));
  ScriptedRandom random{{0}};
  EXPECT_EQ(MoveToEngineText(file.Choose(start, file.LookUp(start, 0), random.source())), "c2c4");
  const auto candidates = file.Candidates(start, file.LookUp(start, 0));
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0].score, 60); // share 100 %, even result: 50, factor 2: 60
  EXPECT_TRUE(folder.warnings.empty());
}

// Three positions of the first two plies whose keys share one slot of a 16-slot table.
std::vector<Position> SlotSharers() {
  std::vector<Position> bySlot[16];
  const Position start;
  Position copy = start;
  Move first[MAX_MOVES], second[MAX_MOVES];
  const int count = GenerateLegalMoves(copy, first);
  for (int i = 0; i < count; ++i) {
    Position next = start;
    MakeMove(next, first[i]);
    Position nextCopy = next;
    const int replies = GenerateLegalMoves(nextCopy, second);
    for (int j = 0; j < replies; ++j) {
      Position after = next;
      MakeMove(after, second[j]);
      auto& group = bySlot[(after.key >> 32) % 16];
      group.push_back(after);
      if (group.size() == 3) return group;
    }
  }
  return {};
}

TEST_F(BookProbe, SharedChainsAreWalkedByKey) {
  // One block of 16 slots: two positions with records share a chain, and a
  // third position of the same slot has none.
  const auto sharers = SlotSharers();
  ASSERT_EQ(sharers.size(), 3u);
  const Position &one = sharers[0], &two = sharers[1], &absent = sharers[2];
  Position copy = two;
  Move list[MAX_MOVES];
  ASSERT_GE(GenerateLegalMoves(copy, list, true), 2);
  const auto path = folder.writeBook(
      "book.bin",
      {{one.key, 0, {Record(0, 5), Record(1, 5)}}, {two.key, 0, {MoveRecord(two, MoveToEngineText(list[1]), 5)}}},
      {1, 16});
  BookFile file(folder.sink());
  ASSERT_TRUE(file.Open(path));
  ASSERT_EQ(file.LookUp(one, 0).value, file.LookUp(two, 0).value);
  // Whichever position's records come first in the chain, every draw of the
  // second position lands on its own record.
  for (int random : {0, 16000, 32766}) {
    ScriptedRandom values{{random}};
    EXPECT_EQ(file.Choose(two, file.LookUp(two, 0), values.source()), list[1]) << random;
  }
  EXPECT_EQ(file.Candidates(one, file.LookUp(one, 0)).size(), 2u);
  EXPECT_EQ(file.Candidates(two, file.LookUp(two, 0)).size(), 1u);
  ScriptedRandom values{{0}};
  EXPECT_NE(file.LookUp(absent, 0).value, BOOK_EMPTY_SLOT); // the slot is taken by the others
  EXPECT_TRUE(file.Choose(absent, file.LookUp(absent, 0), values.source()).isNull());
  EXPECT_TRUE(file.Candidates(absent, file.LookUp(absent, 0)).empty());
  // A position in an empty slot: one of the sixteen slots is used.
  const Position start;
  if (file.LookUp(start, 0).value == BOOK_EMPTY_SLOT) {
    EXPECT_TRUE(file.Choose(start, file.LookUp(start, 0), values.source()).isNull());
  }
  EXPECT_TRUE(folder.warnings.empty());
}

TEST(BookStyles, StyleSlotsAndFallBackToTheGeneralBook) {
  BookFolder folder;
  const Position start;
  folder.writeBook("book.bin", {{start.key, 0, {MoveRecord(start, "c2c4", 1)}}});
  // The styles file has a style-0 entry too: style 0 must never read it.
  folder.writeBook("styles.bin", {{start.key, 0, {MoveRecord(start, "a2a3", 1)}},
                                  {start.key, 1, {MoveRecord(start, "e2e4", 1)}},
                                  {start.key, 2, {MoveRecord(start, "d2d4", 1)}},
                                  {start.key, 15, {MoveRecord(start, "g1f3", 1)}}});
  BookRandom random(1);
  OpeningBook book(folder.folder, folder.sink(), random.source());
  ASSERT_TRUE(book.generalBook().valid());
  ASSERT_TRUE(book.stylesBook().valid());
  const std::pair<int, const char*> cases[] = {{0, "c2c4"},  {1, "e2e4"},  {2, "d2d4"}, {3, "c2c4"},
                                               {15, "g1f3"}, {16, "c2c4"}, {-1, "c2c4"}};
  for (const auto& [style, expected] : cases)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MoveToEngineText(book.Probe(start, style)), expected) << style;
  // Only the style number changes the slot: the sixteen slots of a group.
  const std::uint32_t slots = book.stylesBook().header().slotCount;
  ASSERT_EQ(slots % 16, 0u);
  const std::uint32_t group = std::uint32_t((start.key >> 32) % slots) & ~15u;
  for (int style = 1; style < 16; ++style)
    EXPECT_EQ(BookSlotIndex(start.key, slots, style), group + std::uint32_t(style));
  EXPECT_TRUE(folder.warnings.empty());
}

TEST(BookStyles, StyleSlotBeyondTheTableGivesNoMove) {
  // 20 slots: a position in slot 16..19 has its style slots at 16 + s, most beyond the table.
  BookFolder folder;
  Position position;
  std::uint32_t slot = 0;
  for (const std::string moves : {"", "e2e4", "d2d4", "c2c4", "g1f3", "b1c3", "e2e3", "d2d3", "b2b3", "g2g3", "a2a3",
                                  "h2h3", "f2f4", "e2e4 e7e5", "e2e4 c7c5", "d2d4 d7d5"}) {
    position = PositionAfter(moves);
    slot = std::uint32_t((position.key >> 32) % 20);
    if (slot >= 16) break;
  }
  ASSERT_GE(slot, 16u) << "no position of the list falls into slots 16..19";
  EXPECT_EQ(BookSlotIndex(position.key, 20, 5), 21u);
  // Every slot names the one record, which is the position's: styles 1..3
  // find it in slots 17..19, styles 4 and up fall beyond the table.
  std::vector<std::uint8_t> bytes(12 + 2 * 20 + 16, 0);
  EncodeBookHeader({8, 1, std::uint32_t(bytes.size()), 20}, bytes.data());
  Position copy = position;
  Move list[MAX_MOVES];
  ASSERT_GT(GenerateLegalMoves(copy, list, true), 0);
  BookRecord record = MoveRecord(position, MoveToEngineText(list[0]), 1, BOOK_LAST_IN_CHAIN | BOOK_SCORED_CLASS);
  record.key = position.key;
  EncodeBookRecord(record, bytes.data() + 12 + 2 * 20);
  const auto path = folder.write("styles.bin", bytes);
  BookFile file(folder.sink());
  ASSERT_TRUE(file.Open(path));
  BookRandom random(3);
  for (int style = 1; style <= 3; ++style)
    EXPECT_EQ(file.Choose(position, file.LookUp(position, style), random.source()), list[0]) << style;
  for (int style = 4; style < 16; ++style) {
    EXPECT_EQ(file.LookUp(position, style).value, BOOK_EMPTY_SLOT) << style;
    EXPECT_TRUE(file.Choose(position, file.LookUp(position, style), random.source()).isNull()) << style;
  }
  EXPECT_TRUE(folder.warnings.empty());
}

// ---------------------------------------------------------------- damaged files

struct BadHeaderCase {
  const char* name;
  std::vector<std::uint8_t> bytes; // the whole file
  const char* warning;             // the end of the warning text
};

std::vector<std::uint8_t> HeaderBytes(int version, int blocks, std::uint32_t size, std::uint32_t slots,
                                      std::size_t fileSize) {
  std::vector<std::uint8_t> bytes(fileSize, 0xFF);
  if (fileSize >= BOOK_HEADER_SIZE) EncodeBookHeader({version, std::uint32_t(blocks), size, slots}, bytes.data());
  return bytes;
}

class BadHeader : public ::testing::TestWithParam<BadHeaderCase> {};

TEST_P(BadHeader, IsWarnedAndLeavesTheFileInvalid) {
  BookFolder folder;
  const auto path = folder.write("book.bin", GetParam().bytes);
  BookFile file(folder.sink());
  EXPECT_FALSE(file.Open(path));
  EXPECT_FALSE(file.valid());
  ASSERT_EQ(folder.warnings.size(), 1u);
  const std::string& warning = folder.warnings[0];
  EXPECT_TRUE(warning.ends_with(GetParam().warning)) << warning;
  const Position start;
  ScriptedRandom random{{0}};
  EXPECT_EQ(file.LookUp(start, 0).value, BOOK_EMPTY_SLOT);
  EXPECT_TRUE(file.Choose(start, file.LookUp(start, 0), random.source()).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadHeader,
    ::testing::Values(BadHeaderCase{"empty", {}, "The file is too short for a book header"},
                      BadHeaderCase{"shortHeader", {8, 1, 44, 0, 0}, "The file is too short for a book header"},
                      BadHeaderCase{"version7", HeaderBytes(7, 1, 44, 16, 44),
                                    "Expected book version 8, got 7 instead"},
                      BadHeaderCase{"version7Short", {7}, "Expected book version 8, got 7 instead"},
                      BadHeaderCase{"noBlocks", HeaderBytes(8, 0, 44, 16, 44), "The book header gives no blocks"},
                      BadHeaderCase{"noSlots", HeaderBytes(8, 1, 44, 0, 44), "The book header gives no slots"},
                      BadHeaderCase{"slotTableTooBig", HeaderBytes(8, 1, 44, 17, 44),
                                    "The book's blocks are too small for their slot tables"},
                      BadHeaderCase{"blockTooSmallForPrefix", HeaderBytes(8, 1, 11, 1, 44),
                                    "The book's blocks are too small for their slot tables"},
                      BadHeaderCase{"shortLastBlock", HeaderBytes(8, 2, 60, 16, 119),
                                    "The file is shorter than the blocks its header gives"},
                      BadHeaderCase{"hugeBlocks", HeaderBytes(8, 255, 0xFFFFFFFF, 16, 60),
                                    "The file is shorter than the blocks its header gives"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BookDamage, MissingFileIsWarnedWithTheSystemsReason) {
  BookFolder folder;
  BookFile file(folder.sink());
  EXPECT_FALSE(file.Open(folder.folder / "book.bin"));
  ASSERT_EQ(folder.warnings.size(), 1u);
  EXPECT_EQ(folder.warnings[0], "Cannot open " + (folder.folder / "book.bin").string() + " No such file or directory");
  // The program runs without the books.
  OpeningBook book(folder.folder, folder.sink());
  EXPECT_TRUE(book.Probe(Position(), 0).isNull());
  EXPECT_TRUE(book.Probe(Position(), 3).isNull());
  EXPECT_EQ(folder.warnings.size(), 3u);
}

TEST(BookDamage, StreamInMemoryIsCheckedAndReadLikeAFile) {
  BookFolder folder;
  const Position start;
  std::string error;
  std::vector<std::uint8_t> image = WriteBookImage({{start.key, 0, {MoveRecord(start, "d2d4", 5)}}}, error);
  ASSERT_FALSE(image.empty()) << error;
  BookFile file(folder.sink());
  ASSERT_TRUE(file.Open(fmemopen(image.data(), image.size(), "rb"), "memory.bin"));
  ScriptedRandom random{{0}};
  EXPECT_EQ(MoveToEngineText(file.Choose(start, file.LookUp(start, 0), random.source())), "d2d4");

  // A stream that fails the header's checks is warned under its name and closed.
  std::vector<std::uint8_t> noBlocks = HeaderBytes(BOOK_VERSION, 0, 44, 16, 44);
  EXPECT_FALSE(file.Open(fmemopen(noBlocks.data(), noBlocks.size(), "rb"), "memory.bin"));
  EXPECT_FALSE(file.valid());
  EXPECT_EQ(folder.warnings, std::vector<std::string>{"Cannot open memory.bin The book header gives no blocks"});
}

// A block of 16 slots whose records are given as raw 16-byte records.
std::vector<std::uint8_t> OneBlock(const Position& position, std::uint16_t slotValue,
                                   const std::vector<BookRecord>& records) {
  const std::uint32_t slots = 16, size = 12 + 2 * slots + 16 * std::uint32_t(records.size());
  std::vector<std::uint8_t> bytes(size, 0xFF);
  EncodeBookHeader({8, 1, size, slots}, bytes.data());
  WriteLittle16(bytes.data() + 12 + 2 * ((position.key >> 32) % slots), slotValue);
  for (std::size_t i = 0; i < records.size(); ++i) EncodeBookRecord(records[i], bytes.data() + 12 + 2 * slots + 16 * i);
  return bytes;
}

BookRecord KeyedRecord(const Position& position, const std::string& move, int flags) {
  BookRecord record = MoveRecord(position, move, 10, flags);
  record.key = position.key;
  return record;
}

TEST(BookDamage, SlotsAndChainsStayInsideTheBlock) {
  BookFolder folder;
  const Position start;
  struct Case {
    const char* name;
    std::uint16_t slot;
    std::vector<BookRecord> records;
    const char* expected;
  };
  const Case cases[] = {
      // A slot naming a record past the block.
      {"slotPastRecords", 2, {KeyedRecord(start, "e2e4", 50), KeyedRecord(start, "d2d4", 0x80 | 50)}, "none"},
      {"slotFarPast", 0xFFFE, {KeyedRecord(start, "e2e4", 0x80 | 50)}, "none"},
      // A chain that never ends: it stops at the block's last record.
      {"chainWithoutEnd", 0, {KeyedRecord(start, "e2e4", 50), KeyedRecord(start, "e2e4", 50)}, "e2e4"},
      {"chainEndsAtLastRecord", 1, {KeyedRecord(start, "d2d4", 50), KeyedRecord(start, "e2e4", 50)}, "e2e4"},
      // A block without records.
      {"noRecords", 0, {}, "none"},
  };
  for (const Case& c : cases) {
    const auto path = folder.write("book.bin", OneBlock(start, c.slot, c.records));
    BookFile file(folder.sink());
    ASSERT_TRUE(file.Open(path)) << c.name;
    ScriptedRandom random{{32766}};
    const Move move = file.Choose(start, file.LookUp(start, 0), random.source());
    EXPECT_EQ(move.isNull() ? "none" : MoveToEngineText(move), c.expected) << c.name;
  }
  EXPECT_TRUE(folder.warnings.empty());
}

TEST(BookDamage, FileChangedWhileOpen) {
  BookFolder folder;
  // Two blocks; find a position in each.
  const Position start;
  Position other;
  for (const std::string moves : {"e2e4", "d2d4", "c2c4", "g1f3", "b1c3", "e2e3", "d2d3", "b2b3", "g2g3"}) {
    other = PositionAfter(moves);
    if (other.key % 2 != start.key % 2) break;
  }
  ASSERT_NE(other.key % 2, start.key % 2);
  Position copy = other;
  Move list[MAX_MOVES];
  ASSERT_GT(GenerateLegalMoves(copy, list, true), 0);
  const auto path = folder.writeBook("book.bin",
                                     {{start.key, 0, {MoveRecord(start, "e2e4", 1)}},
                                      {other.key, 0, {MoveRecord(other, MoveToEngineText(list[0]), 1)}}},
                                     {2, 16});
  BookFile file(folder.sink());
  ASSERT_TRUE(file.Open(path));
  const Position& last = other.key % 2 == 1 ? other : start;  // lives in block 1
  const Position& first = other.key % 2 == 1 ? start : other; // lives in block 0
  ScriptedRandom random{{0}};
  EXPECT_FALSE(file.Choose(first, file.LookUp(first, 0), random.source()).isNull());

  // Cut the file inside block 1: reading it fails with a warning and no move;
  // block 0 can still be read.
  const auto size = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, size - 8);
  EXPECT_TRUE(file.Choose(last, file.LookUp(last, 0), random.source()).isNull());
  ASSERT_EQ(folder.warnings.size(), 1u);
  EXPECT_EQ(folder.warnings[0], "File mapping failed for opening book");
  EXPECT_FALSE(file.Choose(first, file.LookUp(first, 0), random.source()).isNull());

  // Cut it to nothing, then fill it with other bytes of the old size: no
  // read outside the data, and no illegal move.
  std::filesystem::resize_file(path, 0);
  EXPECT_TRUE(file.Choose(last, file.LookUp(last, 0), random.source()).isNull());
  std::vector<std::uint8_t> noise(size);
  std::mt19937 generator(7);
  for (auto& byte : noise) byte = std::uint8_t(generator());
  folder.write("book.bin", noise);
  for (const Position& position : {first, last}) {
    const Move move = file.Choose(position, file.LookUp(position, 0), random.source());
    if (!move.isNull()) {
      Position after = position;
      const int mover = after.sideToMove;
      MakeMove(after, move);
      EXPECT_FALSE(IsAttacked(after, after.kingSquare[mover], after.sideToMove));
    }
  }
}

TEST(BookDamage, RandomFilesNeverGiveAnIllegalMove) {
  // Small files with a plausible header and random contents, probed with a
  // few positions and styles (run under the sanitizers as a unit test).
  BookFolder folder;
  std::mt19937 generator(12345);
  const Position positions[] = {Position(), PositionAfter("e2e4"), PositionAfter("d2d4 g8f6 c2c4"),
                                PositionAfter("", "4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1")};
  int opened = 0, moves = 0;
  for (int round = 0; round < 300; ++round) {
    const std::uint32_t blocks = 1 + generator() % 3, slots = 1 + generator() % 40;
    const std::uint32_t size = 12 + 2 * slots + generator() % 200;
    std::vector<std::uint8_t> bytes(blocks * size + generator() % 3);
    for (auto& byte : bytes) byte = std::uint8_t(generator());
    EncodeBookHeader({8, blocks, size, slots}, bytes.data());
    // Slots name records of the block (or none), and some records carry the
    // positions' keys, so that chains find them.
    const std::uint32_t records = (size - 12 - 2 * slots) / 16;
    for (std::uint32_t b = 0; b < blocks; ++b)
      for (std::uint32_t slot = 0; slot < slots; ++slot)
        WriteLittle16(bytes.data() + b * size + 12 + 2 * slot, std::uint16_t(generator() % (records + 2)));
    for (std::uint32_t r = 0; r < records; r += 2) {
      const Key key = positions[generator() % 4].key;
      for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::size_t at = b * size + 12 + 2 * slots + 16 * r;
        for (int i = 0; i < 8; ++i) bytes[at + i] = std::uint8_t(key >> (8 * i));
        bytes[at + 9] = std::uint8_t(generator() % 40);
      }
    }
    // A new name each round: rewriting one file in place waits for the disk.
    const auto path = folder.write("book" + std::to_string(round) + ".bin", bytes);
    BookFile file(folder.sink());
    if (!file.Open(path)) continue;
    ++opened;
    BookRandom random(round);
    for (const Position& position : positions)
      for (int style : {0, 1, 5, 15}) {
        const Move move = file.Choose(position, file.LookUp(position, style), random.source());
        if (move.isNull()) continue;
        ++moves;
        Position after = position;
        const int mover = after.sideToMove;
        MakeMove(after, move);
        EXPECT_FALSE(IsAttacked(after, after.kingSquare[mover], after.sideToMove));
      }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(moves, 0);
}

} // namespace
} // namespace tarn::test
