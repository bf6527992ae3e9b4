#pragma once

// One engine-protocol (UCI) session: the lines a GUI sends, one at a time,
// and the answers written to a stream.
//
// The caller's thread only reads: no line waits for a search. "isready",
// "stop", "ponderhit" and "quit" act at once; "position" during a search
// sets up the next one; "go", "setoption", "ucinewgame" and "debug" wait for
// the running search (an infinite or pondering one ends only on "stop" or
// "ponderhit") and then run in the order they came, on the session's own
// runner thread, which also holds each search to its time to the
// millisecond. Nothing is ever refused for being early; an unknown command
// or a malformed line gets one "info string" and changes nothing.

#include "board/Perft.h"
#include "board/Position.h"
#include "cli/UciGoParser.h"
#include "cli/UciInfoDisplay.h"
#include "cli/UciOptions.h"
#include "cli/UciOutput.h"
#include "engine/Searcher.h"
#include "engine/UciTimePlan.h"
#include "platform/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace tarn {
class OpeningBook;
}

namespace tarn::cli {

// What a session may spend. The defaults are tarn-cli's; a fuzz target uses
// InstantSearches, so that any input runs in moments and touches no file:
//   UciSession session(sink, UciSessionLimits::InstantSearches());
//   for (each line of the input) if (!session.handleLine(line)) break;
//   session.finish();
struct UciSessionLimits {
  std::uint64_t maxNodes = 0; // 0: no cap; else every search stops after this many nodes
  int maxDepth = 0;           // 0: no cap; else every search stops after this many plies
  long long maxHashMb = MAX_HASH_MB;
  int maxPerftDepth = PERFT_MAX_DEPTH;
  // The folder of book.bin and styles.bin for OwnBook; empty: no book.
  std::filesystem::path bookFolder;

  // Every search ends after one ply and a handful of nodes, the table stays
  // at one megabyte, perft stays shallow and there is no book.
  static UciSessionLimits InstantSearches();
};

class UciSession {
public:
  // Writes every answer to `out`, which must outlive the session.
  explicit UciSession(std::ostream& out, UciSessionLimits limits = {});
  // Stops a running search and waits for it; commands still waiting are dropped.
  ~UciSession();
  UciSession(const UciSession&) = delete;
  UciSession& operator=(const UciSession&) = delete;

  // Handles one input line (a trailing carriage return is ignored). Returns
  // at once, except that "isready" first lets the commands ahead of it that
  // need no search end run. False once "quit" has come; later lines are ignored.
  bool handleLine(const std::string& line);
  // The end of the input: an infinite or pondering search, which no "stop"
  // can end now, is stopped; the waiting commands run; returns when the
  // last search has answered with its move.
  void finish();

private:
  struct PendingLine {
    std::string text;
    std::chrono::steady_clock::time_point received;
  };
  using Clock = std::chrono::steady_clock;

  // Commands, on whichever thread runs them (one at a time).
  void execute(const PendingLine& line);
  void identify();
  void setPosition(const std::string& arguments);
  void go(const std::string& arguments, Clock::time_point received);
  bool fillSearchMoves(const GoParameters& parameters, SearchRequest& request);
  bool playBookMove(const GoParameters& parameters);
  void startSearch(const GoParameters& parameters, const TimePlan& plan, Clock::time_point received);
  void startPerft(int depth);
  void setOption(const std::string& arguments);
  void setDebug(const std::string& arguments);

  // Commands that act at once, on the reading thread.
  void answerReady();
  void stop();
  void ponderHit(Clock::time_point received);
  void quit();

  // Queue and search state; the caller holds mutex_.
  static bool needsIdle(const std::string& command);
  bool headCanRun() const;
  void releaseHeldMove();
  void writeBestMove(const std::string& text);
  void runnerLoop();
  void onSearchComplete(const Move& best);

  UciSessionLimits limits_;
  UciOutput output_;
  UciOptions options_;
  UciInfoDisplay display_;
  SearchStats stats_;
  Position position_;
  Move lastMove_ = NO_MOVE;
  bool debug_ = false;
  std::unique_ptr<OpeningBook> book_;
  bool bookTried_ = false;

  std::mutex mutex_; // guards everything below, up to the threads
  std::condition_variable changed_;
  std::deque<PendingLine> queue_; // commands waiting for their turn
  bool busy_ = false;             // a command is being run
  bool searching_ = false;        // a search (or a perft) runs or holds its move
  bool holdMove_ = false;         // an infinite or pondering search keeps its move until stop or ponderhit
  bool movePending_ = false;      // the held search has ended; its move is in pendingText_
  std::string pendingText_;
  bool pondering_ = false;
  bool ponderInfinite_ = false;
  TimePlan ponderPlan_;
  bool deadlineArmed_ = false;
  Clock::time_point deadline_;
  bool inputEnded_ = false;
  bool quitting_ = false;

  std::unique_ptr<WorkerThread> perftWorker_;
  std::thread runner_;
  // Last, so that it is destroyed first: its destructor waits for the search
  // worker, whose completion handler uses the members above.
  Searcher searcher_;
};

} // namespace tarn::cli
