#pragma once

// The analysis by an outside engine: "go infinite" on the position on the
// board with as many lines as asked for ("MultiPV", when the engine has it),
// stopped and started again on every new position. Lines of a stopped search
// are dropped by the player; a fault of the engine is reported once, and the
// analysis stops.

#include "game/OutsideEngine.h"
#include "game/PositionAnalyser.h"
#include "platform/TaskQueue.h"

#include <memory>
#include <string>

namespace tarn {

class OutsideAnalyser final : public PositionAnalyser {
public:
  // `name` is the engine's listed name. Reports and faults run on the poster's thread.
  OutsideAnalyser(TaskPoster& poster, EngineLauncher launcher, std::string name,
                  std::function<void(const std::string& text)> failed);
  ~OutsideAnalyser() override;
  OutsideAnalyser(const OutsideAnalyser&) = delete;
  OutsideAnalyser& operator=(const OutsideAnalyser&) = delete;

  void setReportShown(std::function<void(const AnalysisReport&)> shown) override { shown_ = std::move(shown); }
  void setLineCount(int lines) override;
  int lineCount() const override { return lineCount_; }
  void analyse(const Position& position, int moveNumber) override;
  void stop() override;
  bool running() const override { return running_; }
  std::uint64_t generation() const override { return generation_; }
  const std::string& name() const { return player_.name(); }

private:
  void lineFound(std::uint64_t generation, const AnalysisLine& line);

  TaskPoster& poster_;
  EngineLauncher launcher_;
  std::function<void(const std::string&)> failed_;
  std::function<void(const AnalysisReport&)> shown_;
  std::shared_ptr<OutsideAnalyser*> self_; // posted work after the analyser has gone does nothing
  OutsideEnginePlayer player_;
  bool launched_ = false;
  AnalysisReport report_;
  int lineCount_ = 3;
  std::uint64_t generation_ = 0;
  bool running_ = false;
};

} // namespace tarn
