// tarn-cli pgn and play --pgn, run as programs.

#include "game/PgnReader.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tarn {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

struct CliRun {
  int status = -1;
  std::string out, err;
};

std::string Quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// Runs tarn-cli with its program folder in `home`.
CliRun RunCli(const std::vector<std::string>& args, const TempFolder& home) {
  const std::filesystem::path errFile = home / "stderr.txt";
  std::string command = "TARN_HOME=" + Quoted(home.path().string()) + " " + Quoted(TARN_CLI_PATH);
  for (const std::string& arg : args) command += ' ' + Quoted(arg);
  command += " 2>" + Quoted(errFile.string());
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, read);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = readFile(errFile);
  std::filesystem::remove(errFile);
  return run;
}

const std::string THREE_GAMES = "[Event \"One\"]\n[White \"Alpha, A\"]\n[Black \"Beta\"]\n[Result \"1-0\"]\n\n"
                                "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
                                "[Event \"Two\"]\n[Site \"Town\"]\n[Round \"2\"]\n[Date \"1999.01.02\"]\n\n"
                                "1. d4 d5 2. c4 e6 1/2-1/2\n\n"
                                "[Event \"Three\"]\n\n1. f3! e5 2. g4?? Qh4# 0-1\n";

// The output without its Date tag's value, which is today's.
std::string WithoutDate(const std::string& text) {
  const std::size_t at = text.find("[Date \"");
  if (at == std::string::npos) return text;
  std::string result = text.substr(0, at + 7);
  result += 'D';
  result.append(text, text.find('"', at + 7), std::string::npos);
  return result;
}

const std::string HEADER_START = "[Event \"?\"]\n[Site \"?\"]\n[Date \"D\"]\n[Round \"?\"]\n"
                                 "[White \"\"]\n[Black \"Tarn 3.0 (5s/move)\"]\n";

TEST(PgnCommand, ListsTheGamesOfAFile) {
  TempFolder home;
  writeFile(home / "three.pgn", THREE_GAMES);
  const CliRun run = RunCli({"pgn", (home / "three.pgn").string(), "--list"}, home);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "1\tAlpha-Beta,   1-0\n2\t-, Town(2) 1999 \n3\t-,   \n");
  EXPECT_EQ(run.err, "");
}

TEST(PgnCommand, WritesTheChosenGameWithItsOwnTagsAndMarks) {
  TempFolder home;
  writeFile(home / "three.pgn", THREE_GAMES);
  const CliRun second = RunCli({"pgn", (home / "three.pgn").string(), "--game", "2"}, home);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(WithoutDate(second.out),
            "[Event \"Two\"]\n[Site \"Town\"]\n[Round \"2\"]\n[Date \"D\"]\n\n1. d4 d5 2. c4 e6 1/2-1/2\n");
  EXPECT_EQ(second.err, "");

  // Move marks are part of the game.
  const CliRun third = RunCli({"pgn", (home / "three.pgn").string(), "--game", "3"}, home);
  EXPECT_EQ(third.status, 0);
  EXPECT_EQ(third.err, "");
  EXPECT_EQ(third.out, "[Event \"Three\"]\n\n1. f3! e5 2. g4?? Qh4# 0-1\n");

  // What it writes reads back the same.
  writeFile(home / "again.pgn", third.out);
  const CliRun again = RunCli({"pgn", (home / "again.pgn").string()}, home);
  EXPECT_EQ(WithoutDate(again.out), WithoutDate(third.out));
}

TEST(PgnCommand, APositionFileGivesAGameSetUpFromIt) {
  TempFolder home;
  writeFile(home / "end.fen", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\n");
  const CliRun run = RunCli({"pgn", (home / "end.fen").string()}, home);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(WithoutDate(run.out), HEADER_START + "[Result \"*\"]\n[ECO \"\"]\n[SetUp \"1\"]\n"
                                                 "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n *\n");
}

struct BadCase {
  const char* name;
  std::vector<std::string> args; // "{dir}" stands for the test's folder
  std::string err;               // the start of standard error
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class PgnCommandBadInputTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(PgnCommandBadInputTest, ExitsWithStatusTwo) {
  TempFolder home;
  writeFile(home / "three.pgn", THREE_GAMES);
  writeFile(home / "badfen.pgn", "[Event \"?\"]\n[FEN \"k7/8 w\"]\n\n1. e4 *\n");
  std::vector<std::string> args{"pgn"};
  for (std::string arg : GetParam().args) {
    if (const std::size_t at = arg.find("{dir}"); at != std::string::npos) arg.replace(at, 5, home.path().string());
    args.push_back(arg);
  }
  const CliRun run = RunCli(args, home);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(GetParam().err, 0), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, PgnCommandBadInputTest,
    ::testing::Values(BadCase{"NoFile", {}, "pgn: usage: "}, BadCase{"OnlyOptions", {"--list"}, "pgn: usage: "},
                      BadCase{"GameZero", {"{dir}/three.pgn", "--game", "0"}, "pgn: usage: "},
                      BadCase{"GameNotANumber", {"{dir}/three.pgn", "--game", "two"}, "pgn: usage: "},
                      BadCase{"ListAndGame", {"{dir}/three.pgn", "--list", "--game", "1"}, "pgn: usage: "},
                      BadCase{"TwoFiles", {"{dir}/three.pgn", "{dir}/three.pgn"}, "pgn: usage: "},
                      BadCase{"UnknownOption", {"{dir}/three.pgn", "--all"}, "pgn: usage: "},
                      BadCase{"MissingFile", {"{dir}/absent.pgn"}, "pgn: cannot open "},
                      BadCase{"GameBeyondTheFile", {"{dir}/three.pgn", "--game", "4"}, "pgn: no game 4 in "},
                      BadCase{"InvalidFenTag", {"{dir}/badfen.pgn"}, "Invalid FEN position specified in PGN file"},
                      BadCase{"UnknownType", {"{dir}/stderr.txt"}, "Unknown file type."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayPgn, EngineGamesAreAppendedToTheFile) {
  TempFolder home;
  const auto file = home / "games.pgn";
  writeFile(file, "[Event \"Earlier\"]\n\n1. e4 *\n\n");
  const CliRun run = RunCli({"play", "--white", "engine:depth=1", "--black", "engine:depth=1", "--games", "2",
                             "--max-plies", "12", "--no-book", "--no-ponder", "--seed", "3", "--pgn", file.string()},
                            home);
  ASSERT_EQ(run.status, 0) << run.err;

  std::istringstream in(readFile(file));
  const std::vector<std::string> games = ScanGames(in);
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(GameEntryDescription(games[0]), "-,   ");
  for (int game = 1; game <= 2; ++game) {
    // Tarn at depth 1 against itself, twelve plies, adjudicated a draw.
    EXPECT_EQ(GameEntryDescription(games[std::size_t(game)]).substr(0, 35), "Tarn 3.0 (1 ply)-Tarn 3.0 (1 ply), ");
    Position start;
    GameLog log;
    PgnMessages messages;
    EXPECT_TRUE(LoadPgnGame(start, in, log, GameEntryOffset(games[std::size_t(game)]), messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(log.count(), 12);
    EXPECT_EQ(log.LastResult(), "1/2-1/2");
  }
  EXPECT_NE(run.out.find("Result: 1/2-1/2"), std::string::npos);

  const CliRun badFile = RunCli({"play", "--games", "1", "--pgn", (home / "no" / "such.pgn").string()}, home);
  EXPECT_EQ(badFile.status, 2);
  EXPECT_EQ(badFile.err.rfind("play: cannot open ", 0), 0u) << badFile.err;
}

} // namespace
} // namespace tarn
