#include "ui/MoveAnimation.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarn {
namespace {

constexpr int SQUARE = 60;
constexpr int STEP_CAP = 200;
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

using Squares = std::array<PieceCode, 64>;

Position positionFrom(const char* fen) {
  Position position;
  EXPECT_EQ(SetFromFen(position, fen), 1) << fen;
  return position;
}

Move moveIn(Position position, const char* text) {
  const Move move = ParseEngineMove(position, text);
  EXPECT_FALSE(move.isNull()) << text;
  return move;
}

// The moves of a line played from a position, each legal where it is played.
std::vector<Move> lineFrom(Position position, const std::vector<const char*>& texts) {
  std::vector<Move> moves;
  for (const char* text : texts) {
    moves.push_back(moveIn(position, text));
    MakeMove(position, moves.back());
  }
  return moves;
}

Squares boardOf(const Position& position) {
  Squares squares;
  std::copy(std::begin(position.board), std::end(position.board), squares.begin());
  return squares;
}

Position after(Position position, const Move& move) {
  MakeMove(position, move);
  return position;
}

constexpr PieceCode piece(int side, int type) { return PieceCode(makePiece(side, type)); }

// What one advance() returned and left on the board.
struct Frame {
  int delay;
  bool carrying;
  PieceCode piece;
  int x, y;
  Squares squares;
};

// Advances until `done` holds after a step or the animation ends, at most STEP_CAP steps.
std::vector<Frame> runUntil(MoveAnimation& animation, const std::function<bool(const MoveAnimation&)>& done) {
  std::vector<Frame> frames;
  for (int i = 0; i < STEP_CAP; ++i) {
    const int delay = animation.advance();
    frames.push_back({delay, animation.carrying(), animation.carriedPiece(), animation.carriedX(), animation.carriedY(),
                      animation.squares()});
    if (delay < 0 || done(animation)) break;
  }
  return frames;
}

std::vector<Frame> runToEnd(MoveAnimation& animation) {
  return runUntil(animation, [](const MoveAnimation&) { return false; });
}

std::vector<Frame> runSteps(MoveAnimation& animation, int count) {
  int done = 0;
  return runUntil(animation, [&](const MoveAnimation&) { return ++done == count; });
}

AnimationRequest requestFor(const Position& position, std::vector<Move> moves, bool repeat = false,
                            bool backward = false) {
  AnimationRequest request;
  request.position = position;
  request.moves = std::move(moves);
  request.repeat = repeat;
  request.backward = backward;
  return request;
}

// An animation with 60-pixel squares, started on the request.
void startOn(MoveAnimation& animation, const AnimationRequest& request) {
  animation.setSquareSize(SQUARE);
  animation.request(request);
  ASSERT_EQ(animation.start(), 0);
}

// One slide: its step count, then the carried piece's centre at each step.
struct SlideCase {
  const char* name;
  const char* fen;
  const char* move;
  int steps;
  std::vector<std::pair<int, int>> points;
};

void PrintTo(const SlideCase& c, std::ostream* out) { *out << c.name; }

class MoveAnimationSlide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(MoveAnimationSlide, CarriesThePieceInStepsThenDrops) {
  const SlideCase& c = GetParam();
  const Position position = positionFrom(c.fen);
  const Move move = moveIn(position, c.move);
  MoveAnimation animation;
  startOn(animation, requestFor(position, {move}));
  EXPECT_EQ(animation.slideSteps(move), c.steps);

  const std::vector<Frame> frames = runToEnd(animation);
  ASSERT_EQ(frames.size(), c.points.size() + 1);
  for (std::size_t k = 0; k < c.points.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    EXPECT_EQ(frames[k].delay, FRAME_DELAY_MS);
    EXPECT_TRUE(frames[k].carrying);
    EXPECT_EQ(frames[k].piece, position.board[move.from]);
    EXPECT_EQ(std::make_pair(frames[k].x, frames[k].y), c.points[k]);
    EXPECT_EQ(frames[k].squares[move.from], EMPTY);
    EXPECT_EQ(frames[k].squares[move.to], position.board[move.to]);
  }
  // A lone move ends with its drop, without a pause.
  EXPECT_EQ(frames.back().delay, -1);
  EXPECT_FALSE(frames.back().carrying);
  EXPECT_EQ(frames.back().squares[move.to], position.board[move.from]);
  EXPECT_FALSE(animation.running());
}

INSTANTIATE_TEST_SUITE_P(
    MoveAnimation, MoveAnimationSlide,
    ::testing::Values(
        // dx -60, dy -120: distance 134, two steps of (-30, -60) from g1's centre to f3's.
        SlideCase{"KnightTwoSteps", START_FEN, "g1f3", 2, {{360, 390}, {330, 330}}},
        SlideCase{"OneSquareOneStep", START_FEN, "e2e3", 1, {{270, 330}}},
        SlideCase{"RookAlongTheRank",
                  "4k3/8/8/8/8/8/8/R6K w - - 0 1",
                  "a1g1",
                  6,
                  {{90, 450}, {150, 450}, {210, 450}, {270, 450}, {330, 450}, {390, 450}}},
        // Distance 593 gives 9 steps of 420 / 9 = 46 toward zero: the piece ends 6 pixels short of h8's
        // centre (450, 30) and of a1's centre (30, 450) the other way.
        SlideCase{
            "LongDiagonalUp",
            "6k1/8/8/8/8/8/8/B6K w - - 0 1",
            "a1h8",
            9,
            {{76, 404}, {122, 358}, {168, 312}, {214, 266}, {260, 220}, {306, 174}, {352, 128}, {398, 82}, {444, 36}}},
        SlideCase{
            "LongDiagonalDown",
            "b6k/8/8/8/8/8/8/6K1 b - - 0 1",
            "a8h1",
            9,
            {{76, 76}, {122, 122}, {168, 168}, {214, 214}, {260, 260}, {306, 306}, {352, 352}, {398, 398}, {444, 444}}},
        SlideCase{
            "BackAcrossTheDiagonal",
            "7k/8/8/8/8/8/8/K6B w - - 0 1",
            "h1a8",
            9,
            {{404, 404}, {358, 358}, {312, 312}, {266, 266}, {220, 220}, {174, 174}, {128, 128}, {82, 82}, {36, 36}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The delays advance() returns, in order, until the end or the cap of the row.
struct DelayCase {
  const char* name;
  std::vector<const char*> line;
  bool repeat;
  std::vector<int> delays;
};

void PrintTo(const DelayCase& c, std::ostream* out) { *out << c.name; }

class MoveAnimationDelays : public ::testing::TestWithParam<DelayCase> {};

TEST_P(MoveAnimationDelays, FramesPausesAndEnd) {
  const DelayCase& c = GetParam();
  const Position start = positionFrom(START_FEN);
  MoveAnimation animation;
  startOn(animation, requestFor(start, lineFrom(start, c.line), c.repeat));
  std::vector<int> delays;
  for (std::size_t i = 0; i < c.delays.size(); ++i) {
    delays.push_back(animation.advance());
    if (delays.back() < 0) break;
  }
  EXPECT_EQ(delays, c.delays);
}

INSTANTIATE_TEST_SUITE_P(
    MoveAnimation, MoveAnimationDelays,
    ::testing::Values(
        // Two steps of a knight, each followed by a frame delay; a lone move ends at its drop.
        DelayCase{"SingleMove", {"g1f3"}, false, {50, 50, -1}}, DelayCase{"Empty", {}, false, {-1}},
        // Each move of a line stays a moment before the next is picked up.
        DelayCase{"Line", {"g1f3", "g8f6"}, false, {50, 50, 620, 50, 50, 620, -1}},
        // A pass ends with the moves' pause and then the pause before the start position plays again.
        DelayCase{"RepeatingMove", {"g1f3"}, true, {50, 50, 620, 620, 50, 50, 620, 620, 50}},
        DelayCase{"RepeatingLine", {"g1f3", "e7e5"}, true, {50, 50, 620, 50, 50, 620, 620, 50, 50, 620}}),
    [](const auto& info) { return std::string(info.param.name); });

// A move, played forwards from `fen` or taken back from the position after it.
struct DropCase {
  const char* name;
  const char* fen;
  const char* move;
  int square;         // a square the drop must change
  PieceCode forward;  // what it shows after the move
  PieceCode backward; // and after taking it back
};

const DropCase DROP_CASES[] = {
    {"Capture", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", D5, piece(WHITE, PAWN),
     piece(BLACK, PAWN)},
    {"WhiteCastlesKingside", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", F1, piece(WHITE, ROOK), EMPTY},
    {"WhiteCastlesQueenside", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", A1, EMPTY, piece(WHITE, ROOK)},
    {"BlackCastlesKingside", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", H8, EMPTY, piece(BLACK, ROOK)},
    {"BlackCastlesQueenside", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", D8, piece(BLACK, ROOK), EMPTY},
    {"WhiteTakesEnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", D5, EMPTY, piece(BLACK, PAWN)},
    {"BlackTakesEnPassant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", D4, EMPTY, piece(WHITE, PAWN)},
    {"WhitePromotesCapturing", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", D8, piece(WHITE, KNIGHT),
     piece(BLACK, ROOK)},
    {"BlackPromotes", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1q", A1, piece(BLACK, QUEEN), EMPTY},
};

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class MoveAnimationDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(MoveAnimationDrop, ForwardShowsTheMadeMove) {
  const DropCase& c = GetParam();
  const Position before = positionFrom(c.fen);
  const Move move = moveIn(before, c.move);
  MoveAnimation animation;
  startOn(animation, requestFor(before, {move}));
  const std::vector<Frame> frames = runToEnd(animation);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.front().piece, before.board[move.from]); // a promoting pawn slides as a pawn
  EXPECT_EQ(animation.squares()[c.square], c.forward);
  EXPECT_EQ(animation.squares(), boardOf(after(before, move)));
}

TEST_P(MoveAnimationDrop, BackwardCarriesTheMoverBackAndRestores) {
  const DropCase& c = GetParam();
  const Position before = positionFrom(c.fen);
  const Move move = moveIn(before, c.move);
  MoveAnimation animation;
  startOn(animation, requestFor(after(before, move), {move}, false, true));
  const std::vector<Frame> frames = runToEnd(animation);
  ASSERT_GE(frames.size(), 2u);
  for (std::size_t k = 0; k + 1 < frames.size(); ++k) {
    EXPECT_TRUE(frames[k].carrying);
    // A promoted piece goes back as the pawn it was.
    EXPECT_EQ(frames[k].piece, before.board[move.from]);
    EXPECT_EQ(frames[k].squares[move.to], EMPTY);
  }
  EXPECT_EQ(animation.squares()[c.square], c.backward);
  EXPECT_EQ(animation.squares(), boardOf(before));
}

INSTANTIATE_TEST_SUITE_P(MoveAnimation, MoveAnimationDrop, ::testing::ValuesIn(DROP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveAnimation, BackwardSlideStartsOnTheTargetSquare) {
  const Position before = positionFrom(START_FEN);
  const Move move = moveIn(before, "g1f3");
  MoveAnimation animation;
  startOn(animation, requestFor(after(before, move), {move}, false, true));
  const std::vector<Frame> frames = runToEnd(animation);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(std::make_pair(frames[0].x, frames[0].y), std::make_pair(360, 390));
  EXPECT_EQ(std::make_pair(frames[1].x, frames[1].y), std::make_pair(390, 450));
}

// Only the mover's piece is picked up: forwards the side to move's, backwards the other side's.
TEST(MoveAnimation, APieceOfTheWrongSideIsNotCarried) {
  const Position start = positionFrom(START_FEN);
  const Move move = moveIn(start, "g1f3");
  for (const bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    // Forward from a position where Black is to move; backward in one where White still is.
    Position position = backward ? after(start, move) : start;
    position.sideToMove = opponent(position.sideToMove);
    MoveAnimation animation;
    startOn(animation, requestFor(position, {move}, false, backward));
    const std::vector<Frame> frames = runToEnd(animation);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(frames[0].carrying);
    EXPECT_FALSE(frames[1].carrying);
    EXPECT_EQ(frames[0].squares, boardOf(position)); // nothing lifted
  }
}

// The line's third move does not fit the board (the queen is blocked): the
// line is cut before it, on every pass, and the queen never leaves d1.
TEST(MoveAnimation, LineIsCutAtItsFirstIllegalMoveWithoutDrawingIt) {
  const Position start = positionFrom(START_FEN);
  std::vector<Move> moves = lineFrom(start, {"e2e4", "e7e5"});
  moves.push_back(MakeMoveRecord(D1, D3, NO_PIECE_TYPE, QUEEN, 0, MOVE_NORMAL));
  moves.push_back(MakeMoveRecord(G1, F3, NO_PIECE_TYPE, KNIGHT, 0, MOVE_NORMAL));
  MoveAnimation animation;
  startOn(animation, requestFor(start, moves, true));
  EXPECT_EQ(animation.moveCount(), 4);

  const std::vector<Frame> frames = runSteps(animation, 30);
  ASSERT_EQ(frames.size(), 30u);
  EXPECT_EQ(animation.moveCount(), 2);
  int pickUps = 0;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE("advance " + std::to_string(k + 1));
    EXPECT_EQ(frames[k].squares[D1], piece(WHITE, QUEEN));
    EXPECT_EQ(frames[k].squares[D3], EMPTY);
    EXPECT_EQ(frames[k].squares[G1], piece(WHITE, KNIGHT));
    if (!frames[k].carrying) continue;
    EXPECT_EQ(pieceType(frames[k].piece), PAWN);
    if (k == 0 || !frames[k - 1].carrying) ++pickUps;
  }
  // Seven advances a pass (two slides of two steps, two drops, the pass pause): four passes and a bit.
  EXPECT_EQ(pickUps, 9);
  EXPECT_TRUE(animation.running());
}

TEST(MoveAnimation, LineMovesAreMadeAndRepeatRestartsFromTheStart) {
  const Position start = positionFrom(START_FEN);
  const std::vector<Move> moves = lineFrom(start, {"g1f3", "e7e5"});
  MoveAnimation animation;
  startOn(animation, requestFor(start, moves, true));

  // The first move stays dropped through its pause, then is made.
  runUntil(animation, [](const MoveAnimation& a) { return !a.carrying(); });
  EXPECT_EQ(animation.workingPosition().key, start.key);
  EXPECT_EQ(animation.advance(), FRAME_DELAY_MS);
  const Position afterFirst = after(start, moves[0]);
  EXPECT_EQ(animation.workingPosition().key, afterFirst.key);
  EXPECT_EQ(animation.carriedPiece(), piece(BLACK, PAWN));

  // The end of the pass shows the start position again for a pause, then the first move slides again.
  runUntil(animation, [](const MoveAnimation& a) { return !a.carrying(); });
  EXPECT_EQ(animation.advance(), MOVE_PAUSE_MS);
  EXPECT_EQ(animation.squares(), boardOf(start));
  EXPECT_EQ(animation.workingPosition().key, start.key);
  EXPECT_FALSE(animation.carrying());
  EXPECT_EQ(animation.advance(), FRAME_DELAY_MS);
  EXPECT_EQ(animation.carriedPiece(), piece(WHITE, KNIGHT));
  EXPECT_EQ(std::make_pair(animation.carriedX(), animation.carriedY()), std::make_pair(360, 390));
}

// A new line waits for the end of the current pass, the newest one winning.
TEST(MoveAnimation, PendingLineIsTakenUpAtTheEndOfThePass) {
  const Position start = positionFrom(START_FEN);
  const std::vector<Move> current = lineFrom(start, {"e2e4", "e7e5"});
  const Position newer = after(start, moveIn(start, "d2d4"));
  MoveAnimation animation;
  startOn(animation, requestFor(start, current, true));
  animation.advance();
  animation.request(requestFor(start, lineFrom(start, {"c2c4"}), true));
  animation.request(requestFor(newer, lineFrom(newer, {"g8f6", "c2c4"}), true));
  EXPECT_TRUE(animation.hasPending());

  const std::vector<Frame> frames = runUntil(animation, [](const MoveAnimation& a) { return !a.hasPending(); });
  ASSERT_GE(frames.size(), 2u);
  // Both moves of the current line were dropped before the newer line came in.
  const Squares beforeTakeUp = frames[frames.size() - 2].squares;
  EXPECT_EQ(beforeTakeUp, boardOf(after(after(start, current[0]), current[1])));
  // The newer line starts from its own position at once, its first piece picked up.
  EXPECT_EQ(frames.back().delay, FRAME_DELAY_MS);
  EXPECT_EQ(animation.moveCount(), 2);
  EXPECT_EQ(animation.workingPosition().key, newer.key);
  EXPECT_EQ(animation.carriedPiece(), piece(BLACK, KNIGHT));
  Squares expected = boardOf(newer);
  expected[G8] = EMPTY;
  EXPECT_EQ(animation.squares(), expected);
}

TEST(MoveAnimation, RequestAfterTheLastPassIsShownButNotPlayed) {
  const Position start = positionFrom(START_FEN);
  const Move engineMove = moveIn(start, "e2e4");
  const Position afterEngine = after(start, engineMove);
  MoveAnimation animation;
  startOn(animation, requestFor(start, {engineMove}));
  animation.advance();
  animation.request(requestFor(afterEngine, {engineMove}, false, true));

  const std::vector<Frame> frames = runToEnd(animation);
  EXPECT_EQ(frames.back().delay, -1);
  EXPECT_FALSE(animation.running());
  EXPECT_FALSE(animation.hasPending());
  EXPECT_FALSE(animation.carrying());
  EXPECT_EQ(animation.squares(), boardOf(afterEngine));

  // start() plays it: the take-back lifts the pawn from e4.
  EXPECT_EQ(animation.start(), 0);
  EXPECT_EQ(animation.advance(), FRAME_DELAY_MS);
  EXPECT_TRUE(animation.carrying());
  EXPECT_EQ(animation.squares()[E4], EMPTY);
}

TEST(MoveAnimation, RequestWhileIdleShowsItsStartWithoutPlaying) {
  const Position position = positionFrom("4k3/8/8/8/8/8/8/R6K w - - 0 1");
  MoveAnimation animation;
  animation.setSquareSize(SQUARE);
  EXPECT_EQ(animation.squares(), boardOf(Position()));
  animation.request(requestFor(position, {moveIn(position, "a1g1")}));
  EXPECT_FALSE(animation.running());
  EXPECT_FALSE(animation.hasPending());
  EXPECT_EQ(animation.squares(), boardOf(position));
  EXPECT_EQ(animation.advance(), -1);
  EXPECT_EQ(animation.squares(), boardOf(position));

  EXPECT_EQ(animation.start(), 0);
  EXPECT_TRUE(animation.running());
  EXPECT_EQ(animation.start(), -1); // already running: the call due stands
  EXPECT_EQ(animation.advance(), FRAME_DELAY_MS);
  EXPECT_TRUE(animation.carrying());
  EXPECT_EQ(animation.squares()[A1], EMPTY);
}

TEST(MoveAnimation, StopEndsTheSlideWithoutItsDropAndDropsTheWaitingRequest) {
  const Position start = positionFrom(START_FEN);
  MoveAnimation animation;
  startOn(animation, requestFor(start, lineFrom(start, {"g1f3", "e7e5"}), true));
  animation.advance();
  animation.request(requestFor(start, lineFrom(start, {"d2d4"}), true));
  animation.stop();

  EXPECT_FALSE(animation.running());
  EXPECT_FALSE(animation.hasPending());
  EXPECT_EQ(animation.advance(), -1);
  // The knight stays where it was stopped, f3 still empty.
  EXPECT_EQ(std::make_pair(animation.carriedX(), animation.carriedY()), std::make_pair(360, 390));
  EXPECT_EQ(animation.squares()[G1], EMPTY);
  EXPECT_EQ(animation.squares()[F3], EMPTY);

  // A later request is taken up at once, not kept behind the dropped one.
  const Position newer = after(start, moveIn(start, "c2c4"));
  animation.request(requestFor(newer, lineFrom(newer, {"e7e5"}), true));
  EXPECT_EQ(animation.squares(), boardOf(newer));
  EXPECT_EQ(animation.start(), 0);
  EXPECT_EQ(animation.advance(), FRAME_DELAY_MS);
  EXPECT_EQ(animation.carriedPiece(), piece(BLACK, PAWN));
}

TEST(MoveAnimation, ResizeTakesEffectFromTheNextStep) {
  const Position position = positionFrom("4k3/8/8/8/8/8/8/R6K w - - 0 1");
  MoveAnimation animation;
  startOn(animation, requestFor(position, {moveIn(position, "a1g1")}));
  runSteps(animation, 2);
  EXPECT_EQ(animation.carriedX(), 150);
  animation.setSquareSize(SQUARE / 2);
  // Step 3 of 6 on 30-pixel squares: a1's centre (15, 225) plus 3 * 30.
  EXPECT_EQ(animation.advance(), FRAME_DELAY_MS);
  EXPECT_EQ(std::make_pair(animation.carriedX(), animation.carriedY()), std::make_pair(105, 225));
  const std::vector<Frame> rest = runToEnd(animation);
  EXPECT_EQ(rest.size(), 4u); // steps 4 to 6, then the drop
}

TEST(MoveAnimation, RequestKeepsMovesUpToTheFirstNullAndTheLimit) {
  const Position start = positionFrom(START_FEN);
  const Move knight = moveIn(start, "g1f3");
  MoveAnimation animation;
  animation.request(requestFor(start, std::vector<Move>(MAX_ANIMATION_MOVES + 5, knight)));
  EXPECT_EQ(animation.moveCount(), MAX_ANIMATION_MOVES);
  animation.request(requestFor(start, {knight, knight, NO_MOVE, knight}));
  EXPECT_EQ(animation.moveCount(), 2);
  // A take-back is one move.
  animation.request(requestFor(start, {knight, knight}, false, true));
  EXPECT_EQ(animation.moveCount(), 1);
}

} // namespace
} // namespace tarn
