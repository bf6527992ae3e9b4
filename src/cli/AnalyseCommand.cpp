// tarn-cli analyse: the best lines of a position as an analysis shows them:
// the score from White's side, the depth and the line in SAN numbered from
// the position. The position is a FEN, or a game of a PGN file after a number
// of plies.

#include "board/Fen.h"
#include "cli/ChosenGameDisplay.h"
#include "cli/Command.h"
#include "engine/Searcher.h"
#include "game/AnalysisLine.h"
#include "game/FenCounters.h"
#include "game/GameController.h"
#include "game/GameFileLoader.h"
#include "platform/TaskQueue.h"

#include <iostream>
#include <mutex>
#include <optional>

namespace tarn::cli {

namespace {

constexpr const char* ARGUMENTS =
    "[--lines N] [--depth D | --time SECONDS] [--follow] [FEN | --pgn FILE [--game N] [--ply P]]";
constexpr long long DEFAULT_LINES = 3;
// The message for a bad --lines spells this limit out, so the two must change together.
constexpr long long MAX_LINES = 5;
constexpr long long DEFAULT_SECONDS = 3;

// Returns the exit code as well, so that run can report a problem and end in one statement.
int usage(const std::string& problem) {
  std::cerr << "analyse: " << problem << " (usage: analyse " << ARGUMENTS << ")\n";
  return EXIT_BAD_INPUT;
}

// "1. +0.35  depth 12  1. e4 e5 2. Nf3"
std::string lineText(const AnalysisLine& line, const Position& start, int moveNumber) {
  return std::to_string(line.rank) + ". " + WhiteScoreText(line.value, start.sideToMove) + "  depth " +
         std::to_string(line.depth) + "  " + NumberedLine(start, moveNumber, line.moves);
}

// Keeps the latest exact report of each line; with `follow`, prints each as it comes.
class LineCollector final : public SearchDisplay {
public:
  LineCollector(const Position& start, int moveNumber, int lineCount, bool follow)
      : start_(start), moveNumber_(moveNumber), lines_(std::size_t(lineCount)), follow_(follow) {}

  void showProgress(const SearchStats& stats) override {
    // Bounds that are not exact are dropped, so they never overwrite an exact score. There is one
    // slot per requested line, hence the range test on multipv.
    if (stats.bound != SCORE_EXACT || stats.multipv < 1 || std::size_t(stats.multipv) > lines_.size()) return;
    const AnalysisLine line = AnalysisLineOf(stats);
    // Guards the slot and the output together, so that followed lines cannot interleave with each
    // other or with print.
    std::lock_guard guard(mutex_);
    lines_[std::size_t(line.rank - 1)] = line;
    if (follow_) std::cout << lineText(line, start_, moveNumber_) << std::endl;
  }
  void showNodes(std::uint64_t) override {}

  void print() const {
    std::lock_guard guard(mutex_);
    // A slot that never got an exact report is skipped, so fewer lines than requested may appear.
    for (const std::optional<AnalysisLine>& line : lines_)
      if (line) std::cout << lineText(*line, start_, moveNumber_) << '\n';
    std::cout.flush();
  }

private:
  const Position start_;
  const int moveNumber_;
  mutable std::mutex mutex_;
  std::vector<std::optional<AnalysisLine>> lines_;
  const bool follow_;
};

// The position after `plies` of game `game` (from 1) of a PGN file, or of the
// whole game for a negative count; nullopt after a message.
std::optional<std::pair<Position, FenCounters>> gamePosition(const std::string& file, long long game, long long plies) {
  IniSettings settings;
  settings.bestLineAnimation = 0;
  EventQueue queue;
  // The command counts games from 1, the display gets an index from 0.
  ChosenGameDisplay display(queue, int(game - 1));
  GameLog gameLog;
  PositionHistory history;
  GameServices services{settings, gameLog, history, display, queue, {}, {}, [] { return 1u; }, {}};
  // Declared last and so destroyed first, while the log, history, display and queue it was given
  // still exist.
  GameController controller(services);
  if (!LoadGameFile(controller, file)) return std::nullopt;
  // A negative count passes this test and means the whole game in the loop below.
  if (plies > gameLog.count()) {
    std::cerr << "analyse: the game has " << gameLog.count() << " plies\n";
    return std::nullopt;
  }
  // Replays one ply at a time: --ply 3 makes three calls, --ply 0 none, and the default -1 makes
  // gameLog.count() of them.
  for (long long ply = 0; ply < (plies < 0 ? gameLog.count() : plies); ++ply) controller.ReplayLast();
  return std::pair{controller.position(), gameLog.countersAfter(gameLog.index())};
}

int run(const std::vector<std::string>& args) {
  long long lines = DEFAULT_LINES, depth = 0, seconds = 0, game = 1, plies = -1;
  bool follow = false;
  std::string pgn;
  std::size_t first = 0;
  // Options come first; the first argument without "--" ends them, and everything from there on is
  // joined into the FEN, which therefore needs no quotes.
  for (; first < args.size() && args[first].starts_with("--"); ++first) {
    const std::string& option = args[first];
    // The one option without a value, so it is handled before the test for a missing value.
    if (option == "--follow") {
      follow = true;
      continue;
    }
    if (first + 1 >= args.size()) return usage("missing value for " + option);
    const std::string& value = args[++first];
    if (option == "--lines") {
      if (!ParseNumber(value, 1, MAX_LINES, lines)) return usage("bad number of lines '" + value + "' (1 to 5)");
    } else if (option == "--depth") {
      // Depth and seconds start at 0 and accept nothing below 1, so a nonzero value means the
      // option was given. Each refuses to follow the other, while repeating the same one replaces
      // its value.
      if (seconds || !ParseNumber(value, 1, MAX_PLY, depth)) return usage("bad depth '" + value + "' (1 to 40)");
    } else if (option == "--time") {
      if (depth || !ParseNumber(value, 1, 86400, seconds)) return usage("bad time '" + value + "'");
    } else if (option == "--pgn") {
      pgn = value;
    } else if (option == "--game") {
      if (!ParseNumber(value, 1, 1000000000, game)) return usage("bad game number '" + value + "'");
    } else if (option == "--ply") {
      if (!ParseNumber(value, 0, 1000000000, plies)) return usage("bad ply '" + value + "'");
    } else {
      return usage("unknown option '" + option + "'");
    }
  }
  const std::string fen = JoinArguments(args, first);
  if (!pgn.empty() && !fen.empty()) return usage("a FEN or --pgn, not both");

  // With neither a FEN nor --pgn, the search runs on this position and these counters as
  // constructed.
  Position position;
  FenCounters counters;
  if (!pgn.empty()) {
    const auto found = gamePosition(pgn, game, plies);
    if (!found) return EXIT_BAD_INPUT;
    std::tie(position, counters) = *found;
  } else if (!fen.empty()) {
    std::string error;
    if (!SetFromFen(position, fen, error)) {
      std::cerr << "analyse: " << error << '\n';
      return EXIT_BAD_INPUT;
    }
    counters = ReadFenCounters(fen);
  }
  if (!depth && !seconds) seconds = DEFAULT_SECONDS;

  LineCollector collector(position, counters.moveNumber, int(lines), follow);
  Searcher searcher;
  searcher.can_resign = 0;
  SearchStats stats;
  // A timed search gets MAX_PLY as its depth, which leaves the clock as the limit that normally
  // ends it.
  SearchRequest request = DepthRequest(position, depth ? int(depth) : MAX_PLY, &stats);
  request.multi_pv = int(lines);
  request.display = &collector;
  if (!depth) {
    request.timing_mode = FIXED_TIME;
    // The target is in hundredths of a second: the default 3 seconds become 300, and the longest
    // allowed time, 86400 seconds, becomes 8640000, which still fits 32 bits.
    request.time_target = std::uint32_t(seconds * 100);
  }
  searcher.think(request);
  // With --follow the lines were already printed as they came; otherwise only the latest report of
  // each line is shown, once the search has returned.
  if (!follow) collector.print();
  return EXIT_OK;
}

// The command is handed over as an object built during static initialisation, so nothing else in
// this file has to call run.
const RegisterCommand registration({"analyse", ARGUMENTS, "the best lines of a position (default: 3 lines, 3 seconds)",
                                    run});

} // namespace
} // namespace tarn::cli
