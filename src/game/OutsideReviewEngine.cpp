/*
 * Turns the player's stream of lines and moves into one verdict per position, posted to the
 * owner's queue. evaluate launches the engine on first use, cancels what was running and starts
 * the new search. Info lines overwrite lastLine_, and the engine's move closes it into the
 * verdict. generation_ ties each verdict to its request, while self_ lets posted work notice that
 * this object has gone.
 */
#include "game/OutsideReviewEngine.h"

namespace tarn {

OutsideReviewEngine::OutsideReviewEngine(TaskPoster& poster, EngineLauncher launcher, std::string name)
    : poster_(poster), launcher_(std::move(launcher)), self_(std::make_shared<OutsideReviewEngine*>(this)),
      player_(std::move(name), events()) {}

OutsideReviewEngine::~OutsideReviewEngine() {
  // Dropped first, so tasks already posted fail to lock, and so does the weak pointer of a move
  // that arrives during the cancel.
  self_.reset();
  player_.cancel();
}

OutsideEnginePlayer::Events OutsideReviewEngine::events() {
  OutsideEnginePlayer::Events events;
  events.info = [this](const AnalysisLine& line) {
    if (line.rank <= 1) lastLine_ = line;
  };
  // The verdict is handed on from the owner's queue, not from inside the
  // engine's reply, so that the next search starts outside it.
  const auto owner = [this] { return std::weak_ptr<OutsideReviewEngine*>(self_); };
  events.bestMove = [this, owner](const Move& move) {
    poster_.post(
        [alive = owner(), verdict = PositionVerdict{move, lastLine_.value, lastLine_.moves}, generation = generation_] {
          auto engine = alive.lock();
          // A verdict posted under generation 1 is discarded if cancel has raised the number to 2
          // before the task runs.
          if (!engine || (*engine)->generation_ != generation) return;
          // A copy, because the callback may call evaluate, which replaces callbacks_ while it is
          // still running.
          const Callbacks callbacks = (*engine)->callbacks_;
          if (callbacks.done) callbacks.done(verdict);
        });
  };
  events.fault = [this, owner](const std::string& text) {
    fault_ = text;
    poster_.post([alive = owner(), text] {
      auto engine = alive.lock();
      if (!engine) return;
      const Callbacks callbacks = (*engine)->callbacks_;
      if (callbacks.failed) callbacks.failed(text);
    });
  };
  return events;
}

void OutsideReviewEngine::evaluate(const Position& start, const std::vector<Move>& moves, const ReviewLimits& limits,
                                   Callbacks callbacks) {
  callbacks_ = std::move(callbacks);
  ++generation_;
  lastLine_ = AnalysisLine();
  if (player_.failed()) {
    // Its fault was reported to the search it ended; a later search learns it at once.
    poster_.post([alive = std::weak_ptr<OutsideReviewEngine*>(self_), generation = generation_] {
      auto engine = alive.lock();
      if (!engine || (*engine)->generation_ != generation) return;
      const Callbacks callbacks = (*engine)->callbacks_;
      if (callbacks.failed) callbacks.failed((*engine)->fault_);
    });
    return;
  }
  if (!launched_) {
    launched_ = true;
    // The failed launch has already posted its fault through events.fault, so nothing more is
    // reported here.
    if (!player_.launch(launcher_)) return;
  }
  player_.cancel();
  EngineGoLimits go;
  // Time takes precedence: 500 ms with depth 12 sends both under MoveTime, while no time and no
  // depth gives a Depth search to DEFAULT_DEPTH.
  if (limits.moveTimeMs > 0) {
    go.kind = EngineGoLimits::Kind::MoveTime;
    go.moveTimeMs = limits.moveTimeMs;
    go.depth = limits.depth;
  } else {
    go.kind = EngineGoLimits::Kind::Depth;
    go.depth = limits.depth > 0 ? limits.depth : ReviewLimits::DEFAULT_DEPTH;
  }
  player_.search(start, moves, go, {{"MultiPV", "1"}});
}

void OutsideReviewEngine::newGame() {
  cancel();
  player_.newGame();
}

void OutsideReviewEngine::cancel() {
  // Stopping the player covers a move still to come; the new number covers a verdict already in
  // the queue.
  ++generation_;
  player_.cancel();
}

} // namespace tarn
