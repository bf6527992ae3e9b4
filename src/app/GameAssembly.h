#pragma once

// The game's services, put together in one place for every program that
// plays games (the window, tarn-cli play): the opening book, the opening
// names, the seed of the opening-style draws and the profile's engine tuning.

#include "app/StartUp.h"
#include "game/GameController.h"

#include <optional>

namespace tarn {

struct GameAssemblyOptions {
  bool useBook = true;          // false: the engine never plays book moves
  std::optional<unsigned> seed; // seed of the opening-style draws; none: the calendar time
};

// The services of a game controller over the program state, showing on the
// display and running posted work through the poster. The state, the display
// and the poster must outlive the controller. The opening names come from a
// table the services own.
GameServices assembleGameServices(ProgramState& state, GameDisplay& display, TaskPoster& poster,
                                  const GameAssemblyOptions& options = {});

} // namespace tarn
