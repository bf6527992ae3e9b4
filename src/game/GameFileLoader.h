#pragma once

// "Open game...": a game from a PGN file, or a position from a FEN or EPD
// file, becomes the current game. A PGN file that holds several games shows
// the Select Game dialog; the players saved beside a game (game.ext beside
// game.pgn) replace both players. Pasted text is read the same way: a FEN
// position, or PGN text with one game or several. Messages go through the
// controller's display.

#include "game/GameController.h"
#include "game/KeptGameNote.h"

#include <filesystem>
#include <string>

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

// Opens the game of the PGN file at path that the browser's list chose
// (Next game, Previous game): read as LoadGameFile reads it, without the
// browser, then replayed as OpenGameFile does. False, after a message where
// there is something to say, when the file cannot be read there.
bool OpenGameInFile(GameController& controller, const std::filesystem::path& path, const ChosenGame& game);

// Loads text as LoadGameFile loads a file: a position when the text's first
// word is a FEN placement (eight ranks, seven "/"), otherwise PGN text. The
// messages are the file's, with `source` where they name the file
// ("The clipboard does not contain a valid pgn game."). No players file is
// read and the game log notes no path.
bool LoadGameText(GameController& controller, const std::string& text, const std::string& source);

// LoadGameText, then the loaded moves are replayed as OpenGameFile does.
bool OpenGameText(GameController& controller, const std::string& text, const std::string& source);
// The game kept in progress (PGN text) taken up again after a crash, as its
// note says: its file and place there, played on or looked at, its clocks.
bool TakeUpKeptGame(GameController& controller, const std::string& text, const KeptGameNote& note);

} // namespace tarn
