/*
 * These tests check the opening table and the classification built on it, both of which work on
 * position keys instead of move text. A helper replays a move list on a real board and returns one
 * key for each move made; Classify turns that sequence, or a prefix of it, into a code and a name.
 * The row tests compare the built-in lines with an expected list and replay each of them. The
 * table tests insert small artificial keys, so that duplicates, shared buckets and a full table
 * can be checked without a board. Tests on real openings share one built-in table, while those
 * that insert their own rows make a fresh one.
 */
#include "game/EcoTable.h"

#include "board/EngineMoveText.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "board/Position.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

// The keys of the positions after each move, as the game record keeps them.
// Moves in engine form or SAN ("1.e4 c5 2.Nf3"). Fails the test on a move
// that is not legal.
std::vector<Key> keysAfter(const std::string& moves) {
  Position position;
  std::istringstream words(moves);
  std::string text;
  while (words >> text) {
    // Cuts everything up to the last dot, so "1.e4" becomes "e4" and a word without a dot stays
    // whole.
    const std::size_t dot = text.rfind('.');
    if (dot != std::string::npos) text.erase(0, dot + 1);
    // Both parsers read the text against the current position, so each move must be made before
    // the next word is parsed. Engine form is tried first and SAN only when that gives a null
    // move.
    Move move = ParseEngineMove(position, text);
    if (move.isNull()) move = ParseSan(position, position.sideToMove, text);
    EXPECT_FALSE(move.isNull()) << "illegal move " << text << " in " << moves;
    // EXPECT does not leave the function, so the loop has to stop here; the keys returned then
    // cover only the moves before the bad one.
    if (move.isNull()) break;
    MakeMove(position, move);
  }
  return position.keyHistory;
}

const EcoTable& builtInTable() {
  // Built on the first call and shared by all later callers, which get it as const and so cannot
  // insert rows that another test would see.
  static const auto table = std::make_unique<EcoTable>();
  return *table;
}

struct ExpectedRow {
  std::string code, name;
};

// The row list of the program, one "code<TAB>name" line per row.
std::vector<ExpectedRow> readExpectedRows() {
  std::ifstream file(TARN_TEST_DATA_DIR "/eco-expected.tsv");
  // A fatal ASSERT cannot be used in a function that returns a value. If the file does not open,
  // the list stays empty and the size check in the calling test stops it.
  EXPECT_TRUE(file) << "cannot open eco-expected.tsv";
  std::vector<ExpectedRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    // Without a tab, find gives npos and substr takes the whole line as the code, so "D70" alone
    // becomes code "D70" with an empty name.
    rows.push_back({line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  return rows;
}

TEST(EcoRows, MatchTheRowListInOrder) {
  const std::vector<ExpectedRow> expected = readExpectedRows();
  const auto lines = EcoLines();
  // The fixed count catches rows lost from both lists at once. The two size checks are fatal
  // because the loop indexes both lists with the same i.
  ASSERT_EQ(expected.size(), 693u);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].code, expected[i].code) << "row " << i + 1;
    EXPECT_EQ(lines[i].name, expected[i].name) << "row " << i + 1;
  }
}

// Every line replays legally and reaches a position of its own, which the
// table names with the line's code and name; a line without a name keeps the
// name that its game had one move earlier.
TEST(EcoRows, EveryLineNamesItsOwnPosition) {
  const EcoTable& table = builtInTable();
  std::set<Key> keys;
  for (const EcoLine& line : EcoLines()) {
    SCOPED_TRACE(std::string(line.code) + " " + line.name + ": " + line.san);
    const std::vector<Key> history = keysAfter(line.engineMoves);
    // Must be fatal: back() needs an element, and size() - 1 below would wrap around on an empty
    // history.
    ASSERT_FALSE(history.empty());
    Key key = 0;
    ASSERT_TRUE(EcoLineKey(line, key));
    EXPECT_EQ(key, history.back());
    EXPECT_TRUE(keys.insert(key).second) << "a second row on this position";

    const EcoEntry* entry = table.lookup(key);
    ASSERT_NE(entry, nullptr);
    // The code is read with an explicit length of three, so the comparison does not rely on a
    // terminator.
    EXPECT_EQ(std::string(entry->code, 3), line.code);
    EXPECT_EQ(entry->name ? std::string(entry->name) : std::string(), line.name);

    const EcoClassification found = Classify(table, history);
    EXPECT_EQ(found.code, line.code);
    // The history without its last move gives the name held before this line's final position. For
    // a line of one move the prefix is empty.
    const std::string earlierName = Classify(table, std::span(history).first(history.size() - 1)).name;
    EXPECT_EQ(found.name, line.name[0] != '\0' ? std::string(line.name) : earlierName);
  }
  // Equal counts show that no built-in row was dropped as a duplicate of another.
  EXPECT_EQ(table.count(), EcoLines().size());
  EXPECT_EQ(BuiltInEcoRows().size(), EcoLines().size());
}

// The name pointer is stored without copying the text, so it must outlive the row; the callers
// here pass string literals.
EcoRow row(const char* code, Key key, const char* name) {
  EcoRow result{};
  std::snprintf(result.code, sizeof result.code, "%s", code);
  result.key = key;
  result.name = name;
  return result;
}

TEST(EcoTable, EarlierRowWinsOverALaterRowWithTheSameKey) {
  const EcoRow rows[] = {row("B07", 42, "Pirc Defense"), row("D70", 99, ""), row("B09", 42, "Pirc Defense"),
                         row("E60", 99, "King's Indian Defense")};
  const auto table = std::make_unique<EcoTable>(rows);
  EXPECT_EQ(table->count(), 2u);
  ASSERT_NE(table->lookup(42), nullptr);
  EXPECT_EQ(std::string(table->lookup(42)->code, 3), "B07");
  ASSERT_NE(table->lookup(99), nullptr);
  EXPECT_EQ(std::string(table->lookup(99)->code, 3), "D70");
  // The empty name of the D70 row is stored as a null pointer, so readers of an entry must test
  // the name before using it.
  EXPECT_EQ(table->lookup(99)->name, nullptr);

  // The dropped rows are never found: the game keeps the earlier row's code and no name.
  const Key history[] = {99};
  EXPECT_EQ(Classify(*table, history), (EcoClassification{"D70", ""}));
}

// The second argument of insert asks for the duplicate check: with key 7 already present, true
// refuses the newer entry and false adds it, giving a count of 2.
TEST(EcoTable, InsertWithoutDuplicateCheckKeepsBothAndFindsTheNewer) {
  const auto table = std::make_unique<EcoTable>(std::span<const EcoRow>());
  EcoEntry older{7, "older", {'A', '0', '1'}}, newer{7, "newer", {'A', '0', '2'}};
  EXPECT_TRUE(table->insert(older, false));
  EXPECT_FALSE(table->insert(newer, true));
  EXPECT_TRUE(table->insert(newer, false));
  EXPECT_EQ(table->count(), 2u);
  EXPECT_STREQ(table->lookup(7)->name, "newer");
}

TEST(EcoTable, KeysSharingABucketAreAllFound) {
  // Adding multiples of BUCKETS leaves the remainder modulo BUCKETS unchanged, so these keys
  // collide although they differ.
  constexpr Key base = 0x1234'5678'0000'0005;
  const EcoRow rows[] = {row("A00", base, "first"), row("A01", base + EcoTable::BUCKETS, "second"),
                         row("A02", base + 2 * EcoTable::BUCKETS, "third")};
  const auto table = std::make_unique<EcoTable>(rows);
  EXPECT_EQ(table->count(), 3u);
  for (const EcoRow& stored : rows) {
    const EcoEntry* entry = table->lookup(stored.key);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, stored.name);
  }
  // An absent key with the same remainder must be told apart by its full key, not merely by its
  // bucket.
  EXPECT_EQ(table->lookup(base + 3 * EcoTable::BUCKETS), nullptr);
  EXPECT_EQ(table->lookup(base + 1), nullptr);
}

TEST(EcoTable, FullTableRefusesMoreEntriesAndKeepsItsContents) {
  const auto table = std::make_unique<EcoTable>(std::span<const EcoRow>());
  for (Key key = 1; key <= EcoTable::CAPACITY; ++key)
    ASSERT_TRUE(table->insert(EcoEntry{key * 1000003, nullptr, {'A', '0', '0'}}, true));
  // Key 5 was not inserted above, so the refusal comes from the full table and not from the
  // duplicate check; the next call confirms it with the check off.
  EXPECT_FALSE(table->insert(EcoEntry{5, "late", {'E', '9', '9'}}, true));
  EXPECT_FALSE(table->insert(EcoEntry{5, "late", {'E', '9', '9'}}, false));
  EXPECT_EQ(table->count(), EcoTable::CAPACITY);
  EXPECT_EQ(table->lookup(5), nullptr);
  for (Key key = 1; key <= EcoTable::CAPACITY; ++key) ASSERT_NE(table->lookup(key * 1000003), nullptr);
}

// The label becomes part of the test's name, so it must be unique and hold only characters that
// GoogleTest accepts there.
struct ClassifyCase {
  const char* label;
  const char* moves; // SAN from the start position
  const char* code;
  const char* name;
};

class ClassifyGame : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyGame, NamesTheOpening) {
  const ClassifyCase& c = GetParam();
  EXPECT_EQ(Classify(builtInTable(), keysAfter(c.moves)), (EcoClassification{c.code, c.name}));
}

constexpr ClassifyCase CLASSIFY_CASES[] = {
    {"StartPosition", "", "", ""},
    {"UnknownPositionsOnly", "1.a4 a5 2.h4", "", ""},
    {"Sicilian", "1.e4 c5", "B20", "Sicilian Defense"},
    {"KingsIndian", "1.d4 Nf6 2.c4 g6 3.Nc3 Bg7", "E61", "King's Indian Defense"},
    {"KingsIndianByTransposition", "1.Nf3 Nf6 2.c4 g6 3.Nc3 Bg7 4.d4", "E61", "King's Indian Defense"},
    {"RuyLopezMorphy", "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6", "C70", "Ruy Lopez"},
    {"FrenchWinawer", "1.e4 e6 2.d4 d5 3.Nc3 Bb4", "C15", "French Defense, Winawer Variation"},
    {"CaroKannAdvance", "1.e4 c6 2.d4 d5 3.e5", "B12", "Caro-Kann, Advance Variation"},
    {"QueensGambitDeclined", "1.d4 d5 2.c4 e6 3.Nc3 Nf6 4.Bg5", "D50", "Queen's Gambit Declined"},
    {"NimzoIndian", "1.d4 Nf6 2.c4 e6 3.Nc3 Bb4", "E20", "Nimzo-Indian Defense"},
    {"Najdorf", "1.e4 c5 2.Nf3 d6 3.d4 cxd4 4.Nxd4 Nf6 5.Nc3 a6", "B90", "Sicilian Defense, Najdorf Variation"},
    // Leaving the known positions keeps the last code and name.
    {"NajdorfThenUnknown", "1.e4 c5 2.Nf3 d6 3.d4 cxd4 4.Nxd4 Nf6 5.Nc3 a6 6.h3 e5 7.Nb3", "B90",
     "Sicilian Defense, Najdorf Variation"},
    // A row without a name sets the code and keeps the name met before.
    {"UnnamedRowAtTheStart", "1.a3", "A00", ""},
    {"UnnamedRowsOnly", "1.e4 e5 2.Nf3 Nc6", "C44", ""},
    {"UnnamedRowKeepsEarlierName", "1.c4 e5 2.Nc3 Nf6 3.g3 c6", "A23", "English Opening, Carls' Bremen System"},
    {"UnnamedRowKeepsNameOfAnotherCode", "1.e4 c5 2.Nf3 d6 3.d4 cxd4 4.Nxd4 Nf6 5.Nc3 Nc6 6.Bc4", "B57",
     "Sicilian Defense"},
};

INSTANTIATE_TEST_SUITE_P(Openings, ClassifyGame, ::testing::ValuesIn(CLASSIFY_CASES),
                         [](const auto& info) { return std::string(info.param.label); });

// Taking moves back shortens the history; the classification follows it back
// to the start, where both the code and the name are empty again.
TEST(Classify, FollowsTheGameWhenMovesAreTakenBack) {
  const std::vector<Key> game = keysAfter("1.e4 c5 2.Nf3 d6 3.a3");
  struct Step {
    std::size_t plies;
    const char* code;
    const char* name;
  };
  const Step steps[] = {{5, "B50", "Sicilian Defense"},
                        {4, "B50", "Sicilian Defense"},
                        {3, "B27", "Sicilan Defense"},
                        {2, "B20", "Sicilian Defense"},
                        {1, "B00", ""},
                        {0, "", ""}};
  // Each step passes only the first plies of the same game, from all 5 keys down to none, so a
  // result cannot lean on moves already taken back.
  for (const Step& step : steps)
    EXPECT_EQ(Classify(builtInTable(), std::span(game).first(step.plies)), (EcoClassification{step.code, step.name}))
        << step.plies << " plies";
}

} // namespace
} // namespace tarn
