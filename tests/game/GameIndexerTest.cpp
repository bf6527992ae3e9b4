// The game index: the same games at the same offsets as the Select Game scan
// on every real file, the listed tags of a game, the moves counted, and the
// damage the reader would report, on damaged files of every kind.

#include "game/GameIndexer.h"
#include "game/PgnReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tarn {
namespace {

namespace fs = std::filesystem;

std::string indexedFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint64_t> scannedOffsets(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::uint64_t> offsets;
  for (const std::string& entry : ScanGames(in)) offsets.push_back(std::uint64_t(GameEntryOffset(entry)));
  return offsets;
}

std::vector<std::uint64_t> indexedOffsets(const GameIndex& index) {
  std::vector<std::uint64_t> offsets;
  for (const IndexedGame& game : index.games()) offsets.push_back(game.offset);
  return offsets;
}

std::vector<fs::path> dataFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TARN_DATA_DIR) / "pgn"))
    if (entry.path().extension() == ".pgn") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Every real file: the same games as the scan, and for each game that the
// reader reads to its end, the same number of moves, and damage exactly
// where the reader reports unrecognized text.
TEST(GameIndexer, AgreesWithTheReaderOnEveryRealFile) {
  std::size_t games = 0;
  for (const fs::path& path : dataFiles()) {
    SCOPED_TRACE(path.string());
    const std::string text = indexedFileText(path);
    const GameIndex index = IndexGames(text);
    ASSERT_EQ(indexedOffsets(index), scannedOffsets(text));
    for (std::size_t i = 0; i < index.size(); ++i) {
      SCOPED_TRACE("game " + std::to_string(i + 1));
      std::istringstream in(text);
      Position start;
      GameLog log;
      PgnMessages messages;
      if (!LoadPgnGame(start, in, log, std::streamoff(index[i].offset), messages)) continue;
      if (!messages.badMoveText().empty()) continue;
      EXPECT_EQ(index[i].moves, (log.count() + 1) / 2);
      EXPECT_EQ(messages.unrecognizedCount() > 0, index.damage(i).starts_with("Unrecognized text")) << index.damage(i);
      ++games;
    }
  }
  EXPECT_GT(games, 1000u);
}

// Texts on which the scan's rules are easy to get wrong: a byte order mark,
// "[" inside comments, a first tag that is not Event, "vent", tags whose
// value runs over several lines, and "[Event" inside a comment.
TEST(GameIndexer, FindsTheScansGamesInAwkwardTexts) {
  const std::string texts[] = {
      "\xEF\xBB\xBF[Event \"a\"]\n1. e4 *\n[Event \"b\"]\n1. d4 *\n",
      "[Event \"a\"]\n1. e4 {[%clk 0:01:00]} e5 *\n\n[Event \"b\"]\n*",
      "[White \"x\"]\n[Event \"a\"]\n1. e4 *\n[[Event \"b\"] *",
      "[vent \"a\"] 1. e4 * [Event\"b\"][Site \"s\"] *",
      "[Event \"a\nb\"]\n[Site \"x\\\"]\" ] 1. e4 * { [Event \"inside\"] } [Event \"c\"] *",
      "no games at all [ [ ] ] [Even \"x\"]",
      "[Event \"unclosed\n1. e4 e5 *\n[Event \"next\"] *",
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(indexedOffsets(IndexGames(text)), scannedOffsets(text));
  }
}

TEST(GameIndexer, KeepsTheListedTags) {
  const std::string text = "[Event \"Øvre \\\"Open\\\"\"]\n[Site \"Oslo\"]\n[Date \"1999.05.??\"]\n[Round \"3.1\"]\n"
                           "[White \"Müller, Hans\"]\n[Black \"?\"]\n[Result \"1/2-1/2\"]\n[WhiteElo \"2450\"]\n"
                           "[BlackElo \"strong\"]\n[ECO \"b33\"]\n[White \"Second\"]\n\n"
                           "1. e4 c5 (1... e5 2. Nf3) 2. Nf3 {a comment; 3. d4} Nc6 3. O-O-O 0-0 1/2-1/2\n";
  const GameIndex index = IndexGames(text);
  ASSERT_EQ(index.size(), 1u);
  const std::pair<GameColumn, std::string> cells[] = {
      {GameColumn::NUMBER, "1"},        {GameColumn::WHITE_PLAYER, "Müller, Hans"},
      {GameColumn::WHITE_ELO, "2450"},  {GameColumn::BLACK_PLAYER, ""},
      {GameColumn::BLACK_ELO, ""},      {GameColumn::RESULT, "1/2-1/2"},
      {GameColumn::DATE, "1999.05.??"}, {GameColumn::EVENT, "Øvre \"Open\""},
      {GameColumn::SITE, "Oslo"},       {GameColumn::ROUND, "3.1"},
      {GameColumn::ECO, "B33"},         {GameColumn::MOVES, "3"},
  };
  for (const auto& [column, expected] : cells) EXPECT_EQ(index.cell(0, column), expected) << GameColumnName(column);
  EXPECT_TRUE(index.damage(0).empty());
}

TEST(GameIndexer, StoresEachTextOnce) {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "[Event \"Club\"]\n[White \"Ann\"]\n[Black \"" + std::string(i % 2 ? "Bo" : "Cy") + "\"]\n1. e4 *\n\n";
  const GameIndex index = IndexGames(text);
  ASSERT_EQ(index.size(), 100u);
  EXPECT_EQ(index.textCount(), 5u); // the empty text, Club, Ann, Cy, Bo
  EXPECT_EQ(index[0].white, index[99].white);
}

const std::string THREE_SCANNED_GAMES = "[Event \"one\"]\n1. e4 e5 2. Nf3 1-0\n\n"
                                        "[Event \"two\"]\n1. d4 {long think} d5 2. c4 0-1\n\n"
                                        "[Event \"three\"]\n1. c4 e5 1/2-1/2\n";

// A file cut anywhere: no crash, the games before the cut intact, and the
// game cut short marked unless the cut falls after its result.
TEST(GameIndexer, ReadsAFileCutAnywhere) {
  for (std::size_t length = 0; length <= THREE_SCANNED_GAMES.size(); ++length) {
    const std::string cut = THREE_SCANNED_GAMES.substr(0, length);
    SCOPED_TRACE(cut);
    const GameIndex index = IndexGames(cut);
    ASSERT_EQ(indexedOffsets(index), scannedOffsets(cut));
    for (std::size_t i = 0; i + 1 < index.size(); ++i) EXPECT_TRUE(index.damage(i).empty());
    if (index.empty()) continue;
    const std::string lastGame = cut.substr(std::size_t(index.games().back().offset));
    const bool hasResult = lastGame.find(" 1-0") != std::string::npos || lastGame.find(" 0-1") != std::string::npos ||
                           lastGame.find(" 1/2-1/2") != std::string::npos;
    if (hasResult)
      EXPECT_EQ(index.damage(index.size() - 1), "");
    else
      EXPECT_NE(index.damage(index.size() - 1), "");
  }
  EXPECT_EQ(IndexGames(THREE_SCANNED_GAMES.substr(0, THREE_SCANNED_GAMES.find("d5"))).damage(1),
            "The file ends before the game's result.");
  EXPECT_EQ(IndexGames(THREE_SCANNED_GAMES.substr(0, THREE_SCANNED_GAMES.find("think"))).damage(1),
            "The file ends inside a comment.");
}

TEST(GameIndexer, FindsTheGamesAroundBinaryDataAndHugeLines) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += char((i * 37 + 11) % 256);
  const std::size_t secondGame = THREE_SCANNED_GAMES.find("[Event \"two\"]");
  const std::size_t insideSecond = THREE_SCANNED_GAMES.find("d5");

  // Between two games, after a result: the reader never gets there.
  std::string between = THREE_SCANNED_GAMES;
  between.insert(secondGame, binary + "\n");
  // In the middle of a game's moves.
  std::string inside = THREE_SCANNED_GAMES;
  inside.insert(insideSecond, binary + " ");
  // A comment and a line of megabytes.
  std::string huge = THREE_SCANNED_GAMES;
  huge.insert(insideSecond, "{" + std::string(3 << 20, 'x') + "} ");

  for (const std::string* text : {&between, &inside, &huge}) {
    const GameIndex index = IndexGames(*text);
    EXPECT_EQ(indexedOffsets(index), scannedOffsets(*text));
    ASSERT_GE(index.size(), 3u);
    EXPECT_EQ(index.cell(0, GameColumn::EVENT), "one");
    EXPECT_EQ(index.cell(index.size() - 1, GameColumn::EVENT), "three");
    EXPECT_EQ(index.damage(index.size() - 1), "");
  }
  EXPECT_EQ(IndexGames(between).damage(0), "");
  const GameIndex damaged = IndexGames(inside);
  EXPECT_TRUE(damaged.damage(1).starts_with("Unrecognized text \\x")) << damaged.damage(1);
  EXPECT_EQ(damaged[1].damaged, 1);
  EXPECT_EQ(IndexGames(huge).damage(1), "");
  EXPECT_EQ(IndexGames(huge)[1].moves, 2);
}

// A file is read in windows; whatever their size, and wherever they cut a
// tag, a token or a comment, the index is the one of the whole text at once.
TEST(GameIndexer, ReadsAStreamInWindowsOfAnySize) {
  std::vector<std::string> texts;
  for (const fs::path& path : dataFiles()) texts.push_back(indexedFileText(path));
  texts.push_back("\xEF\xBB\xBF[Event \"a\\\"b\"]\n1. e4 {[%clk 0:01:00]} e5 0-0 (1... c5 2. Nf3 1-0) $1 !? *\n"
                  "[vent \"x\"] 1. d4 \x01 ; line [comment\n 1/2-1/2 [[Event \"y\"] 1-");
  for (std::size_t length = 0; length <= THREE_SCANNED_GAMES.size(); length += 5)
    texts.push_back(THREE_SCANNED_GAMES.substr(0, length));
  for (const std::size_t window : {1, 7, 64, 4096}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE("window " + std::to_string(window) + ": " + text.substr(0, 80));
      const GameIndex whole = IndexGames(text);
      std::istringstream in(text);
      const GameIndex read = IndexGameStream(in, window);
      ASSERT_EQ(read.games(), whole.games());
      EXPECT_EQ(read.arena(), whole.arena());
      EXPECT_EQ(read.textEnds(), whole.textEnds());
      EXPECT_EQ(read.damageList(), whole.damageList());
    }
  }
}

TEST(GameIndexer, HandsOnBatchesInOrderAndStopsWhenAsked) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "[Event \"e" + std::to_string(i) + "\"]\n1. e4 *\n";
  IndexBatching eager;
  eager.firstBatch = eager.laterBatches = std::chrono::milliseconds(0);

  GameIndex whole;
  int batches = 0;
  IndexProgress last;
  EXPECT_TRUE(ScanGameIndex(
      text, nullptr,
      [&](GameIndexBatch&& batch, const IndexProgress& progress) {
        ++batches;
        EXPECT_GE(progress.bytesRead, last.bytesRead);
        last = progress;
        whole.append(std::move(batch));
      },
      eager));
  EXPECT_GT(batches, 2);
  EXPECT_TRUE(last.done);
  EXPECT_EQ(last.games, 2000u);
  EXPECT_EQ(whole.games(), IndexGames(text).games());
  EXPECT_EQ(whole.cell(1999, GameColumn::EVENT), "e1999");

  std::atomic<bool> stop{false};
  GameIndex part;
  EXPECT_FALSE(ScanGameIndex(
      text, &stop,
      [&](GameIndexBatch&& batch, const IndexProgress&) {
        part.append(std::move(batch));
        stop = true;
      },
      eager));
  EXPECT_LT(part.size(), 2000u);
  for (std::size_t i = 0; i < part.size(); ++i) EXPECT_EQ(part[i], whole[i]);
}

} // namespace
} // namespace tarn
