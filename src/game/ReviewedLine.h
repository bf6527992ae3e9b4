#pragma once

// The judgement of a game's main line from an engine's verdict on each of
// its positions: the best move there and its score for the side to move.
// A move's own score is the next position's, seen from the mover's side; a
// move that is the engine's best keeps the best score, so that the two
// searches' small differences never mark a best move.

#include "board/Move.h"
#include "board/Position.h"
#include "game/MoveJudgement.h"

#include <functional>
#include <vector>

namespace tarn {

// What the engine found in one position.
struct PositionVerdict {
  Move best = NO_MOVE;         // none in a position without moves
  int value = 0;               // for the side to move, 1/64 pawn, mates beyond MATE_BOUND
  std::vector<Move> line = {}; // the engine's main line from the best move on, when it gave one
};

// The verdict on a position without legal moves: mated, or a stalemate's draw.
PositionVerdict VerdictWithoutMoves(Position& position);

struct ReviewedPly {
  Move played = NO_MOVE;
  Move best = NO_MOVE;
  int bestValue = 0;   // for the mover
  int playedValue = 0; // for the mover
  bool fromBook = false;
  bool forced = false;
  MoveJudgement judgement = MoveJudgement::None;
};

// Judges each move of `moves` from `start`; `verdicts` holds one verdict per
// position (the start, then after each move: moves.size() + 1 of them).
// `inBook` says whether a move from a position is a book move (empty: none is).
std::vector<ReviewedPly> JudgeLine(const Position& start, const std::vector<Move>& moves,
                                   const std::vector<PositionVerdict>& verdicts,
                                   const std::function<bool(const Position&, const Move&)>& inBook = {});

// The game's positions as a review weighs them: White's win % of each verdict.
ReviewedGame ReviewedGameOf(const Position& start, const std::vector<PositionVerdict>& verdicts,
                            const std::vector<ReviewedPly>& plies);

} // namespace tarn
