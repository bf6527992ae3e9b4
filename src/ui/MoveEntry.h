#pragma once

// A move typed by the person in the Move box: read in every form tarn-cli
// moves accepts, and checked against the game before it is played.

#include "board/Move.h"
#include "game/GameController.h"

#include <string>
#include <string_view>

namespace tarn {

struct EnteredMove {
  Move move = NO_MOVE; // the legal move the text names; NO_MOVE when refused or blank
  std::string refusal; // why the text is not played, for the status bar; empty when it is
};

// Reads `text` as a move of the side to move in the game's position: SAN
// ("Nf3", "exd5", "O-O", "e8=N") or coordinates ("g1f3", "e7e8n"), spaces
// around it ignored. A pawn reaching its last rank with no piece named
// becomes a queen ("e8", "e7e8"). Refused once the game is over (with the
// game's own reason), while Tarn has the move, and for text that names no
// single legal move. Blank text gives neither a move nor a refusal.
EnteredMove readEnteredMove(const GameController& game, std::string_view text);

} // namespace tarn
