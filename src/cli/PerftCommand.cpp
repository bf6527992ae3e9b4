// tarn-cli perft: counts the legal move tree, for one position or an EPD suite.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/Perft.h"
#include "cli/Command.h"

#include <fstream>
#include <iostream>

namespace tarn::cli {

namespace {

// Counts leaf nodes with Perft and PerftDivide, either to print them move by move for one position
// or to compare them with a suite's figures. run() chooses by the first argument and checks the
// depth before it is narrowed to int. Input that cannot be read ends with EXIT_BAD_INPUT, while a
// count that differs ends with EXIT_CHECK_FAILED, so a script can tell the two apart.
constexpr long long MAX_PERFT_DEPTH = PERFT_MAX_DEPTH;

int perftOne(int depth, const std::string& fen) {
  Position position;
  std::string error;
  // With no FEN the default-constructed Position is counted.
  if (!fen.empty() && !SetFromFen(position, fen, error)) {
    std::cerr << "perft: " << error << '\n';
    return EXIT_BAD_INPUT;
  }
  std::uint64_t total = 0;
  for (const PerftDivision& division : PerftDivide(position, depth)) {
    std::cout << MoveToEngineText(division.move) << ": " << division.nodes << '\n';
    total += division.nodes;
  }
  std::cout << "\nNodes searched: " << total << '\n';
  return EXIT_OK;
}

int perftSuite(const std::string& path, int maxDepth) {
  std::ifstream file(path);
  if (!file) {
    std::cerr << "perft: cannot open " << path << '\n';
    return EXIT_BAD_INPUT;
  }
  int passed = 0, failed = 0, lineNumber = 0;
  std::string line;
  while (std::getline(file, line)) {
    ++lineNumber;
    // getline removes only the newline, so a file with CRLF line ends leaves a '\r'. It must go
    // before the blank test, which would take it for content.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    PerftSuiteLine entry;
    std::string error;
    Position position;
    // A bad line stops the whole suite without a summary, unlike a wrong count, which is reported
    // and counted.
    if (!ParsePerftSuiteLine(line, entry, error) || !SetFromFen(position, entry.fen, error)) {
      std::cerr << "perft: " << path << " line " << lineNumber << ": " << error << '\n';
      return EXIT_BAD_INPUT;
    }
    bool ok = true;
    for (const auto& [depth, nodes] : entry.expected) {
      // A maxDepth of 0 means no cap. With --depth 3, expected counts for depths 1 to 5 are
      // compared at 1, 2 and 3 only.
      if (maxDepth > 0 && depth > maxDepth) continue;
      const std::uint64_t found = Perft(position, depth);
      if (found != nodes) {
        std::cout << "FAIL line " << lineNumber << " depth " << depth << ": expected " << nodes << ", found " << found
                  << "  " << entry.fen << '\n';
        ok = false;
      }
    }
    ok ? ++passed : ++failed;
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed ? EXIT_CHECK_FAILED : EXIT_OK;
}

int run(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "--epd") {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--depth")) {
      std::cerr << "perft: usage: perft --epd FILE [--depth N]\n";
      return EXIT_BAD_INPUT;
    }
    long long depth = 0;
    // Without --depth the value stays 0, which perftSuite takes as no cap; a typed 0 is refused by
    // the lower bound.
    if (args.size() == 4 && !ParseNumber(args[3], 1, MAX_PERFT_DEPTH, depth)) {
      std::cerr << "perft: bad depth '" << args[3] << "' (1 to " << MAX_PERFT_DEPTH << ")\n";
      return EXIT_BAD_INPUT;
    }
    return perftSuite(args[1], int(depth));
  }
  long long depth = 0;
  if (args.empty() || !ParseNumber(args[0], 1, MAX_PERFT_DEPTH, depth)) {
    std::cerr << "perft: bad depth '" << (args.empty() ? "" : args[0]) << "' (1 to " << MAX_PERFT_DEPTH << ")\n";
    return EXIT_BAD_INPUT;
  }
  // The remaining arguments are joined, so a FEN may be typed without quotes.
  return perftOne(int(depth), JoinArguments(args, 1));
}

const RegisterCommand registration({"perft", "DEPTH [FEN] | --epd FILE [--depth N]",
                                    "count the legal move tree (per move), or check an EPD suite of counts", run});

} // namespace
} // namespace tarn::cli
