// The book builder's reader of PGN game text: tags and main lines.

#include "game/BookGameReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tarn::test {
namespace {

// Runs the PGN reader over fixture games, real files and broken snippets, and compares the tags,
// moves and results it fills in. A test puts a reader on a stream and calls next, which fills the
// given game and returns true, or returns false once the text holds no further game. Joined turns
// a move list into one string, so a mismatch prints as a readable line.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

TEST(BookGameReader, ReadsTagsAndMainLineOfEachGame) {
  std::ifstream in(TARN_TEST_DATA_DIR "/book-games.pgn");
  ASSERT_TRUE(in);
  PgnGameTextReader reader(in);
  struct Expected {
    const char* event;
    const char* moves;
    const char* result;
  };
  // The rows stand in the order of the games in the file, because a single reader walks through it
  // once.
  const Expected games[] = {
      {"Escapes and marks", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7", "1-0"},
      {"Variations inside variations", "d4 Nf6 c4 e6 Nc3 Bb4", "0-1"},
      {"No result in the movetext", "c4 e5 Nc3", ""},
      {"No moves", "", "*"},
  };
  // The same object is filled again for each game, so next has to clear what the previous one
  // left: the last row expects no moves right after a game with three.
  PgnGameText game;
  for (const Expected& expected : games) {
    ASSERT_TRUE(reader.next(game)) << expected.event;
    EXPECT_EQ(game.tag("Event"), expected.event);
    EXPECT_EQ(Joined(game.moves), expected.moves) << expected.event;
    EXPECT_EQ(game.result, expected.result) << expected.event;
  }
  // Asked twice because the end must be lasting: a further call after the first false must not
  // start over or deliver the last game again.
  EXPECT_FALSE(reader.next(game));
  EXPECT_FALSE(reader.next(game));
}

TEST(BookGameReader, TagValuesAndRealFiles) {
  std::ifstream fixture(TARN_TEST_DATA_DIR "/book-games.pgn");
  PgnGameTextReader fixtureReader(fixture);
  PgnGameText game;
  ASSERT_TRUE(fixtureReader.next(game));
  // PGN puts a backslash before a quote inside a tag value. The expected text has bare quotes, so
  // the reader must drop the backslashes.
  EXPECT_EQ(game.tag("White"), "A \"quoted\" name");
  EXPECT_EQ(game.tag("WhiteElo"), "2450");
  EXPECT_EQ(game.tag("Black"), "");

  struct RealFile {
    const char* path;
    const char* firstMoves; // the first plies of the main line
    // Counts half-moves of the whole main line, so moves beyond the ten compared as text are
    // covered too; 13 means seven by White and six by Black.
    std::size_t plies;
    const char* result;
  };
  const RealFile files[] = {
      {"/pgn/python-chess-tests/variations-nags-and-comments.pgn", "e4 c5 Nf3 g6 d4 cxd4 Qxd4 Nf6 Ba6 bxa6", 13, "*"},
      {"/pgn/python-chess-tests/chessbase-empty-line.pgn", "e4 e5 Nf3 Nc6 Bb5 Nf6 d3 Bc5 Bxc6 dxc6", 134, "0-1"},
      {"/pgn/python-chess-tests/utf8-bom.pgn", "", 0, "*"},
  };
  for (const RealFile& file : files) {
    std::ifstream in(std::string(TARN_DATA_DIR) + file.path);
    ASSERT_TRUE(in) << file.path;
    PgnGameTextReader reader(in);
    ASSERT_TRUE(reader.next(game)) << file.path;
    EXPECT_EQ(game.moves.size(), file.plies) << file.path;
    // The smaller of ten and the list's size keeps the end iterator inside the list. With 0 moves
    // the range is empty and Joined gives "", as the last row expects.
    std::vector<std::string> first(game.moves.begin(),
                                   game.moves.begin() + std::min<std::size_t>(10, game.moves.size()));
    EXPECT_EQ(Joined(first), file.firstMoves) << file.path;
    EXPECT_EQ(game.result, file.result) << file.path;
  }
}

TEST(BookGameReader, DamagedTextEndsWithoutFault) {
  const char* texts[] = {"[",
                         "[Event \"open",
                         "{ never closed",
                         "1. e4 (((",
                         "1. e4 ))) e5",
                         "[Event \"x\"]\n\n$",
                         "\xEF\xBB\xBF",
                         "[]]]",
                         "1-0 1-0 1-0",
                         "%"};
  for (const char* text : texts) {
    std::istringstream in(text);
    PgnGameTextReader reader(in);
    PgnGameText game;
    // The limit of ten turns a reader that returns true forever into a failed check instead of a
    // hang. How many games come out of a snippet is left open.
    int games = 0;
    while (reader.next(game) && games < 10) ++games;
    EXPECT_LT(games, 10) << text;
  }
}

} // namespace
} // namespace tarn::test
