#pragma once

// Rule questions the game asks about the current position.

#include "board/Position.h"

namespace tarn {

// True when the move from `from` to `to` (a queen promotion for a pawn
// reaching its last rank) is legal in the position. False for squares out of
// range and an empty origin.
bool IsLegalMove(const Position& position, int from, int to);
// True when the current position has occurred twice before since the last
// irreversible move, that move's own position and the set-up position
// included (its key appears twice among the earlier keys of the same side to
// move, setupKey and the key history).
bool isThreefoldRepetition(const Position& position);

} // namespace tarn
