#pragma once

// The game record as the move list shows it. The game's own line (the first
// continuation everywhere) goes in rows of one move number, with White's
// move and Black's move. A comment or the variations after one of its moves
// go in a note row of their own, written as a game file writes them:
// "(3... Nf6 4. d3 {a comment} (4. Nc3) 4... Be7)"; the line then goes on in
// a new row. A comment before the first move opens the list.
//
// Each move knows its node of the game tree and how it stands to the line
// the board follows: the last move on the board, on the board, taken back
// and waiting to be replayed, or off the line.

#include "game/GameRecord.h"

#include <string>
#include <vector>

namespace tarn {

struct MoveListCell {
  enum State { EMPTY_CELL, PLAYED, CURRENT, TAKEN_BACK, OFF_LINE };

  std::string text;               // the move's notation and mark ("e4!"); empty for an empty cell
  const GameNode* node = nullptr; // the move; null for an empty cell
  State state = EMPTY_CELL;
};

// A piece of a note row.
struct MoveListNotePart {
  enum Kind { MOVE, COMMENT, OPEN_VARIATION, CLOSE_VARIATION };

  Kind kind = MOVE;
  std::string text;               // a move with its number when written ("4. d3", "Be7"), or a comment
  const GameNode* node = nullptr; // the move; null for the other kinds
  MoveListCell::State state = MoveListCell::EMPTY_CELL;
};

struct MoveListRow {
  enum Kind { MOVES, NOTE };

  Kind kind = MOVES;
  int number = 0; // the move number of a MOVES row
  MoveListCell white;
  MoveListCell black;                 // empty while White's move ends the row
  std::vector<MoveListNotePart> note; // the parts of a NOTE row
};

// The rows of the record, numbered as the game's start counters say.
std::vector<MoveListRow> moveListRows(const GameLog& log);

// A note row as plain text: moves and brackets as a game file writes them,
// comments in braces among moves (a lone comment without them).
std::string noteText(const MoveListRow& row);

} // namespace tarn
