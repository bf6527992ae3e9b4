#pragma once

// What the game kept in progress needs besides its moves, so that a start
// after a crash takes it up as it was: the file it belongs to (and its place
// there, for saving it back), whether it was being played, and the time
// each side had left on the clock. Kept as "key=value" lines beside the game.

#include "game/GameController.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarn {

struct KeptGameNote {
  GameFileSource source;                                       // empty path: the game had no file
  bool playing = false;                                        // the game was being played (not looked at or over)
  std::optional<std::array<std::int64_t, 2>> clockRemainingMs; // [BLACK], [WHITE], when on the clock
};

// The note of the controller's game as it stands.
KeptGameNote NoteOfGame(const GameController& controller);
std::string WriteKeptGameNote(const KeptGameNote& note);
// Lines that cannot be read are skipped: a damaged note loses only what it damaged.
KeptGameNote ReadKeptGameNote(const std::string& text);

} // namespace tarn
