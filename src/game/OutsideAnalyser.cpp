#include "game/OutsideAnalyser.h"

#include <algorithm>

namespace tarn {

OutsideAnalyser::OutsideAnalyser(TaskPoster& poster, EngineLauncher launcher, std::string name,
                                 std::function<void(const std::string&)> failed)
    : poster_(poster), launcher_(std::move(launcher)), failed_(std::move(failed)),
      self_(std::make_shared<OutsideAnalyser*>(this)), player_(std::move(name), [this] {
        // The engine speaks from inside its process's events: its lines are
        // shown from the owner's queue, with the analysis they belong to.
        OutsideEnginePlayer::Events events;
        const auto weak = std::weak_ptr<OutsideAnalyser*>(self_);
        events.info = [this, weak](const AnalysisLine& line) {
          poster_.post([weak, line, generation = generation_] {
            if (auto alive = weak.lock()) (*alive)->lineFound(generation, line);
          });
        };
        events.fault = [this, weak](const std::string& text) {
          poster_.post([weak, text] {
            auto alive = weak.lock();
            if (!alive) return;
            OutsideAnalyser& analyser = **alive;
            analyser.running_ = false;
            if (analyser.failed_) analyser.failed_(text);
          });
        };
        return events;
      }()) {}

OutsideAnalyser::~OutsideAnalyser() {
  self_.reset();
  player_.cancel();
}

void OutsideAnalyser::setLineCount(int lines) { lineCount_ = std::clamp(lines, MIN_LINES, MAX_LINES); }

void OutsideAnalyser::analyse(const Position& position, int moveNumber) {
  if (player_.failed()) return;
  ++generation_;
  report_ = AnalysisReport();
  report_.generation = generation_;
  report_.position = position;
  report_.moveNumber = moveNumber;
  running_ = true;
  if (!launched_) {
    launched_ = true;
    player_.newGame();
    if (!player_.launch(launcher_)) return;
  }
  player_.cancel();
  EngineGoLimits limits;
  limits.kind = EngineGoLimits::Kind::Infinite;
  player_.search(position, {}, limits, {{"MultiPV", std::to_string(lineCount_)}});
}

void OutsideAnalyser::stop() {
  running_ = false;
  ++generation_;
  player_.cancel();
}

void OutsideAnalyser::lineFound(std::uint64_t generation, const AnalysisLine& line) {
  if (generation != generation_ || !running_ || line.rank < 1 || line.rank > lineCount_) return;
  const std::size_t at = std::size_t(line.rank - 1);
  // A line of a new depth shows at once; the lines below it keep their last depth meanwhile.
  if (report_.lines.size() <= at) report_.lines.resize(at + 1);
  report_.lines[at] = line;
  // Ranks not yet reported are not shown.
  while (!report_.lines.empty() && report_.lines.back().moves.empty()) report_.lines.pop_back();
  report_.depth = std::max(report_.depth, line.depth);
  report_.selectiveDepth = std::max(report_.selectiveDepth, line.selectiveDepth);
  if (line.nodes > 0) report_.nodes = line.nodes;
  if (line.nodesPerSecond > 0) report_.nodesPerSecond = line.nodesPerSecond;
  // Lines show best first, up to the first rank not yet reported.
  AnalysisReport shown = report_;
  const auto gap = std::find_if(shown.lines.begin(), shown.lines.end(),
                                [](const AnalysisLine& reported) { return reported.moves.empty(); });
  shown.lines.erase(gap, shown.lines.end());
  if (shown_ && !shown.lines.empty()) shown_(shown);
}

} // namespace tarn
