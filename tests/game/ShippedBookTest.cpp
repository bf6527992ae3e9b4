// The book the build makes from the repository's data, beside tarn-cli:
// moves for common openings, styles that steer, and draws that vary.

#include "BookTestSupport.h"

#include "game/BookBuilder.h"
#include "game/OpeningBook.h"

#include <map>
#include <set>

namespace tarn::test {
namespace {

std::filesystem::path ShippedBookFolder() { return TARN_BOOK_DIR; }

class ShippedBook : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ShippedBookFolder() / BOOK_FILE_NAME)) << "the build makes the book";
    book = std::make_unique<OpeningBook>(ShippedBookFolder(), folder.sink(), random.source());
    ASSERT_TRUE(book->generalBook().valid());
    ASSERT_TRUE(book->stylesBook().valid());
  }

  // The moves the book can draw in the position for the style, over many draws.
  std::set<std::string> drawn(const Position& position, int style, int draws = 200) {
    std::set<std::string> moves;
    for (int i = 0; i < draws; ++i) {
      const Move move = book->Probe(position, style);
      if (!move.isNull()) moves.insert(MoveToEngineText(move));
    }
    return moves;
  }

  BookFolder folder;
  BookRandom random{2024};
  std::unique_ptr<OpeningBook> book;
};

TEST_F(ShippedBook, AnswersCommonOpeningsWithMainMoves) {
  struct Case {
    const char* moves;
    std::vector<std::string> mainMoves; // each must come up
  };
  const Case cases[] = {
      {"", {"e2e4", "d2d4", "c2c4"}},
      {"e2e4", {"e7e5", "c7c5", "e7e6", "c7c6"}},
      {"e2e4 e7e5", {"g1f3"}},
      {"e2e4 e7e5 g1f3", {"b8c6"}},
      {"e2e4 e7e5 g1f3 b8c6", {"f1b5", "f1c4"}},
      {"e2e4 c7c5", {"g1f3"}},
      {"e2e4 c7c5 g1f3", {"d7d6", "b8c6", "e7e6"}},
      {"e2e4 e7e6", {"d2d4"}},
      {"e2e4 c7c6", {"d2d4"}},
      {"d2d4", {"g8f6", "d7d5"}},
      {"d2d4 d7d5", {"c2c4"}},
      {"d2d4 g8f6", {"c2c4"}},
      {"d2d4 g8f6 c2c4", {"e7e6", "g7g6"}},
      {"c2c4", {"e7e5", "g8f6"}},
      {"g1f3", {"d7d5", "g8f6"}},
  };
  for (const Case& c : cases) {
    const auto moves = drawn(PositionAfter(c.moves), 0, 400);
    for (const std::string& move : c.mainMoves) EXPECT_TRUE(moves.contains(move)) << c.moves << ": " << move;
  }
  // Several choices at the first move, and never an odd one.
  const auto first = drawn(Position(), 0, 400);
  EXPECT_GE(first.size(), 3u);
  for (const std::string& move : first)
    EXPECT_TRUE(move == "e2e4" || move == "d2d4" || move == "c2c4" || move == "g1f3") << move;
  EXPECT_TRUE(folder.warnings.empty());
}

TEST_F(ShippedBook, StylesSteerIntoTheirFamilies) {
  struct Case {
    const char* moves;
    int style;
    std::set<std::string> allowed; // every draw is one of these
  };
  const Case cases[] = {
      {"", STYLE_OPEN_GAME, {"e2e4"}},
      {"", STYLE_SEMI_OPEN, {"e2e4"}},
      {"", STYLE_CLOSED, {"d2d4"}},
      {"", STYLE_INDIAN, {"d2d4"}},
      {"", STYLE_FLANK, {"c2c4", "g1f3", "g2g3", "b2b3", "f2f4", "b1c3", "b2b4"}},
      {"e2e4", STYLE_OPEN_GAME, {"e7e5"}},
      {"e2e4", STYLE_SEMI_OPEN, {"c7c5", "e7e6", "c7c6", "d7d5", "d7d6", "g7g6", "g8f6", "b8c6"}},
      {"d2d4", STYLE_CLOSED, {"d7d5", "f7f5", "e7e6", "c7c6"}},
      {"d2d4", STYLE_INDIAN, {"g8f6", "g7g6", "d7d6", "c7c5", "b7b6"}},
  };
  for (const Case& c : cases) {
    const auto moves = drawn(PositionAfter(c.moves), c.style);
    EXPECT_FALSE(moves.empty()) << c.moves << " style " << c.style;
    for (const std::string& move : moves)
      EXPECT_TRUE(c.allowed.contains(move)) << c.moves << " style " << c.style << ": " << move;
  }
  // A style with nothing for the position leaves it to the general book.
  EXPECT_FALSE(drawn(PositionAfter("d2d4"), STYLE_OPEN_GAME, 20).empty());
}

TEST_F(ShippedBook, GamesFromTheBookVaryWithTheSeed) {
  // Both sides play from the book until it has nothing more: different
  // seeds give different games, and each stays in the book for a while.
  std::set<std::string> games;
  std::set<std::string> firstMoves;
  int totalPlies = 0;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    BookRandom seeded(seed);
    OpeningBook seededBook(ShippedBookFolder(), folder.sink(), seeded.source());
    Position position;
    std::string game;
    int plies = 0;
    for (; plies < 40; ++plies) {
      const Move move = seededBook.Probe(position, 0);
      if (move.isNull()) break;
      game += MoveToEngineText(move) + " ";
      MakeMove(position, move);
    }
    EXPECT_GE(plies, 2) << game; // every first move has book replies
    totalPlies += plies;
    games.insert(game);
    firstMoves.insert(game.substr(0, 4));
  }
  EXPECT_GE(totalPlies, 20 * 8); // games stay in the book for about a dozen plies on average
  EXPECT_GE(games.size(), 15u);
  EXPECT_GE(firstMoves.size(), 2u);
  // The same seed gives the same game.
  const auto replay = [&](std::uint32_t seed) {
    BookRandom seeded(seed);
    OpeningBook seededBook(ShippedBookFolder(), folder.sink(), seeded.source());
    Position position;
    std::string game;
    for (Move move; !(move = seededBook.Probe(position, 0)).isNull();) {
      game += MoveToEngineText(move) + " ";
      MakeMove(position, move);
    }
    return game;
  };
  EXPECT_EQ(replay(7), replay(7));
  EXPECT_TRUE(folder.warnings.empty());
}

} // namespace
} // namespace tarn::test
