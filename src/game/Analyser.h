#pragma once

// Analysis of the position on the board: the engine's best lines, searched
// without end on a searcher of the analyser's own, on a worker. Every new
// position stops the running search and starts another; reports of a search
// whose position has gone are dropped on the owner's thread, so no line of an
// old position is ever shown. The owner's thread never waits for the worker,
// except for the moment a stopped worker takes to end when the next starts.

#include "board/Position.h"
#include "engine/EngineTuning.h"
#include "engine/Searcher.h"
#include "game/AnalysisLine.h"
#include "platform/TaskQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarn {

// What the analysis shows at a moment: its position and the lines found so far.
struct AnalysisReport {
  std::uint64_t generation = 0; // which analysis: a new one for every position
  Position position;
  int moveNumber = 1;              // of the move to be played in the position
  std::vector<AnalysisLine> lines; // best first; those not yet searched are missing
  int depth = 0;
  int selectiveDepth = 0;
  std::uint64_t nodes = 0;
  std::uint64_t nodesPerSecond = 0;
};

class Analyser {
public:
  static constexpr int MIN_LINES = 1;
  static constexpr int MAX_LINES = 5;

  // Reports run on the poster's thread, the owner's.
  Analyser(TaskPoster& poster, EngineTuning tuning, int hashTableSize);
  // Stops the search and waits for its worker.
  ~Analyser();
  Analyser(const Analyser&) = delete;
  Analyser& operator=(const Analyser&) = delete;

  // Called on the owner's thread with every new report of the current analysis.
  void setReportShown(std::function<void(const AnalysisReport&)> shown) { shown_ = std::move(shown); }
  // The number of lines (MIN_LINES to MAX_LINES) from the next analysis on.
  void setLineCount(int lines);
  int lineCount() const { return lineCount_; }

  // Analyses `position` from now on, in place of whatever ran.
  void analyse(const Position& position, int moveNumber);
  // Stops the analysis; nothing more is reported.
  void stop();
  bool running() const { return running_; }
  std::uint64_t generation() const { return generation_; }

private:
  class Progress;

  TaskPoster& poster_;
  std::function<void(const AnalysisReport&)> shown_;
  // Of the search started last. Declared before the searcher, so that the
  // searcher's worker has ended (the searcher goes first) when it goes.
  std::unique_ptr<Progress> progress_;
  Searcher searcher_;
  std::shared_ptr<Analyser*> self_; // reports still queued after the analyser has gone do nothing
  int lineCount_ = 3;
  std::uint64_t generation_ = 0;
  bool running_ = false;
};

} // namespace tarn
