#include "TestPositions.h"

#include "board/Perft.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
      if (depth > 3) continue;
      EXPECT_EQ(Perft(p, depth), expected) << fen << " depth " << depth;
    }
    ++positions;
  }
  EXPECT_EQ(positions, 6);
}

TEST(Perft, DivideSumsToTheTotal) {
  Position p = test::FromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  std::uint64_t total = 0;
  const auto divisions = PerftDivide(p, 2);
  for (const auto& division : divisions) total += division.nodes;
  EXPECT_EQ(divisions.size(), 48u);
  EXPECT_EQ(total, 2039u);
}

} // namespace
} // namespace tarn
