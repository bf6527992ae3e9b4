#pragma once

// What the window's analysis asks of an engine, Tarn's own or an outside
// one: the best lines of a position, searched without end, reported on the
// owner's thread as they improve, each report tagged with its analysis, so
// that no line of a position no longer on the board is ever shown.

#include "board/Position.h"
#include "game/AnalysisLine.h"

#include <cstdint>
#include <functional>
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

class PositionAnalyser {
public:
  static constexpr int MIN_LINES = 1;
  static constexpr int MAX_LINES = 5;

  virtual ~PositionAnalyser() = default;
  // Called on the owner's thread with every new report of the current analysis.
  virtual void setReportShown(std::function<void(const AnalysisReport&)> shown) = 0;
  // The number of lines (MIN_LINES to MAX_LINES) from the next analysis on.
  virtual void setLineCount(int lines) = 0;
  virtual int lineCount() const = 0;
  // Analyses `position` from now on, in place of whatever ran.
  virtual void analyse(const Position& position, int moveNumber) = 0;
  // Stops the analysis; nothing more is reported.
  virtual void stop() = 0;
  virtual bool running() const = 0;
  virtual std::uint64_t generation() const = 0;
};

} // namespace tarn
