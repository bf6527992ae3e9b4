// tarn-cli uci: the engine protocol on standard input and output, so that a
// chess GUI or a match tool can use the engine. Searches run on the
// searcher's worker thread; this thread keeps reading commands, so "stop",
// "ponderhit" and "isready" are answered while a search runs.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "cli/Command.h"
#include "engine/Searcher.h"
#include "platform/Clock.h"

#include <algorithm>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <sstream>

namespace tarn::cli {

namespace {

constexpr long long DEFAULT_HASH_MB = 16;
constexpr long long MAX_HASH_MB = 4096;
// Time kept back for the protocol's delays, in milliseconds.
constexpr long long MOVE_OVERHEAD_MS = 60;
// Moves the remaining time is shared among when the GUI does not say.
constexpr long long DEFAULT_MOVES_TO_GO = 30;
constexpr std::uint32_t STOP_WAIT_MS = 5000;

// Serialises the lines of the reading thread, the worker and the timer.
class Output {
public:
  void line(const std::string& text) {
    std::lock_guard guard(mutex_);
    std::cout << text << '\n' << std::flush;
  }

private:
  std::mutex mutex_;
};

std::string scoreText(int value) {
  if (value > MATE_BOUND) return "mate " + std::to_string((MATE - value + 1) / 2);
  if (value < -MATE_BOUND) return "mate -" + std::to_string((MATE + value) / 2);
  return "cp " + std::to_string(value * 100 / 64);
}

// Turns progress reports into "info" lines.
class UciDisplay final : public SearchDisplay {
public:
  explicit UciDisplay(Output& output) : output_(output) {}
  void showProgress(const SearchStats& stats) override {
    std::ostringstream line;
    const std::uint64_t ms = std::uint64_t(stats.elapsed) * 10;
    line << "info depth " << stats.depth << " score " << scoreText(stats.value) << " nodes " << stats.num_nodes
         << " nps " << (ms ? stats.num_nodes * 1000 / ms : 0) << " time " << ms;
    if (!stats.best_line[0].isNull()) {
      line << " pv";
      for (int i = 0; i < BEST_LINE_MOVES && !stats.best_line[i].isNull(); ++i)
        line << ' ' << MoveToEngineText(stats.best_line[i]);
    }
    output_.line(line.str());
  }
  void showNodes(std::uint64_t nodes) override {
    const std::uint64_t ms = TickCount() - startTick.load();
    output_.line("info nodes " + std::to_string(nodes) + " nps " + std::to_string(ms ? nodes * 1000 / ms : 0) +
                 " time " + std::to_string(ms));
  }
  std::atomic<std::uint32_t> startTick{0};

private:
  Output& output_;
};

// The clock part of a "go" command.
struct GoLimits {
  long long wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0;
  long long depth = 0, movetime = 0, nodes = 0;
  bool infinite = false, ponder = false;
};

// The search time for a move from the clock, in centiseconds, and the extra
// time a falling score may add once.
struct TimePlan {
  std::uint32_t target;
  std::uint32_t extra;
};

TimePlan planTime(const GoLimits& limits, int side) {
  const long long remaining = side == WHITE ? limits.wtime : limits.btime;
  const long long increment = side == WHITE ? limits.winc : limits.binc;
  const long long movesToGo =
      limits.movestogo > 0 ? std::min(limits.movestogo, DEFAULT_MOVES_TO_GO) : DEFAULT_MOVES_TO_GO;
  const long long available = std::max(remaining - MOVE_OVERHEAD_MS, 10LL);
  // A share of the remaining time plus most of the increment, never more than
  // a fifth of what is left (the rest must last to the next control).
  long long target = available / movesToGo + increment * 3 / 4;
  target = std::min(target, available / 5);
  if (limits.movestogo == 1) target = available * 2 / 3;
  // The reserve for a failing score: as much again, within a third of what is left.
  const long long extra = std::clamp(available / 3 - target, 0LL, target);
  return {std::uint32_t(std::max(target / 10, 1LL)), std::uint32_t(extra / 10)};
}

class UciSession {
public:
  UciSession() : display_(output_) {
    searcher_.can_resign = 0;
    searcher_.forced_table = TableDimensionsForMegabytes(DEFAULT_HASH_MB);
    searcher_.on_complete = [this](const Move& best, int) { onSearchComplete(best); };
  }
  ~UciSession() { stopSearch(); }

  // Runs until "quit" or the end of the input.
  void run(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      std::string command;
      if (!(words >> command)) continue;
      if (command == "quit") break;
      handle(command, words, line);
    }
  }

private:
  void handle(const std::string& command, std::istringstream& words, const std::string& line) {
    if (command == "uci")
      identify();
    else if (command == "isready") {
      // The GUI waits for this before it starts the clock: the tables are made now, not in the first search.
      if (!searching()) searcher_.allocateTables();
      output_.line("readyok");
    } else if (command == "ucinewgame")
      whenIdle(command, [this] { searcher_.clearTable(); });
    else if (command == "position")
      whenIdle(command, [&] { setPosition(words); });
    else if (command == "go")
      whenIdle(command, [&] { go(words); });
    else if (command == "stop")
      stopSearch();
    else if (command == "ponderhit")
      ponderHit();
    else if (command == "setoption")
      whenIdle(command, [&] { setOption(line); });
    else if (command == "debug" || command == "register") {
    } else
      output_.line("info string unknown command: " + line);
  }

  void identify() {
    output_.line("id name Tarn 3.0");
    output_.line("id author the Tarn developers");
    output_.line("option name Hash type spin default " + std::to_string(DEFAULT_HASH_MB) + " min 1 max " +
                 std::to_string(MAX_HASH_MB));
    output_.line("option name Clear Hash type button");
    output_.line("option name Ponder type check default false");
    const EngineTuning defaults;
    output_.line("option name NullDepth type spin default " + std::to_string(defaults.nullDepth) + " min 0 max 4");
    output_.line("option name Killers type spin default " + std::to_string(defaults.killerSlots) + " min 0 max 2");
    for (const char* name :
         {"CheckExtensions", "PawnPushExtensions", "ForcedExtensions", "RecaptureExtensions", "History"})
      output_.line(std::string("option name ") + name + " type check default true");
    output_.line("uciok");
  }

  bool searching() {
    std::lock_guard guard(mutex_);
    return searching_;
  }

  // Commands that change the engine's state wait for the search to end.
  template <class Action> void whenIdle(const std::string& command, Action action) {
    if (searching()) {
      output_.line("info string " + command + " ignored while searching (send stop first)");
      return;
    }
    action();
  }

  void setPosition(std::istringstream& words) {
    std::string token;
    words >> token;
    Position position;
    std::string error;
    if (token == "fen") {
      std::string fen, field;
      while (words >> field && field != "moves") fen += (fen.empty() ? "" : " ") + field;
      if (field != "moves") field.clear();
      if (!SetFromFen(position, fen, error)) {
        output_.line("info string bad position: " + error);
        return;
      }
      token = field;
    } else if (token == "startpos") {
      token.clear();
      words >> token;
    } else {
      output_.line("info string position needs startpos or fen");
      return;
    }
    Move last = NO_MOVE;
    if (token == "moves") {
      std::string text;
      while (words >> text) {
        const Move move = ParseEngineMove(position, text);
        if (move.isNull()) {
          output_.line("info string illegal move " + text + "; position unchanged");
          return;
        }
        MakeMove(position, move);
        last = move;
      }
    } else if (!token.empty()) {
      output_.line("info string unexpected '" + token + "' in position");
      return;
    }
    position_ = position;
    lastMove_ = last;
  }

  static bool readNumber(std::istringstream& words, long long& value) {
    std::string text;
    return words >> text && ParseNumber(text, -1000000000LL, 100000000000LL, value);
  }

  void go(std::istringstream& words) {
    GoLimits limits;
    std::string token;
    while (words >> token) {
      bool ok = true;
      if (token == "wtime")
        ok = readNumber(words, limits.wtime);
      else if (token == "btime")
        ok = readNumber(words, limits.btime);
      else if (token == "winc")
        ok = readNumber(words, limits.winc);
      else if (token == "binc")
        ok = readNumber(words, limits.binc);
      else if (token == "movestogo")
        ok = readNumber(words, limits.movestogo);
      else if (token == "depth")
        ok = readNumber(words, limits.depth);
      else if (token == "movetime")
        ok = readNumber(words, limits.movetime);
      else if (token == "nodes")
        ok = readNumber(words, limits.nodes);
      else if (token == "infinite")
        limits.infinite = true;
      else if (token == "ponder")
        limits.ponder = true;
      else if (token == "searchmoves" || token == "mate") {
        output_.line("info string go " + token + " is not supported; searching all moves");
        break;
      } else
        output_.line("info string unknown go parameter " + token);
      if (!ok) {
        output_.line("info string bad number after " + token);
        return;
      }
    }

    const int side = position_.sideToMove;
    const bool clock = (side == WHITE ? limits.wtime : limits.btime) >= 0;
    int timing = UNTIMED;
    std::uint32_t target = 0, extra = 0;
    int plies = MAX_PLY;
    if (limits.depth > 0) plies = int(std::min<long long>(limits.depth, MAX_PLY));
    if (limits.movetime > 0) {
      timing = FIXED_TIME;
      target = std::uint32_t(std::max(limits.movetime - MOVE_OVERHEAD_MS / 2, 10LL) / 10);
    } else if (clock && !limits.infinite) {
      const TimePlan plan = planTime(limits, side);
      timing = MANAGED;
      target = plan.target;
      extra = plan.extra;
    }
    searcher_.node_limit.store(limits.nodes > 0 ? std::uint64_t(limits.nodes) : 0);
    {
      std::lock_guard guard(mutex_);
      searching_ = true;
      // Infinite and pondering searches hold their move until stop or ponderhit.
      holdMove_ = limits.infinite || limits.ponder;
      pendingMove_ = false;
      ponderLimits_ = limits;
      pondering_ = limits.ponder;
      ponderTiming_ = timing;
      ponderTarget_ = target;
      ponderExtra_ = extra;
    }
    if (limits.ponder) timing = UNTIMED;
    display_.startTick.store(TickCount());
    SearchRequest request = DepthRequest(position_, plies, &stats_);
    request.timing_mode = timing;
    request.time_target = target;
    request.extra_time_amount = extra;
    request.last_game_move = lastMove_;
    request.display = &display_;
    if (!searcher_.startSearch(request)) {
      std::lock_guard guard(mutex_);
      searching_ = false;
      output_.line("info string cannot start a search thread");
      output_.line("bestmove 0000");
    }
  }

  // On the worker: the search has ended.
  void onSearchComplete(const Move& best) {
    std::string text = "bestmove " + (best.isNull() ? std::string("0000") : MoveToEngineText(best));
    if (!best.isNull() && !stats_.best_line[1].isNull() && SameMove(stats_.best_line[0], best))
      text += " ponder " + MoveToEngineText(stats_.best_line[1]);
    std::lock_guard guard(mutex_);
    if (holdMove_) {
      pendingMove_ = true;
      pendingText_ = text;
      return;
    }
    output_.line(text);
    searching_ = false;
    idle_.notify_all();
  }

  // Releases a held move (infinite or ponder search that ended by itself).
  void releaseHeldMove() {
    std::lock_guard guard(mutex_);
    holdMove_ = false;
    if (pendingMove_) {
      pendingMove_ = false;
      output_.line(pendingText_);
      searching_ = false;
      idle_.notify_all();
    }
  }

  void stopSearch() {
    if (!searching()) return;
    searcher_.requestStop(1);
    releaseHeldMove();
    std::unique_lock lock(mutex_);
    idle_.wait_for(lock, std::chrono::milliseconds(STOP_WAIT_MS), [this] { return !searching_; });
  }

  void ponderHit() {
    int timing;
    std::uint32_t target, extra;
    {
      std::lock_guard guard(mutex_);
      if (!searching_ || !pondering_) return;
      pondering_ = false;
      timing = ponderTiming_;
      target = ponderTarget_;
      extra = ponderExtra_;
    }
    if (timing != UNTIMED) {
      // The time spent pondering was the opponent's: the clock starts now.
      searcher_.setTiming(timing, searcher_.elapsedTime() + target, extra);
      releaseHeldMove();
    } else if (!ponderLimits_.infinite) {
      releaseHeldMove(); // a depth or node limit: the move goes out when the search ends
    }
  }

  void setOption(const std::string& line) {
    // "setoption name NAME [value VALUE]"; names may hold blanks.
    const std::size_t namePos = line.find(" name ");
    if (namePos == std::string::npos) {
      output_.line("info string setoption needs a name");
      return;
    }
    const std::size_t valuePos = line.find(" value ", namePos);
    std::string name =
        line.substr(namePos + 6, valuePos == std::string::npos ? std::string::npos : valuePos - namePos - 6);
    std::string value = valuePos == std::string::npos ? "" : line.substr(valuePos + 7);
    auto trim = [](std::string& s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
    };
    trim(name);
    trim(value);
    long long number = 0;
    auto flag = [&](bool& field) {
      if (value == "true" || value == "false")
        field = value == "true";
      else
        output_.line("info string " + name + " takes true or false");
    };
    auto integer = [&](int& field, long long low, long long high) {
      if (ParseNumber(value, low, high, number))
        field = int(number);
      else
        output_.line("info string " + name + " takes a number from " + std::to_string(low) + " to " +
                     std::to_string(high));
    };
    EngineTuning& tuning = searcher_.tuning;
    if (name == "Hash") {
      if (ParseNumber(value, 1, MAX_HASH_MB, number)) {
        searcher_.forced_table = TableDimensionsForMegabytes(std::size_t(number));
        searcher_.clearTable();
      } else {
        output_.line("info string Hash takes a number of megabytes from 1 to " + std::to_string(MAX_HASH_MB));
      }
    } else if (name == "Clear Hash")
      searcher_.clearTable();
    else if (name == "Ponder") {
    } else if (name == "NullDepth")
      integer(tuning.nullDepth, 0, 4);
    else if (name == "Killers")
      integer(tuning.killerSlots, 0, 2);
    else if (name == "CheckExtensions")
      flag(tuning.checkExtensions);
    else if (name == "PawnPushExtensions")
      flag(tuning.pawnPushExtensions);
    else if (name == "ForcedExtensions")
      flag(tuning.forcedExtensions);
    else if (name == "RecaptureExtensions")
      flag(tuning.recaptureExtensions);
    else if (name == "History")
      flag(tuning.useHistory);
    else
      output_.line("info string unknown option " + name);
  }

  Output output_;
  UciDisplay display_;
  SearchStats stats_;
  Position position_;
  Move lastMove_ = NO_MOVE;

  std::mutex mutex_; // guards the search state below
  std::condition_variable idle_;
  bool searching_ = false;
  bool holdMove_ = false;
  bool pendingMove_ = false;
  std::string pendingText_;
  bool pondering_ = false;
  GoLimits ponderLimits_;
  int ponderTiming_ = UNTIMED;
  std::uint32_t ponderTarget_ = 0, ponderExtra_ = 0;
  // Last, so that it is destroyed first: its destructor waits for the worker,
  // whose completion handler uses the members above.
  Searcher searcher_;
};

int run(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::cerr << "uci: takes no arguments\n";
    return EXIT_BAD_INPUT;
  }
  std::ios::sync_with_stdio(false);
  auto session = std::make_unique<UciSession>();
  session->run(std::cin);
  return EXIT_OK;
}

const RegisterCommand registration({"uci", "", "speak the engine protocol (UCI) on standard input and output", run});

} // namespace
} // namespace tarn::cli
