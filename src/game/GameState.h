#pragma once

// What the game on the board is: being played, looked at, or over. Every
// part of the game asks this one type whether Tarn may move, whether a clock
// may run and whether the result stands, instead of deciding for itself.
//
// - Playing: started by New game, a set-up position, Select players, or
//   Tarn to move on a game being looked at. Tarn moves when it has the move,
//   and the clocks run.
// - LookedAt: a game opened from a file or pasted, stepped through or
//   analysed. No clock runs and Tarn plays nothing by itself; a person's move
//   continues the game or adds a variation without a reply.
// - Over: a mate, stalemate, draw, resignation or flag here, or a game read
//   with a result. Nothing moves by itself, no clock runs, the result stands;
//   a person's move adds to the game without changing its result.
//
// While the board is analysed a game being played is looked at, and goes
// back to being played when the analysis ends.

#include <cstddef>
#include <string_view>

namespace tarn {

enum class GameMode { Playing, LookedAt, Over };

// The table's finer view of a game that is over: ended here (by mate,
// stalemate, a draw, a resignation or a flag), where taking a move back plays
// on as before, or read with its result, which stays whatever is done.
enum class GameStage { Playing, LookedAt, EndedHere, ReadFinished };

enum class GameEvent {
  NewGame,          // New game, or a position set up or read from a file
  PlayersChosen,    // Select players... answered with OK
  TarnToMove,       // Play > Tarn to move
  GameRead,         // a game opened or pasted that has no result
  FinishedGameRead, // a game opened or pasted with its result (1-0, 0-1, 1/2-1/2)
  GameEnded,        // mate, stalemate, a draw by rule or agreement, a resignation, a flag
  TakenBack,        // a move taken back, or a step back through the game
  AnalysisOn,
  AnalysisOff,
};

GameMode ModeOf(GameStage stage);
std::string_view GameStageName(GameStage stage);
std::string_view GameEventName(GameEvent event);

class GameState {
public:
  // What the board is now: LookedAt while analysing a game being played.
  GameMode mode() const;
  GameStage stage() const { return stage_; }
  // Applies an event by the transition table; returns the mode after it.
  GameMode apply(GameEvent event);

  // Tarn makes its moves by itself.
  bool tarnMoves() const { return mode() == GameMode::Playing; }
  // A clock may count (the clocks add their own conditions: paused, first move).
  bool clocksMayRun() const { return mode() == GameMode::Playing; }
  // The game's result is decided and nothing changes it.
  bool over() const { return ModeOf(stage_) == GameMode::Over; }
  bool analysing() const { return analysing_; }

private:
  GameStage stage_ = GameStage::Playing;
  bool analysing_ = false;
};

// One row of the transition table: in `from`, `event` leads to `to`.
struct GameTransition {
  GameStage from;
  GameEvent event;
  GameStage to;
};

// The whole table, for the tests and for anyone reading how a game moves
// between its stages. Pairs not listed leave the stage as it is; the
// analysis events only set the analysing flag.
const GameTransition* GameTransitions(std::size_t& count);

} // namespace tarn
