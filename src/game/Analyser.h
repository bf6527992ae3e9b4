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
#include "game/PositionAnalyser.h"
#include "platform/TaskQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarn {

class Analyser final : public PositionAnalyser {
public:
  // Reports run on the poster's thread, the owner's.
  Analyser(TaskPoster& poster, EngineTuning tuning, int hashTableSize);
  // Stops the search and waits for its worker.
  ~Analyser() override;
  Analyser(const Analyser&) = delete;
  Analyser& operator=(const Analyser&) = delete;

  // Called on the owner's thread with every new report of the current analysis.
  void setReportShown(std::function<void(const AnalysisReport&)> shown) override { shown_ = std::move(shown); }
  // The number of lines (MIN_LINES to MAX_LINES) from the next analysis on.
  void setLineCount(int lines) override;
  int lineCount() const override { return lineCount_; }

  // Analyses `position` from now on, in place of whatever ran.
  void analyse(const Position& position, int moveNumber) override;
  // Stops the analysis; nothing more is reported.
  void stop() override;
  bool running() const override { return running_; }
  std::uint64_t generation() const override { return generation_; }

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
