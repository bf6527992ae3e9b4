#pragma once

// The game record as the move list shows it: one row per move number, with
// White's move and Black's move. Each move knows where clicking it leads (how
// many moves of the record are then on the board) and whether it is on the
// board, the last one on the board, or taken back and waiting to be replayed.

#include "game/GameRecord.h"

#include <string>
#include <vector>

namespace tarn {

struct MoveListCell {
  enum State { EMPTY_CELL, PLAYED, CURRENT, TAKEN_BACK };

  std::string text;   // the move's notation; empty for an empty cell
  int movesAfter = 0; // moves on the board once this one is reached (its record index + 1)
  State state = EMPTY_CELL;
};

struct MoveListRow {
  int number = 0; // from 1
  MoveListCell white;
  MoveListCell black; // empty while White's move is the record's last
};

// The rows of the record. firstMover is the side to move before the record's
// first move: a record that starts with Black's move has an empty White cell
// in its first row.
std::vector<MoveListRow> moveListRows(const GameLog& log, int firstMover);

// The side to move before the record's first move, from the position now on
// the board and the number of moves on it.
int firstMoverOf(int sideToMove, int movesOnBoard);

} // namespace tarn
