/*
 * Turns the controller's game into FEN or PGN text for the clipboard, and passes clipboard text to
 * the loader, whose result tells whether it was taken. The text builders stand apart from the copy
 * functions, so a caller can have the same text without a clipboard.
 */
#include "ui/GameClipboard.h"

#include "board/Fen.h"
#include "game/GameFileLoader.h"
#include "game/PgnWriter.h"

#include <QClipboard>

namespace tarn {

std::string positionFenText(const GameController& game) { return game.positionFen(); }

std::string gamePgnText(const GameController& game) {
  const IniSettings& settings = game.settings();
  return PgnText(game.gameLog(), settings.playerCaption(WHITE, true), settings.playerCaption(BLACK, true),
                 game.ecoCode(), Today(), SetUpFen(game.position(), game.gameLog()));
}

void copyFen(const GameController& game, QClipboard& clipboard) {
  clipboard.setText(QString::fromStdString(positionFenText(game)));
}

void copyPgn(const GameController& game, QClipboard& clipboard) {
  clipboard.setText(QString::fromStdString(gamePgnText(game)));
}

bool pasteGame(GameController& game, const QClipboard& clipboard) {
  return OpenGameText(game, clipboard.text().toStdString(), CLIPBOARD_SOURCE);
}

} // namespace tarn
