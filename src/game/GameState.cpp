/*
 * Tracks a game's stage by looking events up in a fixed table, and derives the mode others ask for
 * from that stage and a separate analysing flag. Events enter through apply, which changes either
 * the stage or the flag and returns the resulting mode. No table row touches the flag, so a new
 * game begun during analysis still reads as looked at until AnalysisOff arrives.
 */
#include "game/GameState.h"

#include <array>

namespace tarn {

namespace {

using S = GameStage;
using E = GameEvent;

// Every change of stage a game can make. A game that is over stays over
// under Select players and Tarn to move; only a new game or another game
// leaves it, and a take back when the game ended here.
constexpr std::array TRANSITIONS{
    GameTransition{S::Playing, E::NewGame, S::Playing},
    GameTransition{S::Playing, E::GameRead, S::LookedAt},
    GameTransition{S::Playing, E::FinishedGameRead, S::ReadFinished},
    GameTransition{S::Playing, E::GameEnded, S::EndedHere},

    GameTransition{S::LookedAt, E::NewGame, S::Playing},
    GameTransition{S::LookedAt, E::PlayersChosen, S::Playing},
    GameTransition{S::LookedAt, E::TarnToMove, S::Playing},
    GameTransition{S::LookedAt, E::FinishedGameRead, S::ReadFinished},

    GameTransition{S::EndedHere, E::NewGame, S::Playing},
    GameTransition{S::EndedHere, E::GameRead, S::LookedAt},
    GameTransition{S::EndedHere, E::FinishedGameRead, S::ReadFinished},
    GameTransition{S::EndedHere, E::TakenBack, S::Playing},

    GameTransition{S::ReadFinished, E::NewGame, S::Playing},
    GameTransition{S::ReadFinished, E::GameRead, S::LookedAt},
};

} // namespace

// Both finished stages give Over; they differ only in the table, where TakenBack resumes EndedHere
// but has no row for ReadFinished.
GameMode ModeOf(GameStage stage) {
  switch (stage) {
  case S::Playing: return GameMode::Playing;
  case S::LookedAt: return GameMode::LookedAt;
  case S::EndedHere:
  case S::ReadFinished: return GameMode::Over;
  }
  return GameMode::LookedAt;
}

std::string_view GameStageName(GameStage stage) {
  switch (stage) {
  case S::Playing: return "playing";
  case S::LookedAt: return "looked at";
  case S::EndedHere: return "ended here";
  case S::ReadFinished: return "read finished";
  }
  return "?";
}

std::string_view GameEventName(GameEvent event) {
  switch (event) {
  case E::NewGame: return "new game";
  case E::PlayersChosen: return "players chosen";
  case E::TarnToMove: return "Tarn to move";
  case E::GameRead: return "game read";
  case E::FinishedGameRead: return "finished game read";
  case E::GameEnded: return "game ended";
  case E::TakenBack: return "taken back";
  case E::AnalysisOn: return "analysis on";
  case E::AnalysisOff: return "analysis off";
  }
  return "?";
}

GameMode GameState::mode() const {
  const GameMode mode = ModeOf(stage_);
  // Analysis masks only Playing and leaves stage_ alone, so clearing the flag restores play, while
  // a finished game stays Over throughout.
  return analysing_ && mode == GameMode::Playing ? GameMode::LookedAt : mode;
}

GameMode GameState::apply(GameEvent event) {
  if (event == E::AnalysisOn || event == E::AnalysisOff) {
    analysing_ = event == E::AnalysisOn;
    return mode();
  }
  // A pair without a row falls through unchanged: GameEnded in LookedAt stays LookedAt. The break
  // keeps later rows from being compared with the new stage.
  for (const GameTransition& transition : TRANSITIONS)
    if (transition.from == stage_ && transition.event == event) {
      stage_ = transition.to;
      break;
    }
  return mode();
}

const GameTransition* GameTransitions(std::size_t& count) {
  count = TRANSITIONS.size();
  return TRANSITIONS.data();
}

} // namespace tarn
