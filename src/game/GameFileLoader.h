#pragma once

// "Open game...": a game from a PGN file, or a position from a FEN or EPD
// file, becomes the current game. A PGN file that holds several games shows
// the Select Game dialog; the players saved beside a game (game.ext beside
// game.pgn) replace both players. Messages go through the controller's display.

#include "game/GameController.h"

#include <filesystem>

namespace tarn {

// Loads the file by its extension (.pgn, .fen or .epd, any case). On success
// a running search is stopped without its move, the game is reset with the
// loaded position and, for a PGN game, its moves rewound in the game record
// ready to be replayed; returns true. Returns false, after a message, and
// leaves the current game as it was when the file cannot be opened, has
// another type, holds no valid position, or the dialog is cancelled.
bool LoadGameFile(GameController& controller, const std::filesystem::path& path);

// LoadGameFile, then the loaded moves are replayed onto the board (unless
// the move animation is running). Returns what LoadGameFile returned.
bool OpenGameFile(GameController& controller, const std::filesystem::path& path);

} // namespace tarn
