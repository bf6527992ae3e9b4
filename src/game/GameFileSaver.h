#pragma once

// "Save game": the current game as a PGN file with the players saved beside
// it (game.ext beside game.pgn), or the current position as a FEN line in a
// .fen or .epd file. A game read from a file of several games is saved into
// its place there, every other game staying byte for byte as it was. Every
// write replaces the file atomically: a failed one leaves the old file whole.
// Messages and questions go through the controller's display.

#include "game/GameController.h"

#include <filesystem>

namespace tarn {

enum class SaveMode {
  WholeFile,   // the file holds this game (or position) alone
  AddToFile,   // the game goes at the end of the file's games
  IntoItsPlace // the game replaces its own bytes in the file it was read from
};

// Saves to the chosen path (blanks around it ignored), by its extension cut
// to three letters in any case: "pgn", "fen" or "epd" (a position is always
// written whole). IntoItsPlace needs the game's source to be that file: when
// the file changed on disk since, the person is asked first, and a game no
// longer found at its place is added at the end instead. Returns true when
// the file was written; false after a message for another extension, a file
// that cannot be written (the old file then stays as it was), or a No. A PGN
// save marks the game saved and makes the file its source. The players file
// is written only beside a file that holds this game alone; one that cannot
// be written is skipped silently.
bool SaveGameFile(GameController& controller, const std::filesystem::path& path, SaveMode mode = SaveMode::WholeFile);

// The PGN text Save writes for the controller's game.
std::string GamePgnText(const GameController& controller);

} // namespace tarn
