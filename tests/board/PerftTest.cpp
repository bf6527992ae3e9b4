/*
 * Compares perft node counts with known values and tests the reader for perft suite lines. The
 * first test splits its file with a small loop of its own instead of ParsePerftSuiteLine, so its
 * counts do not depend on that reader, which is tested on literal lines, good and malformed.
 */
#include "TestPositions.h"

#include "board/Perft.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace tarn {
namespace {

// The six standard positions to depth 3 (the whole suites run deeper through
// tarn-cli in the Release build).
TEST(Perft, StandardPositionsToDepth3) {
  std::ifstream file(std::string(TARN_DATA_DIR) + "/perft/standard6.epd");
  ASSERT_TRUE(file) << "missing data/perft/standard6.epd";
  std::string line;
  int positions = 0;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string fen, field;
    std::getline(fields, fen, ';');
    Position p = test::FromFen(fen);
    while (std::getline(fields, field, ';')) {
      std::istringstream words(field);
      std::string label;
      std::uint64_t expected = 0;
      words >> label >> expected;
      const int depth = std::stoi(label.substr(1));
      // Deeper counts are skipped rather than ending the loop, so the fields may stand in any
      // order.
      if (depth > 3) continue;
      EXPECT_EQ(Perft(p, depth), expected) << fen << " depth " << depth;
    }
    ++positions;
  }
  // A shortened file would otherwise pass, as the loop just runs fewer times.
  EXPECT_EQ(positions, 6);
}

// The number of root moves (48) and the sum over them (2039) are checked separately, which tells a
// missing root move from a wrong count below one.
TEST(Perft, DivideSumsToTheTotal) {
  Position p = test::FromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  std::uint64_t total = 0;
  const auto divisions = PerftDivide(p, 2);
  for (const auto& division : divisions) total += division.nodes;
  EXPECT_EQ(divisions.size(), 48u);
  EXPECT_EQ(total, 2039u);
}

struct SuiteLineCase {
  const char* text;
  const char* fen;
  std::vector<std::pair<int, std::uint64_t>> expected; // (depth, nodes)
};

TEST(PerftSuiteLine, ReadsTheFenAndTheCounts) {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";
  // The first row holds a pointer into this string, so it has to outlive the table. The start text
  // ends in a space because the reader returns everything before the semicolon, space included.
  const std::string line = std::string(start) + ";D1 20 ;D2 400";
  const SuiteLineCase cases[] = {
      {line.c_str(), start, {{1, 20}, {2, 400}}},
      {"8/8/8/8/8/8/8/K6k w - - 0 1", "8/8/8/8/8/8/8/K6k w - - 0 1", {}},
      {"x ;d3 8902", "x ", {{3, 8902}}},                                // lower-case label
      {"x ;D20 0 ;D1 7 trailing words", "x ", {{20, 0}, {1, 7}}},       // any order, words after the count
      {"x ;D1 20 ;", "x ", {{1, 20}}},                                  // a closing semicolon
      {"x ;D6 999999999999999999", "x ", {{6, 999999999999999999ULL}}}, // the largest count
  };
  // One record for every case: each read replaces what the last one left.
  PerftSuiteLine parsed;
  for (const SuiteLineCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    ASSERT_TRUE(ParsePerftSuiteLine(c.text, parsed, error)) << error;
    EXPECT_EQ(parsed.fen, c.fen);
    std::vector<std::pair<int, std::uint64_t>> counts;
    for (const PerftCount& count : parsed.expected) counts.emplace_back(count.depth, count.nodes);
    EXPECT_EQ(counts, c.expected);
  }
}

// Depths run from 1 to 20 and counts up to eighteen nines: D20 is read above, while D0, D21 and a
// count one higher than the nines are refused. An empty field between two semicolons is an error,
// unlike a single closing semicolon.
TEST(PerftSuiteLine, NamesTheMalformedField) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"x ;D1 20 ;D0 1", "D0 1"},
      {"x ;D21 1", "D21 1"},
      {"x ;D1", "D1"},
      {"x ;X1 20", "X1 20"},
      {"x ;D 20", "D 20"},
      {"x ;D1 -5", "D1 -5"},
      {"x ;D1 20x", "D1 20x"},
      {"x ;D1 20 ;;D2 400", ""}, // an empty field
      {"x ;D1 1000000000000000000", "D1 1000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PerftSuiteLine parsed;
    std::string error;
    EXPECT_FALSE(ParsePerftSuiteLine(c.text, parsed, error));
    EXPECT_EQ(error, "malformed depth field '" + std::string(c.field) + "'");
  }
}

} // namespace
} // namespace tarn
