#pragma once

// A review as the game keeps it, so that it is saved and read back with the
// game: each move of the main line gets its score as an "[%eval ...]" command
// in its comment, a judged move its mark ($6 "?!", $2 "?", $4 "??"), and a
// marked move the engine's best line as a variation, scored the same way.
// A game read back with those comments shows its review again without an
// engine.

#include "board/Move.h"
#include "board/Position.h"
#include "game/GameRecord.h"
#include "game/MoveJudgement.h"
#include "game/ReviewedLine.h"

#include <optional>
#include <vector>

namespace tarn {

// Plies of the engine's best line a marked move's variation shows.
constexpr int REVIEW_VARIATION_PLIES = 6;

// The game's own line: where it starts, its moves and their nodes.
struct MainLine {
  Position start;
  std::vector<Move> moves;
  std::vector<const GameNode*> nodes; // one per move
};
// `current` is the position on the board, after the log's moves up to its index.
MainLine MainLineOf(const Position& current, const GameLog& log);

// Writes the review of `line` into the game. A judged move's mark replaces
// its old one; a move the review leaves unmarked loses a mark an earlier
// review gave it (a "?!", "?" or "??" beside an %eval score) and keeps any other.
void AnnotateGame(GameLog& log, const MainLine& line, const std::vector<PositionVerdict>& verdicts,
                  const std::vector<ReviewedPly>& plies);

// The review the game carries in its comments and marks.
struct GameReview {
  std::vector<int> whiteValues;          // White's score at the start, then after each move (1/64 pawn)
  std::vector<MoveJudgement> judgements; // of each move, from its mark
  ReviewedGame game;                     // for the players' accuracy
};
// None unless every move of the line that leaves the other side a move has a score.
// The start counts as even unless the comment before the first move scores it.
std::optional<GameReview> ReviewInGame(const MainLine& line, const GameLog& log);

// The judgement a move mark stands for (None for other marks).
MoveJudgement JudgementOfMark(int mark);

} // namespace tarn
