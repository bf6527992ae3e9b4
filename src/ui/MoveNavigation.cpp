#include "ui/MoveNavigation.h"

#include <algorithm>

namespace tarn {

void goToMove(GameController& game, int movesOnBoard) {
  const GameLog& log = game.gameLog();
  const int target = std::clamp(movesOnBoard, 0, log.count());
  const int now = log.index();
  if (target == now) return;
  GameDisplay& display = game.display();
  // The commands ignore a step while a move slides.
  display.stopMoveAnimation();
  if (target == now - 1) return game.TakeBackLast();
  if (target == now + 1) return game.ReplayLast();
  if (target == 0) return game.TakeBackAll();
  // Replay All shows no slide and plays no sound; the take-backs after it only end their slides.
  if (target > now) game.ReplayAll();
  while (log.index() > target) {
    const int before = log.index();
    game.TakeBackLast();
    display.stopMoveAnimation();
    if (log.index() == before) break; // refused: do not spin
  }
}

void goToNode(GameController& game, const GameNode& node) {
  const GameLog& log = game.gameLog();
  if (!node.isRoot() && log.lineIndexOf(node) < 0) {
    goToMove(game, std::min(log.index(), log.sharedMoves(node)));
    if (!game.SelectLine(node)) return; // a take back was refused
  }
  goToMove(game, node.ply());
}

void stepBack(GameController& game) { goToMove(game, game.gameLog().index() - 1); }

void stepForward(GameController& game) { goToMove(game, game.gameLog().index() + 1); }

void goToStart(GameController& game) { goToMove(game, 0); }

void goToEnd(GameController& game) { goToMove(game, game.gameLog().count()); }

} // namespace tarn
