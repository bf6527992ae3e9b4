/*
 * Drives an engine host through its client: it holds at most one waiting search and sends it when
 * the engine is free. Requests and engine replies both end in goIfReady, which decides whether a
 * search can start now. launch must have made the host before a waiting search can go out. A
 * cancelled search still occupies the engine until its move arrives, so that move is swallowed and
 * only then does the next search start.
 */
#include "game/OutsideEngine.h"

#include <algorithm>

namespace tarn {

OutsideEnginePlayer::OutsideEnginePlayer(std::string name, Events events)
    : name_(std::move(name)), events_(std::move(events)) {}

UciEngineClient::Callbacks OutsideEnginePlayer::clientCallbacks() {
  UciEngineClient::Callbacks callbacks;
  callbacks.send = nullptr; // the host fills in its own
  callbacks.ready = [this] { engineReady(); };
  callbacks.info = [this](const AnalysisLine& line) {
    if (searching_ && !dropRunningMove_ && events_.info) events_.info(line);
  };
  callbacks.bestMove = [this](const Move& move) { engineMoved(move); };
  callbacks.fault = [this](EngineFault, const std::string& text) {
    // Set before the event goes out, so a search asked for from inside the handler is already
    // turned away.
    failed_ = true;
    searching_ = false;
    pending_.reset();
    if (events_.fault) events_.fault(text);
  };
  return callbacks;
}

bool OutsideEnginePlayer::launch(const EngineLauncher& launcher) {
  EngineLaunch launch = launcher ? launcher(name_, clientCallbacks(), events_.errorLine) : EngineLaunch{};
  if (!launch.host) {
    failed_ = true;
    if (events_.fault) events_.fault(name_ + ": is not in the list of engines (Settings > Engines...)");
    return false;
  }
  host_ = std::move(launch.host);
  options_ = std::move(launch.options);
  host_->start();
  return true;
}

void OutsideEnginePlayer::engineReady() {
  // Ready is also signalled after a new game, so the kept options are sent on the first signal
  // only.
  if (!handshakeDone_) {
    handshakeDone_ = true;
    for (const auto& [option, value] : options_) host_->client().setOption(option, value);
  }
  goIfReady();
}

void OutsideEnginePlayer::search(const Position& start, std::vector<Move> moves, const EngineGoLimits& limits,
                                 EngineOptionValues optionsFirst) {
  if (failed_) return;
  // Replaces a search still waiting: of two requests made while the engine is busy, only the
  // second is sent.
  pending_ = PendingSearch{start, std::move(moves), limits, std::move(optionsFirst)};
  goIfReady();
}

void OutsideEnginePlayer::goIfReady() {
  if (!host_ || !pending_ || searching_ || host_->client().state() != UciEngineClient::State::Ready) return;
  if (newGamePending_) {
    // "readyok" brings us back here.
    newGamePending_ = false;
    // pending_ stays filled here, and the flag is cleared first, so the next ready signal goes
    // past this branch and sends the search.
    host_->client().newGame(host_->now());
    return;
  }
  const PendingSearch search = std::move(*pending_);
  pending_.reset();
  UciEngineClient& client = host_->client();
  const auto& offered = client.options();
  for (const auto& option : search.optionsFirst) {
    if (std::any_of(offered.begin(), offered.end(), [&](const UciOption& known) { return known.name == option.first; }))
      client.setOption(option.first, option.second);
  }
  if (host_->client().go(search.start, search.moves, search.limits, host_->now())) {
    searching_ = true;
    dropRunningMove_ = false;
  }
}

void OutsideEnginePlayer::engineMoved(const Move& move) {
  // Both flags are cleared before the handler runs, so it may call search itself and not be held
  // back by the finished one.
  searching_ = false;
  const bool dropped = dropRunningMove_;
  dropRunningMove_ = false;
  if (!dropped && events_.bestMove) events_.bestMove(move);
  // A search asked for after a cancel waited for this move.
  goIfReady();
}

void OutsideEnginePlayer::cancel() {
  pending_.reset();
  if (searching_ && !dropRunningMove_) {
    dropRunningMove_ = true;
    host_->client().stop();
  }
}

void OutsideEnginePlayer::kill() {
  pending_.reset();
  searching_ = false;
  if (host_) host_->kill();
}

} // namespace tarn
