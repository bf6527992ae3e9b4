#pragma once

// Going to another move of the game record, for the move list and its keys.
// The keys step along the line; a click may go to any move of the tree.
// Every step goes through the controller's take back and replay commands,
// so the game record, the log, the position history and the engine end as
// those commands leave them (a running search is stopped as a take back
// stops it). A slide still playing on the board ends first, so that quick
// steps are never dropped.

#include "game/GameController.h"

namespace tarn {

// Goes to the point where `movesOnBoard` moves of the record are on the
// board (clamped to the record). One move back or forward slides like Take
// back / Replay Last; the start and the end are Take back / Replay All; a
// jump of several moves shows the position at once.
void goToMove(GameController& game, int movesOnBoard);

// Goes to the position after `node`, a move of the game tree (the root: the
// start). Moves the line and the node's line do not share are taken back
// first; the line then goes through node. A node already on the line keeps
// the line as it is.
void goToNode(GameController& game, const GameNode& node);

void stepBack(GameController& game);    // one move back (Left)
void stepForward(GameController& game); // one move forward (Right)
void goToStart(GameController& game);   // before the first move (Home)
void goToEnd(GameController& game);     // after the record's last move (End)

} // namespace tarn
