#pragma once

// A short search for a hint: the best move for the side to move, found by a
// searcher of the window's own. The game's searcher is never used for it,
// since that one may be thinking ahead on the person's time. The search runs
// on a worker; its result comes back through the task poster, on the
// poster's thread, the only thread that calls this class.

#include "board/Move.h"
#include "board/MoveOrdering.h"
#include "board/Position.h"
#include "engine/EngineTuning.h"
#include "engine/SearchStats.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace tarn {

class Searcher;
class TaskPoster;

// About a second of thinking: long enough for a sound move, short enough to wait for.
constexpr std::uint32_t HINT_CENTISECONDS = 100;
// The hint's table is small: a second's search fills little of it.
constexpr std::size_t HINT_TABLE_MEGABYTES = 8;
// How long a new hint waits for the worker of the one it replaces.
constexpr std::uint32_t HINT_STOP_WAIT_MS = 2000;

struct HintLimits {
  std::uint32_t centiseconds = HINT_CENTISECONDS; // 0: no time limit
  int plies = MAX_PLY;
};

class HintSearch {
public:
  using Done = std::function<void(const Move& best)>;

  // The poster must outlive the search.
  HintSearch(TaskPoster& poster, const EngineTuning& tuning);
  // Stops a running search and waits for its worker; its result is dropped.
  ~HintSearch();
  HintSearch(const HintSearch&) = delete;
  HintSearch& operator=(const HintSearch&) = delete;

  void setLimits(HintLimits limits) { limits_ = limits; }
  // Starts a search of the position (a search still running is stopped and
  // its result dropped). `done` is posted with the best move, NO_MOVE when
  // there is none. False when no search could be started. Does not block,
  // except to wait for a replaced search's worker.
  bool start(const Position& position, Done done);
  // Stops a running search; its result is dropped.
  void cancel();
  bool running() const { return running_; }

private:
  void finished(unsigned id, const Move& best);

  TaskPoster& poster_;
  std::unique_ptr<Searcher> searcher_;
  SearchStats stats_; // written by the worker while it searches
  HintLimits limits_;
  Done done_;
  unsigned current_ = 0;               // the search whose result counts
  std::atomic<unsigned> runningId_{0}; // read by the worker when it ends
  bool running_ = false;
  std::shared_ptr<HintSearch*> self_; // posted results run only while the search lives
};

} // namespace tarn
