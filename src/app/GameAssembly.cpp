/*
 * Fills the game's services from the program state and the options. A service whose source is
 * absent stays unset: no book means no probeBook, no seed means no randomSeed.
 */
#include "app/GameAssembly.h"

#include "game/EcoTable.h"
#include "game/OpeningName.h"

#include <memory>

namespace tarn {

GameServices assembleGameServices(ProgramState& state, GameDisplay& display, TaskPoster& poster,
                                  const GameAssemblyOptions& options) {
  GameServices services{state.settings, state.gameRecord, state.history, display, poster, {}, {}, {}, {}};
  if (options.useBook && state.book) {
    // The closure keeps a bare pointer, so the state must hold this book for as long as the
    // services may probe it.
    OpeningBook* book = state.book.get();
    services.probeBook = [book](const Position& position, int style) { return book->Probe(position, style); };
  }
  // Shared by every copy of the services, and freed with the last one.
  auto eco = std::make_shared<const EcoTable>();
  services.classifyOpening = [eco](const PositionHistory& positions, std::string& code, std::string& name) {
    const EcoClassification found = ClassifyGame(*eco, positions);
    code = found.code;
    name = found.name;
  };
  // The seed is copied into the closure, which returns the same value on every call.
  if (options.seed) services.randomSeed = [seed = *options.seed] { return seed; };
  services.tuning = state.preferences.engineTuning();
  return services;
}

} // namespace tarn
