#pragma once

// Moves in the engine-protocol form: from, to and a lower-case promotion
// letter ("e2e4", "e7e8q", castling as the king's move "e1g1").

#include "board/Move.h"
#include "board/Position.h"

#include <string>
#include <string_view>

namespace tarn {

// "0000" for the null move.
std::string MoveToEngineText(const Move& move);
// The legal move of the side to move that the text names, or NO_MOVE.
Move ParseEngineMove(Position& position, std::string_view text);

} // namespace tarn
