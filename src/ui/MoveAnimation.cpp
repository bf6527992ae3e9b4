#include "ui/MoveAnimation.h"

#include "board/MakeMove.h"
#include "game/GameRules.h"

#include <algorithm>
#include <cmath>

namespace tarn {
namespace {

constexpr int PLAY_ON = -2; // endPass: a pending request is to be played without a wait

constexpr bool onBoard(int square) { return square >= 0 && square < 64; }

// The piece a pawn becomes; a record without a valid choice becomes a queen.
int promotionType(const Move& move) {
  return move.promotion >= KNIGHT && move.promotion <= QUEEN ? int(move.promotion) : int(QUEEN);
}

// A line may come from an older position: rebuild the move's record from the
// board it is played on, keeping the chosen promotion piece.
Move fitToPosition(const Position& position, const Move& move) {
  const PieceCode piece = position.board[move.from];
  const bool promotes = pieceType(piece) == PAWN && rowOf(move.to) == lastRow(pieceSide(piece));
  return MoveFromSquares(position, move.from, move.to, promotes ? promotionType(move) : NO_PIECE_TYPE);
}

// Moves what stands on one square to another (a castling rook).
void shiftPiece(std::array<PieceCode, 64>& squares, int source, int target) {
  if (!onBoard(source) || !onBoard(target)) return;
  squares[std::size_t(target)] = squares[std::size_t(source)];
  squares[std::size_t(source)] = EMPTY;
}

} // namespace

MoveAnimation::MoveAnimation() { resetToStart(); }

void MoveAnimation::request(const AnimationRequest& request) {
  if (running_) {
    pending_ = request;
    hasPending_ = true;
    return;
  }
  takeUp(request);
}

int MoveAnimation::start() {
  if (running_) return -1;
  resetToStart();
  running_ = true;
  phase_ = Phase::NEXT_MOVE;
  return 0;
}

void MoveAnimation::stop() {
  running_ = false;
  phase_ = Phase::IDLE;
  hasPending_ = false;
}

int MoveAnimation::advance() {
  switch (phase_) {
  case Phase::NEXT_MOVE: return beginMove();
  case Phase::SLIDING: return stepOrDrop();
  case Phase::AFTER_MOVE: return afterMove();
  case Phase::IDLE: break;
  }
  return -1;
}

int MoveAnimation::slideSteps(const Move& move) const {
  const int dx = (fileOf(move.to) - fileOf(move.from)) * squareSize_;
  const int dy = (rowOf(move.to) - rowOf(move.from)) * squareSize_;
  const int distance = int(std::sqrt(double(dx * dx + dy * dy)));
  // Steps of one square's width: a piece moves about a square per frame.
  const int steps = squareSize_ > 0 ? distance / squareSize_ : 1;
  return std::max(steps, 1);
}

void MoveAnimation::takeUp(const AnimationRequest& request) {
  moves_.clear();
  // A move off the board ends the line as the null move does.
  for (const Move& move : request.moves) {
    if (move.isNull() || !onBoard(move.from) || !onBoard(move.to)) break;
    if (int(moves_.size()) == MAX_ANIMATION_MOVES) break;
    moves_.push_back(move);
  }
  // A take-back slides one move back; the position before it is not known.
  if (request.backward && moves_.size() > 1) moves_.resize(1);
  moveCount_ = int(moves_.size());
  backward_ = request.backward;
  repeat_ = request.repeat;
  start_ = request.position;
  resetToStart();
}

void MoveAnimation::resetToStart() {
  working_ = start_;
  std::copy(std::begin(working_.board), std::end(working_.board), squares_.begin());
  moveIndex_ = 0;
  current_ = NO_MOVE;
  step_ = 0;
  carrying_ = false;
}

// Picks up the next move of the pass, or ends the pass. A line is checked
// before its move is drawn, so a line that no longer fits the board is cut
// without showing a piece that is not there.
int MoveAnimation::beginMove() {
  for (;;) {
    if (moveIndex_ < moveCount_ && isLine()) {
      const Move& move = moves_[std::size_t(moveIndex_)];
      if (!IsLegalMove(working_, move.from, move.to)) moveCount_ = moveIndex_;
    }
    if (moveIndex_ < moveCount_) break;
    const int delay = endPass();
    if (delay != PLAY_ON) return delay;
  }
  const Move& move = moves_[std::size_t(moveIndex_)];
  current_ = isLine() ? fitToPosition(working_, move) : move;
  pickUp();
  step_ = 1;
  carryTo(step_);
  phase_ = Phase::SLIDING;
  return FRAME_DELAY_MS;
}

// A request that came while playing replaces the line at the end of a pass.
// It is played on only when the animation had more passes to go; otherwise
// it is shown in its start position and waits for start().
int MoveAnimation::endPass() {
  const bool morePasses = repeat_;
  if (hasPending_) {
    hasPending_ = false;
    takeUp(pending_);
    return morePasses ? PLAY_ON : finish();
  }
  if (morePasses) {
    resetToStart();
    phase_ = Phase::NEXT_MOVE;
    return MOVE_PAUSE_MS;
  }
  return finish();
}

int MoveAnimation::finish() {
  running_ = false;
  phase_ = Phase::IDLE;
  return -1;
}

int MoveAnimation::stepOrDrop() {
  // The step count follows the current size, so a resized board ends the slide on time.
  if (step_ < slideSteps(current_)) {
    carryTo(++step_);
    return FRAME_DELAY_MS;
  }
  carrying_ = false;
  if (backward_)
    showUnmove();
  else
    showMove();
  // A lone move ends with its drop; the moves of a line stay a moment.
  if (moveCount_ < 2 && !repeat_) return afterMove();
  phase_ = Phase::AFTER_MOVE;
  return MOVE_PAUSE_MS;
}

int MoveAnimation::afterMove() {
  if (isLine()) {
    MakeMove(working_, current_);
    std::copy(std::begin(working_.board), std::end(working_.board), squares_.begin());
  }
  ++moveIndex_;
  return beginMove();
}

// The piece to carry is the one on the start square, except that a promotion
// taken back goes back as a pawn. Only the side that made the move is carried:
// forward that is the side to move, backward the side not to move.
void MoveAnimation::pickUp() {
  const int from = slideStart();
  PieceCode piece = working_.board[from];
  const int side = pieceSide(piece);
  if (backward_ && piece != EMPTY && current_.moved == PAWN && rowOf(from) == lastRow(side))
    piece = PieceCode(makePiece(side, PAWN));
  const bool moversPiece = backward_ ? side != working_.sideToMove : side == working_.sideToMove;
  carriedPiece_ = piece;
  carrying_ = piece != EMPTY && moversPiece;
  carriedX_ = fileOf(from) * squareSize_ + squareSize_ / 2;
  carriedY_ = rowOf(from) * squareSize_ + squareSize_ / 2;
}

// Step k of n puts the piece's centre at start + k * (d / n), each division
// truncating, so the last step may stop short of the target's centre.
void MoveAnimation::carryTo(int step) {
  if (!carrying_) return;
  const int from = slideStart();
  const int to = slideEnd();
  const int steps = slideSteps(current_);
  const int dx = (fileOf(to) - fileOf(from)) * squareSize_;
  const int dy = (rowOf(to) - rowOf(from)) * squareSize_;
  squares_[std::size_t(from)] = EMPTY;
  carriedX_ = fileOf(from) * squareSize_ + squareSize_ / 2 + step * (dx / steps);
  carriedY_ = rowOf(from) * squareSize_ + squareSize_ / 2 + step * (dy / steps);
}

void MoveAnimation::showMove() {
  const int from = current_.from;
  const int to = current_.to;
  const int side = working_.sideToMove;
  squares_[std::size_t(from)] = EMPTY;
  squares_[std::size_t(to)] =
      current_.isPromotion() ? PieceCode(makePiece(side, promotionType(current_))) : carriedPiece_;
  switch (current_.kind) {
  case MOVE_CASTLE_KINGSIDE: shiftPiece(squares_, from + 3, from + 1); break;
  case MOVE_CASTLE_QUEENSIDE: shiftPiece(squares_, from - 4, from - 1); break;
  case MOVE_EN_PASSANT: {
    const int taken = to - pawnForward(side);
    if (onBoard(taken)) squares_[std::size_t(taken)] = EMPTY;
    break;
  }
  default: break;
  }
}

// The board holds the position after the move, so the side to move is the
// one whose piece was taken.
void MoveAnimation::showUnmove() {
  const int from = current_.from;
  const int to = current_.to;
  const int side = working_.sideToMove;
  squares_[std::size_t(to)] = EMPTY;
  squares_[std::size_t(from)] = carriedPiece_;
  if (current_.isCapture() && current_.kind != MOVE_EN_PASSANT)
    squares_[std::size_t(to)] = PieceCode(makePiece(side, current_.captured));
  switch (current_.kind) {
  case MOVE_CASTLE_KINGSIDE: shiftPiece(squares_, from + 1, from + 3); break;
  case MOVE_CASTLE_QUEENSIDE: shiftPiece(squares_, from - 1, from - 4); break;
  case MOVE_EN_PASSANT: {
    const int taken = to + pawnForward(side);
    if (onBoard(taken)) squares_[std::size_t(taken)] = PieceCode(makePiece(side, PAWN));
    break;
  }
  default: break;
  }
}

} // namespace tarn
