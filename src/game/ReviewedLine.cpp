/*
 * Turns a list of engine verdicts, one per position, into judged moves and then into the figures a
 * whole game is weighed by. JudgeLine replays the moves from the start, pairing the verdict before
 * each move with the one after it; ReviewedGameOf takes those same verdicts and the judged plies.
 */
#include "game/ReviewedLine.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "engine/Searcher.h"

#include <cassert>

namespace tarn {

// JudgeLine negates the next position's value, so a move that mates scores +MATE for its player.
PositionVerdict VerdictWithoutMoves(Position& position) {
  // Mated: the mate has been played, one ply ago.
  return {NO_MOVE, NotInCheck(position) ? 0 : -MATE};
}

std::vector<ReviewedPly> JudgeLine(const Position& start, const std::vector<Move>& moves,
                                   const std::vector<PositionVerdict>& verdicts,
                                   const std::function<bool(const Position&, const Move&)>& inBook) {
  // The last move reads verdicts[i + 1], hence the extra verdict.
  assert(verdicts.size() == moves.size() + 1);
  std::vector<ReviewedPly> plies;
  plies.reserve(moves.size());
  Position position = start;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    ReviewedPly ply;
    ply.played = moves[i];
    ply.best = verdicts[i].best;
    ply.bestValue = verdicts[i].value;
    // With 40 before the move and -10 for the opponent after it, the move scores 10, a loss of 30.
    ply.playedValue = SameNamedMove(ply.played, ply.best) ? ply.bestValue : -verdicts[i + 1].value;
    ply.forced = CountLegalMoves(position) == 1;
    ply.fromBook = inBook && inBook(position, ply.played);
    ply.judgement = JudgeMove({ply.bestValue, ply.playedValue, ply.fromBook, ply.forced});
    plies.push_back(ply);
    // Played last, because the legal move count and the book lookup need the position before the
    // move.
    MakeMove(position, moves[i]);
  }
  return plies;
}

ReviewedGame ReviewedGameOf(const Position& start, const std::vector<PositionVerdict>& verdicts,
                            const std::vector<ReviewedPly>& plies) {
  ReviewedGame game;
  game.firstMover = start.sideToMove;
  std::vector<int> values;
  values.reserve(verdicts.size());
  for (const PositionVerdict& verdict : verdicts) values.push_back(verdict.value);
  game.whiteWinPercents = WhiteWinPercentsOf(values, start.sideToMove);
  for (const ReviewedPly& ply : plies) game.judgements.push_back(ply.judgement);
  return game;
}

} // namespace tarn
