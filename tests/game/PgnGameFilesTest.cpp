// The reader and the writer on every game of the real PGN files in data/pgn:
// each game loads, what the writer makes of it reads back the same, and the
// moves agree with an independent reader, the chess.js package run by
// Node.js (skipped when Node.js or chess.js is not installed; npm install
// --prefix tests/tools installs it).

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "game/PgnReader.h"
#include "game/PgnWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tarn {
namespace {

namespace fs = std::filesystem;

constexpr int SKIP_STATUS = 77;
// The games in data/pgn, as its README counts them.
constexpr std::size_t GAMES_IN_DATA = 1242;

struct FileGame {
  std::string file; // relative to data/pgn
  int number = 0;   // 1-based in its file
  std::string text; // the game's bytes, from its first "[" to the next game's
  bool loaded = false;
  std::string startFen; // empty for the standard start position
  GameLog log;
  PgnMessages messages;

  std::string name() const { return file + " game " + std::to_string(number); }
  std::string moves() const {
    std::string moves;
    for (int i = 0; i < log.count(); ++i) {
      if (i > 0) moves += ' ';
      moves += MoveToEngineText(log.record(i).move);
    }
    return moves;
  }
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every game of every file, read as "Open game..." reads it: the files are
// scanned, and each listed game is read from its offset.
const std::vector<FileGame>& AllGames() {
  static const std::vector<FileGame> games = [] {
    const fs::path folder = fs::path(TARN_DATA_DIR) / "pgn";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.path().extension() == ".pgn") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<FileGame> all;
    for (const fs::path& path : files) {
      const std::string content = ReadWhole(path);
      std::istringstream in(content);
      const std::vector<std::string> entries = ScanGames(in);
      std::vector<std::streamoff> offsets;
      for (const std::string& entry : entries) offsets.push_back(GameEntryOffset(entry));
      if (offsets.empty()) offsets.push_back(0);
      for (std::size_t i = 0; i < offsets.size(); ++i) {
        FileGame& game = all.emplace_back();
        game.file = fs::relative(path, folder).string();
        game.number = int(i + 1);
        const std::size_t end = i + 1 < offsets.size() ? std::size_t(offsets[i + 1]) : content.size();
        game.text = content.substr(std::size_t(offsets[i]), end - std::size_t(offsets[i]));
        Position start;
        game.loaded = LoadPgnGame(start, in, game.log, offsets[i], game.messages);
        const std::string fen = WriteFen(start, true);
        if (fen != WriteFen(Position(), true)) game.startFen = fen;
      }
    }
    return all;
  }();
  return games;
}

// The characters of what the reader does not take: variations, NAGs and
// annotation marks. Everything else in these files is read.
bool IsKnownUnsupported(const std::string& message) {
  for (const char* mark : {"(", "$", "!", "?"})
    if (message == std::string("Unrecognized text ") + mark + " in PGN file") return true;
  return false;
}

// Two games hold what is not standard notation: a null move, and moves in
// engine form. Their reading stops there, keeping the moves before.
std::string ExpectedBadMove(const std::string& file) {
  if (file.ends_with("anastasian-lewis.pgn")) return "Z0 is not legal";
  if (file.ends_with("uci-moves.pgn")) return "move 1 (White): g1f3 is not legal";
  return "";
}

TEST(PgnGameFiles, EveryGameLoadsWithItsMainLine) {
  const std::vector<FileGame>& games = AllGames();
  EXPECT_EQ(games.size(), GAMES_IN_DATA);
  std::map<std::string, int> withMessages;
  int moves = 0, empty = 0;
  for (const FileGame& game : games) {
    EXPECT_TRUE(game.loaded) << game.name();
    moves += game.log.count();
    if (game.log.count() == 0) ++empty;
    for (const std::string& text : game.messages.firstUnrecognized())
      EXPECT_TRUE(IsKnownUnsupported(text)) << game.name() << ": " << text;
    if (game.messages.unrecognizedCount() > 0) ++withMessages[game.file];
    EXPECT_TRUE(game.messages.errorText().empty()) << game.name();
    const std::string expected = ExpectedBadMove(game.file);
    if (expected.empty())
      EXPECT_EQ(game.messages.badMoveText(), "") << game.name();
    else
      EXPECT_TRUE(game.messages.badMoveText().ends_with(expected))
          << game.name() << ": " << game.messages.badMoveText();
  }
  std::cout << "Read " << games.size() << " games, " << moves << " moves; " << empty << " games without moves\n";
  for (const auto& [file, count] : withMessages) std::cout << "  " << file << ": " << count << " games with messages\n";
}

TEST(PgnGameFiles, WrittenGamesReadBackTheSame) {
  const PgnDate date{2024, 6, 7};
  for (const FileGame& game : AllGames()) {
    const std::string text = PgnText(game.log, "White", "Black", "", date, game.startFen);
    std::istringstream in(text);
    Position start;
    GameLog again;
    PgnMessages messages;
    ASSERT_TRUE(LoadPgnGame(start, in, again, 0, messages)) << game.name();
    EXPECT_TRUE(messages.empty()) << game.name() << '\n' << text;
    ASSERT_EQ(again.count(), game.log.count()) << game.name();
    for (int i = 0; i < again.count(); ++i) {
      EXPECT_EQ(again.record(i).move, game.log.record(i).move) << game.name() << " ply " << i + 1;
      EXPECT_EQ(again.record(i).text, game.log.record(i).text) << game.name() << " ply " << i + 1;
    }
    EXPECT_EQ(again.LastResult(), game.log.LastResult()) << game.name();
  }
}

TEST(PgnGameFiles, MovesAgreeWithChessJs) {
  if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "Node.js is not installed";
  const fs::path script = fs::path(TARN_TEST_DATA_DIR) / "pgn-agreement.js";
  ASSERT_TRUE(fs::exists(script)) << script;
  const std::vector<FileGame>& games = AllGames();
  const fs::path input = fs::temp_directory_path() / ("tarn-pgn-agreement-" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream file(input, std::ios::binary);
    for (const FileGame& game : games) file << game.text << '\0';
  }
  const std::string command = "node '" + script.string() + "' '" + input.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[65536];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  const int status = pclose(pipe);
  fs::remove(input);
  if (WIFEXITED(status) && WEXITSTATUS(status) == SKIP_STATUS) GTEST_SKIP() << "chess.js is not installed";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "node failed: " << output.substr(0, 2000);

  std::istringstream lines(output);
  int same = 0, theyFailed = 0, mainLineOnly = 0;
  for (const FileGame& game : games) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << "chess.js wrote too few lines";
    std::istringstream words(line);
    std::string verdict, result;
    words >> verdict >> result;
    if (verdict == "MAINLINE") ++mainLineOnly;
    if (verdict != "OK" && verdict != "MAINLINE") {
      // Only the null-move game is beyond chess.js; ours reads up to that move.
      ++theyFailed;
      EXPECT_FALSE(game.messages.badMoveText().empty()) << game.name() << ": chess.js says " << line;
      continue;
    }
    std::string theirs, move;
    while (words >> move) {
      if (!theirs.empty()) theirs += ' ';
      theirs += move;
    }
    // Where ours stopped at what it does not read, it has the moves before.
    if (game.messages.badMoveText().empty()) {
      EXPECT_EQ(game.moves(), theirs) << game.name();
    } else {
      EXPECT_EQ(theirs.rfind(game.moves(), 0), 0u) << game.name();
      EXPECT_NE(game.moves(), theirs) << game.name();
      continue;
    }
    // Our record keeps the movetext's result, when the game has a move to carry it.
    if (game.log.count() > 0 && result != "*" && result != "-") {
      EXPECT_EQ(game.log.LastResult(), result) << game.name();
    }
    if (game.moves() == theirs) ++same;
  }
  std::cout << "Compared with chess.js: " << same << " of " << games.size() << " games with the same moves, "
            << theyFailed << " that chess.js could not read; " << mainLineOnly
            << " games that chess.js read only without comments, variations and NAGs\n";
  EXPECT_GT(same, 0);
}

} // namespace
} // namespace tarn
