#pragma once

// An outside engine as a review's engine: "go depth D movetime T" on each
// position, its last main line's score and its move as the verdict. A fault
// of the engine is reported once, and it searches no more.

#include "game/OutsideEngine.h"
#include "game/ReviewEngine.h"
#include "platform/TaskQueue.h"

#include <memory>
#include <string>

namespace tarn {

class OutsideReviewEngine final : public ReviewEngine {
public:
  // `name` is the engine's listed name, which `launcher` knows it by.
  OutsideReviewEngine(TaskPoster& poster, EngineLauncher launcher, std::string name);
  ~OutsideReviewEngine() override;
  OutsideReviewEngine(const OutsideReviewEngine&) = delete;
  OutsideReviewEngine& operator=(const OutsideReviewEngine&) = delete;

  void evaluate(const Position& start, const std::vector<Move>& moves, const ReviewLimits& limits,
                Callbacks callbacks) override;
  void cancel() override;
  void newGame() override;

  const std::string& name() const { return player_.name(); }

private:
  OutsideEnginePlayer::Events events();

  TaskPoster& poster_;
  EngineLauncher launcher_;
  std::shared_ptr<OutsideReviewEngine*> self_; // posted work after the engine has gone does nothing
  Callbacks callbacks_;
  AnalysisLine lastLine_; // the running search's main line
  std::string fault_;     // what ended the engine
  std::uint64_t generation_ = 0;
  bool launched_ = false;
  OutsideEnginePlayer player_;
};

} // namespace tarn
