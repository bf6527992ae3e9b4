/*
 * Checks that saving a game into a file changes that game and nothing around it but the line
 * breaks that part games. The fixture puts three known games on disk; the tests then replace,
 * append or write whole files and compare the bytes and the returned span with strings built by
 * hand. That span ties the steps together: it says where the saved game now lies, so it can be
 * hashed or handed to the next replace. Failures come from outputs that stop accepting data and
 * from places or paths that do not fit, and the old file must survive them.
 */
#include "game/GameFileUpdate.h"

#include "platform/FailingOutput.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// A default-constructed directory iterator is the end, so this counts files and folders alike,
// without going into subfolders.
std::size_t filesIn(const fs::path& folder) { return std::size_t(std::distance(fs::directory_iterator(folder), {})); }

// Three games as a file holds them: each up to the next one's "[", the last one up to the end.
const std::array<std::string, 3> GAMES = {
    "[Event \"First\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n",
    "[Event \"Second\"]\n[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n\n",
    "[Event \"Third\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n",
};
// At 19 bytes this is shorter than each entry of GAMES (53 to 77 bytes), while LONG_GAME with 130
// is longer than each, so the games after a replaced one move both ways.
const std::string SHORT_GAME = "[Event \"Short\"]\n\n*\n";
const std::string LONG_GAME = "[Event \"Long\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
                              "1. c4 e5 2. Nc3 Nf6 3. Nf3 Nc6 4. g3 d5 5. cxd5 Nxd5 6. Bg2 Nb6 7. O-O Be7 *\n";

class GameFileUpdateTest : public ::testing::Test {
protected:
  void SetUp() override { test::writeFile(path, GAMES[0] + GAMES[1] + GAMES[2]); }

  // Adds up the sizes of the games before this one: with sizes 77, 58 and 53, game 1 is {77, 58}
  // and game 2 is {135, 53}. Right only while the file still holds GAMES unchanged.
  static GameSpan spanOf(std::size_t game) {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < game; ++i) offset += GAMES[i].size();
    return {std::streamoff(offset), std::streamoff(GAMES[game].size())};
  }

  // Must stay above path: members are initialized in the order they are declared, and path is
  // built from folder.
  test::TempFolder folder;
  const fs::path path = folder / "games.pgn";
};

TEST_F(GameFileUpdateTest, ReplacingAGameKeepsEveryOtherGameByteForByte) {
  for (std::size_t game = 0; game < GAMES.size(); ++game) {
    for (const std::string& text : {SHORT_GAME, LONG_GAME}) {
      SCOPED_TRACE("game " + std::to_string(game) + ": " + text.substr(0, 15));
      // Writes the three games afresh, so a failed check in one round cannot spoil the next and
      // spanOf holds again.
      SetUp();
      const SaveOutcome outcome = ReplaceGameInFile(path, spanOf(game), text);
      ASSERT_TRUE(outcome) << outcome.failure;

      // The new game ends with a blank line before a following game, with its line break at the end of the file.
      const bool last = game + 1 == GAMES.size();
      const std::string saved = last ? text : text + "\n";
      // The offset is the old one because the game before already ends with a blank line. The
      // length counts the added line break: SHORT_GAME in place of game 1 gives {77, 20}, 19 bytes
      // and one more.
      EXPECT_EQ(outcome.span, (GameSpan{spanOf(game).offset, std::streamoff(saved.size())}));
      EXPECT_EQ(HashOfRange(path, outcome.span), HashOfBytes(saved));

      // Walks the saved file game by game, using the returned length for the replaced one. With
      // SHORT_GAME as game 1, the others are looked for at 0 and 97, and the sum, 150, must be the
      // file size, so no stray bytes remain at the end.
      std::streamoff offset = 0;
      for (std::size_t other = 0; other < GAMES.size(); ++other) {
        if (other == game) {
          offset += outcome.span.length;
          continue;
        }
        const GameSpan moved{offset, std::streamoff(GAMES[other].size())};
        EXPECT_EQ(HashOfRange(path, moved), HashOfBytes(GAMES[other])) << "game " << other;
        offset += moved.length;
      }
      EXPECT_EQ(std::streamoff(fs::file_size(path)), offset);

      // Saving the old text into the new place gives back the old file exactly.
      ASSERT_TRUE(ReplaceGameInFile(path, outcome.span, GAMES[game]));
      // Exact because the returned span includes the added line break, which goes out with the
      // game, and the old text already ends as its place needs.
      EXPECT_EQ(test::readFile(path), GAMES[0] + GAMES[1] + GAMES[2]);
    }
  }
}

TEST_F(GameFileUpdateTest, SeparatorsGoOnlyBetweenTheSavedGameAndItsNeighbours) {
  struct Case {
    const char* name;
    // The file is before, a fixed old game, then after; text takes the old game's place.
    std::string before, text, after;
    std::string leading, trailing; // what the save adds around text
  };
  const Case cases[] = {
      {"next game right after", "", "[A]\n\n*\n", "[B]\n", "", "\n"},
      {"blank line starts what follows", "", "[A]\n\n*\n", "\n[B]\n", "", ""},
      {"text without a line break", "", "[A]\n\n*", "[B]\n", "", "\n\n"},
      {"text with its blank line", "", "[A]\n\n*\n\n", "[B]\n", "", ""},
      {"lines ending in \\r\\n", "", "[A]\r\n\r\n*\r\n", "\r\n[B]\r\n", "", ""},
      {"last game without a line break", "[P]\n\n*\n\n", "[A]\n\n*", "", "", "\n"},
      {"previous game without a blank line", "[P]\n\n*\n", "[A]\n\n*\n", "", "\n", ""},
      {"previous game on the same line", "[P]\n\n*", "[A]\n\n*\n", "", "\n\n", ""},
      {"an empty text removes the game", "[P]\n\n*\n\n", "", "[B]\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFile(path, c.before + "[Old]\n\n1-0\n\n" + c.after);
    // 12 is the length of the old game written above: 5 for the tag, 2 line breaks, 3 for the
    // result, 2 line breaks.
    const GameSpan old{std::streamoff(c.before.size()), 12};
    const SaveOutcome outcome = ReplaceGameInFile(path, old, c.text);
    ASSERT_TRUE(outcome) << outcome.failure;
    EXPECT_EQ(test::readFile(path), c.before + c.leading + c.text + c.trailing + c.after);
    // Leading breaks belong to the previous game and stay outside the span, trailing ones are
    // inside. With the previous game on the same line, 6 bytes and 2 breaks come first, giving {8,
    // 7}; removing a game leaves a span of length 0.
    EXPECT_EQ(outcome.span, (GameSpan{std::streamoff(c.before.size() + c.leading.size()),
                                      std::streamoff(c.text.size() + c.trailing.size())}));
  }
}

TEST_F(GameFileUpdateTest, AppendingPartsTheGameFromTheFileWithABlankLine) {
  struct Case {
    const char* name;
    std::optional<std::string> file; // nothing: no such file yet
    std::string text;
    std::string leading, trailing;
  };
  const Case cases[] = {
      {"file ending with a line break", "[A]\n\n*\n", "[B]\n\n*\n", "\n", ""},
      {"file ending without one", "[A]\n\n*", "[B]\n\n*\n", "\n\n", ""},
      {"file ending with a blank line", "[A]\n\n*\n\n", "[B]\n\n*\n", "", ""},
      {"empty file", "", "[B]\n\n*\n", "", ""},
      {"no file", std::nullopt, "[B]\n\n*", "", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp has already written the file, so it must go for the case that starts without one.
    fs::remove(path);
    if (c.file) test::writeFile(path, *c.file);
    const std::string before = c.file.value_or("");
    const SaveOutcome outcome = AppendGameToFile(path, c.text);
    ASSERT_TRUE(outcome) << outcome.failure;
    EXPECT_EQ(test::readFile(path), before + c.leading + c.text + c.trailing);
    EXPECT_EQ(outcome.span, (GameSpan{std::streamoff(before.size() + c.leading.size()),
                                      std::streamoff(c.text.size() + c.trailing.size())}));
  }
}

// The saves run while the array is built, one after another on the same file, before anything is
// checked. The comparison after the loop therefore covers all of them together.
TEST_F(GameFileUpdateTest, AFailedSaveLeavesTheOldFileWholeAndNoTemporary) {
  const std::string old = test::readFile(path);
  // Half of 188 bytes is 94, which lies past the first game's 77.
  const std::size_t halfway = old.size() / 2;
  struct Case {
    const char* name;
    SaveOutcome outcome;
    const char* reason;
  };
  const Case cases[] = {
      {"replace, disk full halfway", ReplaceGameInFile(path, spanOf(1), LONG_GAME, test::failingOutput(halfway)),
       "could not write the file: No space left on device"},
      {"replace, disk full at the new game", ReplaceGameInFile(path, spanOf(1), LONG_GAME, test::failingOutput(100)),
       "could not write the file: No space left on device"},
      {"append, disk full halfway", AppendGameToFile(path, LONG_GAME, test::failingOutput(halfway)),
       "could not write the file: No space left on device"},
      {"whole file, flush failing", WriteWholeFile(path, LONG_GAME, test::failingOutput(test::NEVER_FULL, EIO)),
       "could not write the file to disk: Input/output error"},
      {"game beyond the end", ReplaceGameInFile(path, {spanOf(2).offset, spanOf(2).length + 1}, LONG_GAME),
       "the game is no longer where it was in the file"},
      {"negative place", ReplaceGameInFile(path, {-1, 10}, LONG_GAME),
       "the game is no longer where it was in the file"},
      {"no such file", ReplaceGameInFile(folder / "gone.pgn", spanOf(0), LONG_GAME),
       "could not read the file: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.outcome);
    EXPECT_EQ(c.outcome.failure, c.reason);
  }
  EXPECT_EQ(test::readFile(path), old);
  // Only games.pgn may be left: a forgotten temporary, or a gone.pgn created by the failed
  // replace, would raise the count.
  EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST_F(GameFileUpdateTest, SavingKeepsTheFilePermissions) {
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(ReplaceGameInFile(path, spanOf(0), SHORT_GAME));
  ASSERT_TRUE(AppendGameToFile(path, SHORT_GAME));
  const SaveOutcome whole = WriteWholeFile(path, LONG_GAME);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole.span, (GameSpan{0, std::streamoff(LONG_GAME.size())}));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // st_mode also holds the file type, so the mask leaves just the permission bits.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(GameFileUpdateTest, HashOfRangeNeedsTheWholeRangeInTheFile) {
  EXPECT_EQ(HashOfRange(path, spanOf(1)), HashOfBytes(GAMES[1]));
  EXPECT_NE(HashOfRange(path, spanOf(0)), HashOfRange(path, spanOf(1)));
  // The last game ends at byte 188, so one byte more cannot be read, and a partial range gives no
  // hash instead of the hash of what was there.
  EXPECT_EQ(HashOfRange(path, {spanOf(2).offset, spanOf(2).length + 1}), std::nullopt);
  EXPECT_EQ(HashOfRange(folder / "gone.pgn", spanOf(0)), std::nullopt);
}

} // namespace
} // namespace tarn
