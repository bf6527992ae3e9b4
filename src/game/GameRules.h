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

// What a draw may be claimed by in the position (Play > Claim draw).
enum class DrawClaim { None, Repetition, FiftyMoves };
// Plies without a pawn move or a capture that make the fifty-move rule.
constexpr int FIFTY_MOVE_PLIES = 100;
// `halfMoveClock` is the game's (a FEN's counter carried on), not the position's own count.
DrawClaim drawClaimIn(const Position& position, int halfMoveClock);

// A draw offered to the engine: accepted in a position it judges drawn, or
// after move DRAW_OFFER_FROM_MOVE with its score (for itself, in the
// engine's 1/64 pawn) within DRAW_OFFER_MARGIN of even.
constexpr int DRAW_OFFER_FROM_MOVE = 30;
constexpr int DRAW_OFFER_MARGIN = 16; // a quarter of a pawn
bool acceptsDrawOffer(int engineScore, int moveNumber, bool judgedDrawn);

} // namespace tarn
