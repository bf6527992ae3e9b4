#pragma once

// The parameters of the engine protocol's "go" command, as the GUI sent them.

#include <string>
#include <vector>

namespace tarn {

// A value the GUI did not send.
constexpr long long NOT_GIVEN = -1;

struct GoParameters {
  // The clock, in milliseconds; the side to move's time decides.
  long long wtime = NOT_GIVEN, btime = NOT_GIVEN;
  long long winc = 0, binc = 0;
  long long movestogo = 0; // 0: the rest of the game
  // Limits; the first one reached ends the search.
  long long depth = 0, nodes = 0, movetime = 0;
  long long mate = 0;                   // moves: look for a mate in at most this many
  long long perft = 0;                  // plies: count the move tree instead of searching
  bool infinite = false;                // no limit of its own: ends on stop
  bool ponder = false;                  // on the opponent's time: ends on ponderhit or stop
  std::vector<std::string> searchMoves; // engine-form moves, checked later against the position
};

} // namespace tarn
