#pragma once

// Draw rules of the search and the score of a drawn position. A drawn
// position scores a contempt that depends on the material at the root and on
// which side started the search, adjusted by the material balance so that a
// side well ahead avoids the draw and a side well behind seeks it.
//
// Repetitions are found in the position's keyHistory, whose last entry is the
// key of the position itself once a move has been made since the set-up, and
// in its setupKey, the position before the history's first entry.

#include "board/Position.h"
#include "engine/SearchContext.h"

namespace tarn {

// The repetition scan: compares the position's key with the positions 2, 4,
// 6, ... plies earlier back to the one the last irreversible move reached, or
// back to the set-up position when there was none. True at the second
// earlier occurrence (threefold), or at the first when it lies fewer than
// `ply` plies back (inside the current search path). `repetitions` is the
// number of earlier occurrences seen (0 or 1 when it returns false).
bool isRepetitionDraw(const Position& position, int ply, int& repetitions);

// The repetition scan, the fifty-move rule (reversibleCount at least 100),
// insufficient material and the recognised endgame draws.
bool isRuleDraw(const Position& position, int ply, int& repetitions);

// No pawns and at most a minor piece each: a bare king against a minor, or
// bishops on squares of the same colour.
bool isInsufficientMaterial(const Position& position);

// The score of a drawn position for the side to move.
int drawScore(const SearchContext& context, const Position& position);

// The score of a node at the ply limit: the draw score for a rule draw, else
// the material balance plus the full-window evaluation.
int horizonScore(SearchContext& context, const Position& position, int ply);

} // namespace tarn
