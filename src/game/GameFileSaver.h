#pragma once

// "Save game": the current game as a PGN file with the players saved beside
// it (game.ext beside game.pgn), or the current position as a FEN line in a
// .fen or .epd file. Messages go through the controller's display.

#include "game/GameController.h"

#include <filesystem>

namespace tarn {

// Saves to the chosen path (blanks around it ignored), by its extension cut
// to three letters in any case: "pgn", "fen" or "epd". The file is replaced
// whole or not at all. Returns true when it was written; false after a
// message for another extension, a file that cannot be opened for writing,
// or a failed write. A players file that cannot be written is skipped silently.
bool SaveGameFile(const GameController& controller, const std::filesystem::path& path);

} // namespace tarn
