#include "game/GameState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

using S = GameStage;
using E = GameEvent;

// Brings a state to a stage by the events a person would use.
GameState StateAt(GameStage stage) {
  GameState state;
  switch (stage) {
  case S::Playing: break;
  case S::LookedAt: state.apply(E::GameRead); break;
  case S::EndedHere: state.apply(E::GameEnded); break;
  case S::ReadFinished: state.apply(E::FinishedGameRead); break;
  }
  return state;
}

struct TransitionCase {
  GameStage from;
  GameEvent event;
  GameStage to;
  bool tarnMoves;   // after the event
  bool clocksRun;   // a clock may run after the event
  bool resultStays; // the game is over after the event
};

void PrintTo(const TransitionCase& c, std::ostream* out) {
  *out << GameStageName(c.from) << " + " << GameEventName(c.event);
}

class GameStateTransitionTest : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(GameStateTransitionTest, LeadsToItsStage) {
  const TransitionCase& c = GetParam();
  GameState state = StateAt(c.from);
  ASSERT_EQ(state.stage(), c.from);
  state.apply(c.event);
  EXPECT_EQ(state.stage(), c.to);
  EXPECT_EQ(state.tarnMoves(), c.tarnMoves);
  EXPECT_EQ(state.clocksMayRun(), c.clocksRun);
  EXPECT_EQ(state.over(), c.resultStays);
}

// Every stage under every event, as a person meets them.
INSTANTIATE_TEST_SUITE_P(AllPairs, GameStateTransitionTest,
                         ::testing::Values(
                             // A game being played.
                             TransitionCase{S::Playing, E::NewGame, S::Playing, true, true, false},
                             TransitionCase{S::Playing, E::PlayersChosen, S::Playing, true, true, false},
                             TransitionCase{S::Playing, E::TarnToMove, S::Playing, true, true, false},
                             TransitionCase{S::Playing, E::GameRead, S::LookedAt, false, false, false},
                             TransitionCase{S::Playing, E::FinishedGameRead, S::ReadFinished, false, false, true},
                             TransitionCase{S::Playing, E::GameEnded, S::EndedHere, false, false, true},
                             TransitionCase{S::Playing, E::TakenBack, S::Playing, true, true, false},
                             TransitionCase{S::Playing, E::AnalysisOn, S::Playing, false, false, false},
                             // A game looked at: only New game, Select players and Tarn to move play it.
                             TransitionCase{S::LookedAt, E::NewGame, S::Playing, true, true, false},
                             TransitionCase{S::LookedAt, E::PlayersChosen, S::Playing, true, true, false},
                             TransitionCase{S::LookedAt, E::TarnToMove, S::Playing, true, true, false},
                             TransitionCase{S::LookedAt, E::GameRead, S::LookedAt, false, false, false},
                             TransitionCase{S::LookedAt, E::FinishedGameRead, S::ReadFinished, false, false, true},
                             TransitionCase{S::LookedAt, E::GameEnded, S::LookedAt, false, false, false},
                             TransitionCase{S::LookedAt, E::TakenBack, S::LookedAt, false, false, false},
                             TransitionCase{S::LookedAt, E::AnalysisOff, S::LookedAt, false, false, false},
                             // A game that ended here: a take back plays on, nothing else but a new game.
                             TransitionCase{S::EndedHere, E::NewGame, S::Playing, true, true, false},
                             TransitionCase{S::EndedHere, E::PlayersChosen, S::EndedHere, false, false, true},
                             TransitionCase{S::EndedHere, E::TarnToMove, S::EndedHere, false, false, true},
                             TransitionCase{S::EndedHere, E::GameRead, S::LookedAt, false, false, false},
                             TransitionCase{S::EndedHere, E::FinishedGameRead, S::ReadFinished, false, false, true},
                             TransitionCase{S::EndedHere, E::GameEnded, S::EndedHere, false, false, true},
                             TransitionCase{S::EndedHere, E::TakenBack, S::Playing, true, true, false},
                             TransitionCase{S::EndedHere, E::AnalysisOff, S::EndedHere, false, false, true},
                             // A finished game read keeps its result whatever is done with it.
                             TransitionCase{S::ReadFinished, E::NewGame, S::Playing, true, true, false},
                             TransitionCase{S::ReadFinished, E::PlayersChosen, S::ReadFinished, false, false, true},
                             TransitionCase{S::ReadFinished, E::TarnToMove, S::ReadFinished, false, false, true},
                             TransitionCase{S::ReadFinished, E::GameRead, S::LookedAt, false, false, false},
                             TransitionCase{S::ReadFinished, E::FinishedGameRead, S::ReadFinished, false, false, true},
                             TransitionCase{S::ReadFinished, E::GameEnded, S::ReadFinished, false, false, true},
                             TransitionCase{S::ReadFinished, E::TakenBack, S::ReadFinished, false, false, true},
                             TransitionCase{S::ReadFinished, E::AnalysisOn, S::ReadFinished, false, false, true}));

// While the board is analysed a game being played is looked at; the end of
// the analysis gives it back as it was, whatever happened meanwhile.
TEST(GameState, AnalysisLooksAtTheGameUntilItEnds) {
  GameState state;
  state.apply(E::AnalysisOn);
  EXPECT_EQ(state.mode(), GameMode::LookedAt);
  EXPECT_FALSE(state.tarnMoves());
  EXPECT_EQ(state.stage(), S::Playing);
  state.apply(E::AnalysisOff);
  EXPECT_EQ(state.mode(), GameMode::Playing);

  state.apply(E::AnalysisOn);
  state.apply(E::GameRead); // a game opened while analysing
  state.apply(E::AnalysisOff);
  EXPECT_EQ(state.mode(), GameMode::LookedAt) << "the game opened is only looked at";
}

// The table holds no pair twice, so no transition hides another.
TEST(GameState, TheTableNamesEachPairOnce) {
  std::size_t count = 0;
  const GameTransition* table = GameTransitions(count);
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = i + 1; j < count; ++j)
      EXPECT_FALSE(table[i].from == table[j].from && table[i].event == table[j].event)
          << GameStageName(table[i].from) << " + " << GameEventName(table[i].event);
}

} // namespace
} // namespace tarn
