/*
 * Writes the results of a review into the game's tree as score comments, move marks and
 * variations, and reads such a review back out of them. MainLineOf supplies the start position and
 * the moves, which AnnotateGame and ReviewInGame both replay in step with the nodes. Scores are
 * stored in the comments and judgements in the marks, so ReviewInGame needs no engine.
 */
#include "game/ReviewAnnotations.h"

#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "game/EvalComment.h"

#include <algorithm>

namespace tarn {

namespace {

bool hasMoves(Position position) { return CountLegalMoves(position) > 0; }

// The legal move of the position that `move` names (an engine's line may hold anything), or NO_MOVE.
Move legalMove(Position position, const Move& move) {
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(position, legal);
  // Hands back the generated move, not the one given, so that what is played and stored later
  // comes from the move generator.
  for (int i = 0; i < count; ++i)
    if (SameNamedMove(legal[i], move)) return legal[i];
  return NO_MOVE;
}

// The continuation of `parent` that plays `move`, added when there is none.
const GameNode& continuation(GameLog& log, const GameNode& parent, Position& before, const Move& move) {
  // Reusing a continuation keeps a second review from adding the same variation again.
  for (const auto& child : parent.children)
    if (SameNamedMove(child->record.move, move)) return *child;
  return log.AddMove(parent, before, move, MoveToSan(before, move));
}

// The best line's moves that are legal one after another, as far as the variation shows it.
std::vector<Move> variationMoves(const Position& before, const PositionVerdict& verdict) {
  std::vector<Move> moves;
  if (verdict.best.isNull()) return moves;
  std::vector<Move> line = verdict.line;
  // A line that does not begin with the best move is dropped, and the variation is then that one
  // move.
  if (line.empty() || !SameNamedMove(line.front(), verdict.best)) line.assign(1, verdict.best);
  Position position = before;
  for (const Move& named : line) {
    const Move move = legalMove(position, named);
    // The moves before the first illegal one are kept, so a line that goes wrong at its fourth
    // move still gives three, if the limit allows them.
    if (int(moves.size()) == REVIEW_VARIATION_PLIES || move.isNull()) break;
    moves.push_back(move);
    MakeMove(position, move);
  }
  return moves;
}

void writeVariation(GameLog& log, const GameNode& parent, const Position& before, const ReviewedPly& ply,
                    const PositionVerdict& verdict) {
  const std::vector<Move> moves = variationMoves(before, verdict);
  if (moves.empty()) return;
  Position position = before;
  const GameNode* node = &continuation(log, parent, position, moves.front());
  // The score of the best move, for its mover, as the move played gets its own.
  log.SetComment(*node, CommentWithEval(node->comment, EvalCommand(ply.bestValue, position.sideToMove)));
  // Made only after the comment is written, because the score above takes the side to move as the
  // mover of the best move.
  MakeMove(position, moves.front());
  for (std::size_t i = 1; i < moves.size(); ++i) {
    node = &continuation(log, *node, position, moves[i]);
    MakeMove(position, moves[i]);
  }
}

} // namespace

MoveJudgement JudgementOfMark(int mark) {
  switch (mark) {
  case MARK_DUBIOUS: return MoveJudgement::Inaccuracy;
  case MARK_MISTAKE: return MoveJudgement::Mistake;
  case MARK_BLUNDER: return MoveJudgement::Blunder;
  // Other marks, such as one for a good move, count as no judgement, so AnnotateGame does not
  // clear them.
  default: return MoveJudgement::None;
  }
}

MainLine MainLineOf(const Position& current, const GameLog& log) {
  MainLine line;
  line.start = current;
  // Moves are taken back from the last to the first, so current must be the position after exactly
  // log.index() records.
  for (int i = log.index() - 1; i >= 0; --i) UnmakeMove(line.start, log.record(i).move, log.record(i).undo);
  // Follows the first continuations to the end, so moves beyond the current position are included.
  // moves[i] and nodes[i] belong together.
  for (const GameNode* node = log.root().next(); node; node = node->next()) {
    line.moves.push_back(node->record.move);
    line.nodes.push_back(node);
  }
  return line;
}

void AnnotateGame(GameLog& log, const MainLine& line, const std::vector<PositionVerdict>& verdicts,
                  const std::vector<ReviewedPly>& plies) {
  Position position = line.start;
  // verdicts[i] is for the position before move i and verdicts[i + 1] for the one after it. Ten
  // moves thus need eleven verdicts; with fewer, the later moves stay untouched.
  for (std::size_t i = 0; i < line.nodes.size() && i < plies.size() && i + 1 < verdicts.size(); ++i) {
    const GameNode& node = *line.nodes[i];
    const ReviewedPly& ply = plies[i];
    const Position before = position;
    MakeMove(position, line.moves[i]);
    // Must be read before the new comment is set, which would hide whether an earlier score was
    // there.
    const bool reviewedBefore = ReadCommentEval(node.comment).has_value();
    // A position without moves needs no score: the game has ended there.
    const std::string command = hasMoves(position) ? EvalCommand(verdicts[i + 1].value, position.sideToMove) : "";
    log.SetComment(node, CommentWithEval(node.comment, command));
    if (ply.judgement != MoveJudgement::None) {
      log.SetMoveMark(node, JudgementNag(ply.judgement));
      writeVariation(log, *node.parent, before, ply, verdicts[i]);
    } else if (reviewedBefore && JudgementOfMark(node.moveMark()) != MoveJudgement::None) {
      // Clears a bad mark only where the move already carried a score; a mark on a move without
      // one is kept.
      log.SetMoveMark(node, NO_MOVE_MARK);
    }
  }
}

std::optional<GameReview> ReviewInGame(const MainLine& line, const GameLog& log) {
  if (line.moves.empty()) return std::nullopt;
  GameReview review;
  Position position = line.start;
  // A start position without a score counts as level.
  review.whiteValues.push_back(ReadCommentEval(log.root().comment).value_or(0));
  for (std::size_t i = 0; i < line.nodes.size(); ++i) {
    MakeMove(position, line.moves[i]);
    const std::optional<int> white = ReadCommentEval(line.nodes[i]->comment);
    if (white) {
      review.whiteValues.push_back(*white);
    } else if (!hasMoves(position)) {
      const int value = VerdictWithoutMoves(position).value;
      // The verdict is for the side to move, while the list holds White's view, so the sign turns
      // when Black is to move.
      review.whiteValues.push_back(position.sideToMove == WHITE ? value : -value);
    } else {
      // One unscored move that does not end the game is enough to say there is no full review.
      return std::nullopt;
    }
    review.judgements.push_back(JudgementOfMark(line.nodes[i]->moveMark()));
  }
  review.game.firstMover = line.start.sideToMove;
  review.game.judgements = review.judgements;
  // The start position has a value too, so there is one more percentage than there are judgements.
  for (const int white : review.whiteValues) review.game.whiteWinPercents.push_back(WinPercent(white));
  return review;
}

} // namespace tarn
