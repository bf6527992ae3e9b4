// Speed of saving one game in the middle of a large game file (about 50 MB,
// 28,000 games), beside plain copies of the same file as baselines: the
// library's file copy and the cp program. Saving rewrites the whole file and
// flushes it to disk, which a copy does not: "cp, then flush" is the copy
// that does the same. Compare the times as ratios.

#include "game/GameFileUpdate.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace tarn;
namespace fs = std::filesystem;

constexpr int GAME_COUNT = 28'000;
constexpr int MOVES_PER_GAME = 30;
constexpr unsigned SEED = 2024;

const std::array<const char*, 24> MOVE_WORDS = {"e4",  "e5",  "Nf3", "Nc6",  "Bb5", "a6",    "Ba4",  "Nf6",
                                                "O-O", "Be7", "Re1", "b5",   "Bb3", "d6",    "c3",   "O-O",
                                                "h3",  "Nb8", "d4",  "Nbd7", "c4",  "Qxd4+", "exd5", "Rfe8"};
const std::array<const char*, 8> NAMES = {"Ann", "Bob", "Carla", "Dmitri", "Eszter", "Farid", "Greta", "Hiroshi"};
const std::array<const char*, 3> RESULTS = {"1-0", "0-1", "1/2-1/2"};

// One game as a server exports it: tags, then moves with clock comments, then a blank line.
std::string syntheticGame(std::mt19937& random, int number) {
  auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  const char* result = RESULTS[pick(RESULTS.size())];
  std::string game;
  game += "[Event \"Rated Blitz game\"]\n[Site \"https://example.org/" + std::to_string(number) + "\"]\n";
  game += "[Date \"2024.05." + std::to_string(1 + number % 28) + "\"]\n[Round \"-\"]\n";
  game += "[White \"" + std::string(NAMES[pick(NAMES.size())]) + "\"]\n";
  game += "[Black \"" + std::string(NAMES[pick(NAMES.size())]) + "\"]\n";
  game += "[Result \"" + std::string(result) + "\"]\n";
  game += "[WhiteElo \"" + std::to_string(1200 + pick(1500)) + "\"]\n";
  game += "[BlackElo \"" + std::to_string(1200 + pick(1500)) + "\"]\n";
  game += "[ECO \"C" + std::to_string(60 + pick(40)) + "\"]\n[TimeControl \"180+0\"]\n[Termination \"Normal\"]\n\n";
  int seconds = 180;
  for (int move = 1; move <= MOVES_PER_GAME; ++move) {
    for (int side = 0; side < 2; ++side) {
      seconds = std::max(0, seconds - int(pick(5)));
      if (side == 0)
        game += std::to_string(move) + ". ";
      else
        game += std::to_string(move) + "... ";
      game += MOVE_WORDS[pick(MOVE_WORDS.size())];
      game += " { [%clk 0:0" + std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
              std::to_string(seconds % 60) + "] } ";
    }
    if (move % 6 == 0) game += "\n";
  }
  game += result;
  game += "\n\n";
  return game;
}

// The big file, made once in a fresh temporary folder, and the place of its middle game.
struct GameFile {
  fs::path folder;
  fs::path path;
  fs::path copy;
  GameSpan middle;
  std::string middleText;

  GameFile() {
    std::string pattern = (fs::temp_directory_path() / "tarn-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    path = folder / "games.pgn";
    copy = folder / "copy.pgn";
    std::mt19937 random(SEED);
    std::ofstream out(path, std::ios::binary);
    std::streamoff offset = 0;
    for (int number = 0; number < GAME_COUNT; ++number) {
      const std::string game = syntheticGame(random, number);
      if (number == GAME_COUNT / 2) {
        middle = {offset, std::streamoff(game.size())};
        middleText = game.substr(0, game.size() - 1); // as the writer gives it: one line break at the end
      }
      out << game;
      offset += std::streamoff(game.size());
    }
  }
  ~GameFile() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

GameFile& gameFile() {
  static GameFile file;
  return file;
}

void BM_SaveMiddleGame(benchmark::State& state) {
  GameFile& file = gameFile();
  // Two versions of the game by turns, so that every save changes the file.
  const std::array<std::string, 2> texts = {file.middleText, "[Event \"Edited\"]\n" + file.middleText};
  GameSpan span = file.middle;
  std::size_t turn = 0;
  for (auto _ : state) {
    const SaveOutcome outcome = ReplaceGameInFile(file.path, span, texts[turn++ % texts.size()]);
    if (!outcome) state.SkipWithError(outcome.failure.c_str());
    span = outcome.span;
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(file.path)));
}

BENCHMARK(BM_SaveMiddleGame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyFileLibrary(benchmark::State& state) {
  GameFile& file = gameFile();
  for (auto _ : state) {
    if (!fs::copy_file(file.path, file.copy, fs::copy_options::overwrite_existing)) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(file.path)));
}
BENCHMARK(BM_CopyFileLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

bool runCp(const GameFile& file) {
  const std::string source = file.path.string();
  const std::string target = file.copy.string();
  char* const arguments[] = {const_cast<char*>("cp"), const_cast<char*>(source.c_str()),
                             const_cast<char*>(target.c_str()), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, "/bin/cp", nullptr, nullptr, arguments, environ) != 0) return false;
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CopyFileCp(benchmark::State& state) {
  GameFile& file = gameFile();
  for (auto _ : state) {
    if (!runCp(file)) state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(file.path)));
}
BENCHMARK(BM_CopyFileCp)->Unit(benchmark::kMillisecond)->UseRealTime();

// cp followed by the flush to disk that a save does, for a like-for-like comparison.
void BM_CopyFileCpThenFlush(benchmark::State& state) {
  GameFile& file = gameFile();
  for (auto _ : state) {
    if (!runCp(file)) state.SkipWithError("cp failed");
    const int descriptor = ::open(file.copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) state.SkipWithError("flush failed");
    if (descriptor >= 0) ::close(descriptor);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(file.path)));
}
BENCHMARK(BM_CopyFileCpThenFlush)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
