#pragma once

// The state machine behind a sliding move: it carries a piece across the
// board in steps, drops it, and for the engine's best line plays move after
// move, pass after pass. It owns no timer and draws nothing: the window calls
// advance() when the delay it returned has passed and paints squares() and the
// carried piece. No Qt here, so tests step it without waiting.

#include "board/Move.h"
#include "board/Position.h"

#include <array>
#include <vector>

namespace tarn {

constexpr int FRAME_DELAY_MS = 50; // between two steps of a slide
constexpr int MOVE_PAUSE_MS = 620; // after a move of a line, and between passes
constexpr int MAX_ANIMATION_MOVES = 40;
// The square size until the first setSquareSize, as a board before its first layout.
constexpr int DEFAULT_ANIMATION_SQUARE = 48;

struct AnimationRequest {
  Position position;       // forward: the position the first move is played from; backward: the position after the move
  std::vector<Move> moves; // at most MAX_ANIMATION_MOVES are used; stops at the first null move
  bool backward = false;   // a take-back: only the first move is used
  bool repeat = false;     // the best line: played again and again until stopped
};

class MoveAnimation {
public:
  // Idle, showing the start position.
  MoveAnimation();

  // Board geometry, in pixels relative to the board's top-left corner: square (row, col) spans
  // (col*size, row*size)..+size. Changing it takes effect from the next step.
  void setSquareSize(int size) { squareSize_ = size; }
  int squareSize() const { return squareSize_; }

  // While running, the request waits (replacing an older waiting one) until the end of the current pass;
  // otherwise it is taken up at once (the board shows its start position), without starting.
  void request(const AnimationRequest& request);
  // Starts playing the request taken up from its start position and returns the ms until the first
  // advance() (0). While already running nothing changes and the result is -1: the call already due stands.
  int start();
  // Ends at once: the slide stops where it is, without its drop; running() becomes false and a waiting
  // request is dropped.
  void stop();
  bool running() const { return running_; }
  bool hasPending() const { return hasPending_; }
  // Does the next thing due (one drag step, a drop, the end of a pause, the start of the next pass, taking up
  // a pending request ...) together with whatever follows it without a wait. Returns the milliseconds until
  // the next call, or -1 when the animation has ended (also when it is not running).
  int advance();

  // What the animated board shows now: 64 piece codes, a8 first, with the origin square emptied while a
  // piece is carried, and the drop's effect once dropped.
  const std::array<PieceCode, 64>& squares() const { return squares_; }
  // A piece is being carried; it stays so where a stop() caught it.
  bool carrying() const { return carrying_; }
  PieceCode carriedPiece() const { return carriedPiece_; }
  // The carried piece's centre, board-relative pixels.
  int carriedX() const { return carriedX_; }
  int carriedY() const { return carriedY_; }
  // The active line's length after any cut.
  int moveCount() const { return moveCount_; }
  // The steps of one slide at the current size: trunc(trunc(sqrt(dx²+dy²)) / squareSize), at least 1.
  int slideSteps(const Move& move) const;
  // The position the line has reached (its start position while a single move slides).
  const Position& workingPosition() const { return working_; }

private:
  enum class Phase { IDLE, NEXT_MOVE, SLIDING, AFTER_MOVE };

  void takeUp(const AnimationRequest& request);
  void resetToStart();
  bool isLine() const { return moveCount_ > 1; }
  int beginMove();
  int endPass();
  int finish();
  int stepOrDrop();
  int afterMove();
  void pickUp();
  void carryTo(int step);
  void showMove();
  void showUnmove();
  int slideStart() const { return backward_ ? current_.to : current_.from; }
  int slideEnd() const { return backward_ ? current_.from : current_.to; }

  // The request being played; working_ advances move by move from start_.
  std::vector<Move> moves_;
  int moveCount_ = 0;
  bool backward_ = false;
  bool repeat_ = false;
  Position start_;
  Position working_;
  AnimationRequest pending_;
  bool hasPending_ = false;

  bool running_ = false;
  Phase phase_ = Phase::IDLE;
  int moveIndex_ = 0;
  Move current_ = NO_MOVE; // the move sliding, as it fits the working position
  int step_ = 0;           // steps done of the current slide

  int squareSize_ = DEFAULT_ANIMATION_SQUARE;
  std::array<PieceCode, 64> squares_{};
  bool carrying_ = false;
  PieceCode carriedPiece_ = EMPTY;
  int carriedX_ = 0;
  int carriedY_ = 0;
};

} // namespace tarn
