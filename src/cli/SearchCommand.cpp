// tarn-cli search: one search of a position, with the console lines of an output mode.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "cli/Command.h"
#include "engine/Searcher.h"

#include <iostream>

namespace tarn::cli {

namespace {

// Reads option pairs, takes whatever follows as a FEN, and runs a single Searcher on that
// position. In run() a zero depth or time means not given, which is how it refuses both together
// and falls back to the default time. Bad options go through usage(), whose return value is the
// exit status.
constexpr long long DEFAULT_SECONDS = 5;

int usage(const std::string& problem) {
  std::cerr << "search: " << problem << " (usage: search [--depth N | --time SECONDS] [--output 1|2|3] [FEN])\n";
  return EXIT_BAD_INPUT;
}

int run(const std::vector<std::string>& args) {
  long long depth = 0, seconds = 0, output = 1;
  std::size_t first = 0;
  // Each option takes a value, hence steps of two. The first argument without "--" begins the FEN,
  // so options must come before it.
  for (; first < args.size() && args[first].starts_with("--"); first += 2) {
    const std::string& option = args[first];
    if (first + 1 >= args.size()) return usage("missing value for " + option);
    const std::string& value = args[first + 1];
    if (option == "--depth") {
      // Also refused when --time came earlier; the --time branch tests depth the same way.
      if (seconds || !ParseNumber(value, 1, MAX_PLY, depth)) return usage("bad depth '" + value + "' (1 to 40)");
    } else if (option == "--time") {
      if (depth || !ParseNumber(value, 1, 86400, seconds)) return usage("bad time '" + value + "'");
    } else if (option == "--output") {
      if (!ParseNumber(value, 1, 3, output)) return usage("bad output mode '" + value + "' (1, 2 or 3)");
    } else {
      return usage("unknown option '" + option + "'");
    }
  }
  Position position;
  std::string error;
  const std::string fen = JoinArguments(args, first);
  if (!fen.empty() && !SetFromFen(position, fen, error)) {
    std::cerr << "search: " << error << '\n';
    return EXIT_BAD_INPUT;
  }
  if (!depth && !seconds) seconds = DEFAULT_SECONDS;

  Searcher searcher;
  searcher.can_resign = 0;
  SearchStats stats;
  // Without --depth the limit is MAX_PLY, and the time target set below is what normally ends the
  // search.
  SearchRequest request = DepthRequest(position, depth ? int(depth) : MAX_PLY, &stats);
  request.output_mode = int(output);
  if (!depth) {
    request.timing_mode = MANAGED;
    // In hundredths of a second: the default 5 seconds become 500.
    request.time_target = std::uint32_t(seconds * 100);
  }
  const Move best = searcher.think(request);
  // A null move has no squares to print, so it is shown as "(none)".
  std::cout << "bestmove " << (best.isNull() ? std::string("(none)") : MoveToEngineText(best)) << std::endl;
  return EXIT_OK;
}

const RegisterCommand registration({"search", "[--depth N | --time SECONDS] [--output 1|2|3] [FEN]",
                                    "search a position (default: 5 seconds) and print the best move", run});

} // namespace
} // namespace tarn::cli
