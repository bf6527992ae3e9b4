#pragma once

// Our side of a conversation with an outside engine that speaks UCI. The
// client holds no process and no clock: its owner hands it each line the
// engine writes, the end of the engine's process and the time, and sends
// the commands the client asks it to send. So the same client serves a
// child process of the window and a scripted engine in the tests.
//
// A fault of the engine never costs the game: the client reports it once
// (crashed, no "uciok" or "readyok" in time, an illegal or malformed
// "bestmove", no move long past its time) and says nothing more; the owner
// then ends the process and gives the side to the person.

#include "board/Move.h"
#include "board/Position.h"
#include "game/AnalysisLine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarn {

// An option the engine offers ("option name Hash type spin default 16 min 1 max 33554432").
struct UciOption {
  enum class Type { Check, Spin, Combo, Button, String };
  std::string name;
  Type type = Type::String;
  std::string defaultValue;
  long long min = 0, max = 0;       // Spin
  std::vector<std::string> choices; // Combo
};

// The option a line declares; false for a line that is no well-formed option line.
bool ParseUciOption(const std::string& line, UciOption& option);

enum class EngineFault { None, Crashed, NoUciOk, NoReadyOk, IllegalBestMove, MalformedBestMove, Hung };

// How long the engine may take, and what a move may use.
struct EngineWaits {
  static constexpr std::int64_t HANDSHAKE_MS = 10000;  // from "uci" to "uciok"
  static constexpr std::int64_t READY_MS = 10000;      // from "isready" to "readyok"
  static constexpr std::int64_t HANG_MARGIN_MS = 5000; // beyond a move's time, before it counts as hung
};

// What "go" asks for: a time per move, a depth, or the clocks (times in milliseconds).
struct EngineGoLimits {
  enum class Kind { MoveTime, Depth, Clock, Infinite };
  Kind kind = Kind::MoveTime;
  std::int64_t moveTimeMs = 1000;
  int depth = 0; // Depth's plies; with MoveTime, when above 0, a depth the search stops at sooner
  std::int64_t whiteMs = 0, blackMs = 0, whiteIncrementMs = 0, blackIncrementMs = 0;
};

// The command lines for a search: "position startpos moves e2e4" (or "position fen ... moves ...") and "go ...".
std::string UciPositionCommand(const Position& start, const std::vector<Move>& moves);
std::string UciGoCommand(const EngineGoLimits& limits);

class UciEngineClient {
public:
  enum class State { Idle, Handshake, Ready, WaitingReady, Searching, Quitting, Failed };

  struct Callbacks {
    std::function<void(const std::string& line)> send;                     // a command line for the engine
    std::function<void()> ready;                                           // "uciok", then every "readyok" asked for
    std::function<void(const AnalysisLine& line)> info;                    // each "info" line with a score and a line
    std::function<void(const Move& move)> bestMove;                        // a legal move of the searched position
    std::function<void(EngineFault fault, const std::string& text)> fault; // once, with what a person reads
  };

  // `name` names the engine in fault texts until it says its own ("id name").
  UciEngineClient(std::string name, Callbacks callbacks);

  // Sends "uci"; "uciok" must come within EngineWaits::HANDSHAKE_MS.
  void start(std::int64_t nowMs);
  // A line the engine wrote, without its line end.
  void receive(const std::string& line, std::int64_t nowMs);
  // The engine's process has ended (or could not start, `detail` says why): a crash unless it was told to quit.
  void processEnded(const std::string& detail = {});
  // Checks the waits; call it often (every 100 ms or so).
  void tick(std::int64_t nowMs);

  // Before a game: "ucinewgame" and "isready", which "readyok" must answer in time.
  void newGame(std::int64_t nowMs);
  void setOption(const std::string& name, const std::string& value);
  // Searches the position after `moves` from `start`: the best move comes through Callbacks::bestMove.
  bool go(const Position& start, const std::vector<Move>& moves, const EngineGoLimits& limits, std::int64_t nowMs);
  // Asks for the move now ("stop"); the best move still comes.
  void stop();
  // "quit": the end of the process that follows is no fault.
  void quit();

  State state() const { return state_; }
  const std::string& name() const { return name_; }
  const std::string& author() const { return author_; }
  const std::vector<UciOption>& options() const { return options_; }
  // What a person reads of a fault: "Stockfish 16: played an illegal move (e2e5)".
  std::string faultText(EngineFault fault, const std::string& detail) const;

private:
  void send(const std::string& line);
  void fail(EngineFault fault, const std::string& detail = {});
  void readInfo(const std::string& line);
  void readBestMove(const std::string& line);

  std::string name_;
  std::string author_;
  Callbacks callbacks_;
  std::vector<UciOption> options_;
  State state_ = State::Idle;
  std::int64_t deadline_ = 0; // of the answer waited for; 0 for none
  Position searched_;         // the position of the running search
};

} // namespace tarn
