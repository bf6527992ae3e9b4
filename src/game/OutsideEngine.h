#pragma once

// An outside engine playing one side of the game. The engine's process is
// the owner's business (the window runs a child process, the tests a
// scripted engine): the game sees an EngineHost, which feeds the engine's
// lines to a UciEngineClient and ends the engine when destroyed.
//
// The player starts its engine on the first search, sets the option values
// kept for it, says "ucinewgame" before the first search of each game, and
// hands on the engine's lines and its move. A search that is cancelled (a
// take back, a new game) still ends with the engine's move, which is then
// dropped; a search asked for meanwhile waits for it.

#include "game/UciEngineClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

class EngineHost {
public:
  virtual ~EngineHost() = default; // ends the engine ("quit", then killed)
  // Starts the program and the handshake; a program that cannot start is reported as a fault.
  virtual void start() = 0;
  // Ends the engine at once (after a fault).
  virtual void kill() = 0;
  virtual UciEngineClient& client() = 0;
  // The client's clock, in milliseconds.
  virtual std::int64_t now() const = 0;
};

using EngineOptionValues = std::vector<std::pair<std::string, std::string>>;

// A listed engine made ready to start, with the option values set for it.
struct EngineLaunch {
  std::unique_ptr<EngineHost> host; // null: no engine is listed under the name
  EngineOptionValues options;
};

// Makes the engine listed under `name`, talking through `callbacks`; each
// line it writes to its standard error goes to `errorLine`.
using EngineLauncher = std::function<EngineLaunch(const std::string& name, UciEngineClient::Callbacks callbacks,
                                                  std::function<void(const std::string&)> errorLine)>;

class OutsideEnginePlayer {
public:
  struct Events {
    std::function<void(const AnalysisLine& line)> info; // of the running search
    std::function<void(const Move& move)> bestMove;     // a legal move of the searched position
    std::function<void(const std::string& text)> fault; // once; the player does nothing more
    std::function<void(const std::string& line)> errorLine;
  };

  // `name` is the engine's listed name.
  OutsideEnginePlayer(std::string name, Events events);
  OutsideEnginePlayer(const OutsideEnginePlayer&) = delete;
  OutsideEnginePlayer& operator=(const OutsideEnginePlayer&) = delete;

  // Makes the engine; false, with the fault reported, when no engine is listed under the name.
  bool launch(const EngineLauncher& launcher);
  // Searches the position after `moves` from `start`, once the engine is
  // ready; `optionsFirst` are set before, those of them the engine offers.
  void search(const Position& start, std::vector<Move> moves, const EngineGoLimits& limits,
              EngineOptionValues optionsFirst = {});
  // Drops the running or waiting search: its move is not handed on.
  void cancel();
  // The next search begins a new game for the engine.
  void newGame() { newGamePending_ = true; }
  // Ends the engine at once.
  void kill();

  const std::string& name() const { return name_; }
  bool failed() const { return failed_; }

private:
  struct PendingSearch {
    Position start;
    std::vector<Move> moves;
    EngineGoLimits limits;
    EngineOptionValues optionsFirst;
  };

  UciEngineClient::Callbacks clientCallbacks();
  void engineReady();
  void engineMoved(const Move& move);
  void goIfReady();

  std::string name_;
  Events events_;
  std::unique_ptr<EngineHost> host_;
  EngineOptionValues options_;
  bool handshakeDone_ = false;
  bool newGamePending_ = true;
  bool searching_ = false;       // a "go" was sent and its move has not come
  bool dropRunningMove_ = false; // the running search was cancelled
  bool failed_ = false;
  std::optional<PendingSearch> pending_;
};

} // namespace tarn
