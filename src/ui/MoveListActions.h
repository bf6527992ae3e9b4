#pragma once

// The commands of the move list's context menu, run on one move of the game
// tree: reordering and deleting variations, cutting the game short, the
// move's comment and its mark. A deletion that reaches the moves on the
// board first goes back to the position before the deleted part. GUI thread
// only.

#include "game/GameController.h"

#include <functional>
#include <optional>
#include <string>

class QMenu;
class QWidget;

namespace tarn {

struct MoveEditing {
  GameController& game;
  QWidget* dialogParent;        // the comment dialog's
  std::function<void()> edited; // after each change of the tree, which the record does not announce
};

// Adds to the menu, for node: "Promote variation", "Make main line",
// "Delete variation", "Delete moves from here", "Comment..." and the six
// marks, the node's own checked (choosing it again takes it away). The
// variation commands are disabled on the game's own line. The node must
// outlive the menu.
void addMoveCommands(QMenu& menu, const GameNode& node, MoveEditing editing);

// The text a comment may hold: a "}" would end it early in a game file, so it becomes ")".
std::string commentText(std::string text);

// Asks for a move's comment in a modal dialog (caption "Comment") showing the
// current one. Empty when cancelled. Blocks in a nested event loop.
std::optional<std::string> askComment(QWidget* parent, const std::string& comment);

} // namespace tarn
