#include "game/Analyser.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace tarn {

namespace {
// The analyser's worker ends at its next time check after a stop; at the end
// of the program it may take this long.
constexpr std::uint32_t WAIT_AT_END_MS = 5000;
} // namespace

// The reports of one search: it keeps each line's latest exact report and
// posts the whole set, tagged with its search's generation.
class Analyser::Progress final : public SearchDisplay {
public:
  Progress(TaskPoster& poster, std::weak_ptr<Analyser*> owner, std::uint64_t generation, const Position& position,
           int moveNumber, int lineCount)
      : poster_(poster), owner_(std::move(owner)), started_(std::chrono::steady_clock::now()) {
    report_.generation = generation;
    report_.position = position;
    report_.moveNumber = moveNumber;
    lines_.resize(std::size_t(lineCount));
  }

  SearchStats stats;

  // On the worker.
  void showProgress(const SearchStats& found) override {
    if (found.bound != SCORE_EXACT || found.multipv < 1 || std::size_t(found.multipv) > lines_.size()) return;
    AnalysisLine line = AnalysisLineOf(found);
    AnalysisReport report;
    {
      std::lock_guard guard(mutex_);
      lines_[std::size_t(line.rank - 1)] = std::move(line);
      report_.depth = std::max(report_.depth, found.depth);
      report_.selectiveDepth = std::max(report_.selectiveDepth, found.sel_depth);
      report_.nodes = found.num_nodes;
      report_.nodesPerSecond = nodesPerSecond(found.num_nodes);
      report = report_;
      for (const AnalysisLine& each : lines_)
        if (each.depth > 0) report.lines.push_back(each);
    }
    post(std::move(report));
  }
  // On the timer's thread.
  void showNodes(std::uint64_t nodes) override {
    AnalysisReport report;
    {
      std::lock_guard guard(mutex_);
      if (report_.depth == 0) return; // nothing to show yet
      report_.nodes = nodes;
      report_.nodesPerSecond = nodesPerSecond(nodes);
      report = report_;
      for (const AnalysisLine& each : lines_)
        if (each.depth > 0) report.lines.push_back(each);
    }
    post(std::move(report));
  }

private:
  std::uint64_t nodesPerSecond(std::uint64_t nodes) const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    return elapsed > 0 ? nodes * 1000 / std::uint64_t(elapsed) : 0;
  }
  void post(AnalysisReport report) {
    poster_.post([owner = owner_, report = std::move(report)] {
      auto alive = owner.lock();
      if (!alive) return;
      Analyser& analyser = **alive;
      // A report of a position that has gone, or after a stop, is never shown.
      if (!analyser.running_ || report.generation != analyser.generation_ || !analyser.shown_) return;
      analyser.shown_(report);
    });
  }

  TaskPoster& poster_;
  std::weak_ptr<Analyser*> owner_;
  const std::chrono::steady_clock::time_point started_;
  std::mutex mutex_;
  AnalysisReport report_;
  std::vector<AnalysisLine> lines_;
};

Analyser::Analyser(TaskPoster& poster, EngineTuning tuning, int hashTableSize)
    : poster_(poster), self_(std::make_shared<Analyser*>(this)) {
  searcher_.tuning = tuning;
  searcher_.hash_table_size = hashTableSize;
  searcher_.can_resign = 0;
}

Analyser::~Analyser() {
  self_.reset();
  searcher_.requestStop(0);
  searcher_.waitForSearch(WAIT_AT_END_MS);
}

void Analyser::setLineCount(int lines) { lineCount_ = std::clamp(lines, MIN_LINES, MAX_LINES); }

void Analyser::analyse(const Position& position, int moveNumber) {
  searcher_.requestStop(0);
  ++generation_;
  running_ = true;
  // The search started last may still report to its progress until its
  // worker has ended, which startSearch waits for: only then does it go.
  std::unique_ptr<Progress> previous = std::move(progress_);
  progress_ = std::make_unique<Progress>(poster_, self_, generation_, position, moveNumber, lineCount_);
  SearchRequest request = DepthRequest(position, MAX_PLY, &progress_->stats);
  request.multi_pv = lineCount_;
  request.display = progress_.get();
  if (!searcher_.startSearch(request)) running_ = false;
}

void Analyser::stop() {
  searcher_.requestStop(0);
  ++generation_;
  running_ = false;
}

} // namespace tarn
