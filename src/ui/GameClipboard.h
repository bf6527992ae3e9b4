#pragma once

// Edit > Copy FEN, Copy PGN and Paste: the game through the clipboard as
// text. Copy PGN writes what File > Save writes to a .pgn file; Paste reads
// what File > Open reads, with the same messages, and keeps the current
// game when the text is refused.

#include "game/GameController.h"

#include <string>

class QClipboard;

namespace tarn {

// How the messages about pasted text name it.
constexpr const char* CLIPBOARD_SOURCE = "The clipboard";

// The position on the board in FEN, with its counters.
std::string positionFenText(const GameController& game);
// The whole game record with its tags and the players' captions, as Save writes it.
std::string gamePgnText(const GameController& game);

void copyFen(const GameController& game, QClipboard& clipboard);
void copyPgn(const GameController& game, QClipboard& clipboard);
// A FEN position or a PGN game from the clipboard's text becomes the current
// game (its moves replayed). Returns false, after a message, when the text is refused.
bool pasteGame(GameController& game, const QClipboard& clipboard);

} // namespace tarn
