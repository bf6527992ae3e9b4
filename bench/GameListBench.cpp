// The game browser's list on a real PGN file: how soon the first games show,
// how long the whole index takes and what it costs in memory, and how long a
// filter on a player and a sort take over all the games. A plain program (no
// benchmark library): each step runs on the real file once, as a person
// opening it meets it; bench/game-list.sh runs it beside wc -l and tarn-cli.
//
// usage: game-list-bench FILE PLAYER

#include "game/GameIndexer.h"
#include "game/GameListQuery.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace tarn;
using Clock = std::chrono::steady_clock;

constexpr int EXIT_BAD_INPUT = 2;
// The filter and the sorts are quick and the machine may be shared: each is
// run this many times and the median reported.
constexpr int QUERY_RUNS = 3;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Resident {
  std::size_t total = 0;
  std::size_t shared = 0; // file pages: the program and its libraries
};

// The process's resident memory from /proc/self/statm (counted in pages).
Resident residentMemory() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0;
  Resident resident;
  statm >> size >> resident.total >> resident.shared;
  const auto page = std::size_t(sysconf(_SC_PAGESIZE));
  resident.total *= page;
  resident.shared *= page;
  return resident;
}

double perGame(std::size_t bytes, std::size_t games) { return games == 0 ? 0.0 : double(bytes) / double(games); }

// The median time of QUERY_RUNS lists, and the games the last one found.
std::pair<double, std::size_t> timeList(const GameIndex& index, const GameFilter& filter, const GameOrder& order) {
  std::array<double, QUERY_RUNS> times{};
  std::size_t found = 0;
  for (double& time : times) {
    const Clock::time_point start = Clock::now();
    found = ListGames(index, filter, order).size();
    time = millisecondsSince(start);
  }
  std::sort(times.begin(), times.end());
  return {times[QUERY_RUNS / 2], found};
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: game-list-bench FILE PLAYER\n");
    return EXIT_BAD_INPUT;
  }
  const Resident before = residentMemory();

  // Timed from the opening of the file, as a person opening it waits.
  const Clock::time_point start = Clock::now();
  std::ifstream file(argv[1], std::ios::binary);
  if (!file.is_open()) {
    std::fprintf(stderr, "game-list-bench: cannot open %s\n", argv[1]);
    return EXIT_BAD_INPUT;
  }
  std::error_code sizeError;
  const std::uintmax_t bytes = std::filesystem::file_size(argv[1], sizeError);
  GameIndex index;
  std::optional<double> firstBatch;
  std::size_t firstBatchGames = 0;
  ScanGameStream(file, bytes, nullptr, [&](GameIndexBatch&& batch, const IndexProgress&) {
    if (!firstBatch && !batch.games.empty()) {
      firstBatch = millisecondsSince(start);
      firstBatchGames = batch.games.size();
    }
    index.append(std::move(batch));
  });
  const double whole = millisecondsSince(start);
  const Resident after = residentMemory();
  const std::size_t games = index.size();

  std::printf("file:          %ju bytes\n", bytes);
  std::printf("first batch:   %.1f ms (%zu games)\n", firstBatch.value_or(whole), firstBatchGames);
  std::printf("whole index:   %.1f ms\n", whole);
  std::printf("games:         %zu (%zu damaged)\n", games, index.damagedCount());
  std::printf("index memory:  %zu bytes (%.1f a game)\n", index.memoryBytes(), perGame(index.memoryBytes(), games));
  // Shared pages are the program's code and libraries; the rest is what the
  // index and the program hold.
  std::printf("resident before: %zu bytes (%.1f a game), %zu not shared (%.1f a game)\n", before.total,
              perGame(before.total, games), before.total - before.shared, perGame(before.total - before.shared, games));
  std::printf("resident after:  %zu bytes (%.1f a game), %zu not shared (%.1f a game)\n", after.total,
              perGame(after.total, games), after.total - after.shared, perGame(after.total - after.shared, games));

  GameFilter filter;
  filter.text = argv[2];
  const auto [filterTime, found] = timeList(index, filter, GameOrder{});
  std::printf("filter:        %.1f ms (%zu games with \"%s\")\n", filterTime, found, argv[2]);
  const auto [whiteTime, whiteGames] = timeList(index, GameFilter{}, GameOrder{GameColumn::WHITE_PLAYER, false});
  std::printf("sort by White: %.1f ms (%zu games)\n", whiteTime, whiteGames);
  const auto [dateTime, dateGames] = timeList(index, GameFilter{}, GameOrder{GameColumn::DATE, false});
  std::printf("sort by Date:  %.1f ms (%zu games)\n", dateTime, dateGames);
  return 0;
}
