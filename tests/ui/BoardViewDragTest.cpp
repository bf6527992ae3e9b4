/*
 * Drives a shown BoardView with press, move and release events and checks which drags become
 * moves. Each drop is judged by the recorded handler calls and the resulting placement, and
 * several tests compare grabbed images to see what is painted while a piece is carried. Promotions
 * go through a chooser that answers at once and can run a hook while the view waits for the
 * answer. The last test puts the real modal dialog in its place and closes it from a timer.
 */
#include "ui/BoardView.h"

#include "board/Fen.h"
#include "settings/IniSettings.h"
#include "ui/PromotionDialog.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarn {
namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The unnamed namespace keeps this type local to the file, so it can change without regard to a
// type of the same name elsewhere.
struct HandledMove {
  int from, to, promotion;
  bool operator==(const HandledMove&) const = default;
};

// A shown view driven through QTest, recording what reaches the move handler.
class BoardViewDrag : public ::testing::Test {
protected:
  // Both sides belong to a person because the view ignores drags while an engine is to move.
  void SetUp() override {
    settings.players[WHITE].whoPlays = PlayerSettings::PERSON;
    settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
    view = std::make_unique<BoardView>(settings);
    view->resize(900, 500);
    view->setMoveHandler([this](int from, int to, int promotion) { handled.push_back({from, to, promotion}); });
    view->setPromotionChooser([this](QWidget*, int side) {
      chooserSide = side;
      ++chooserCalls;
      // Runs before the answer is returned, so the hook sees the view with the move still
      // incomplete.
      if (whileAsked) whileAsked();
      return chooserAnswer;
    });
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }

  void setPosition(const char* fen) {
    Position position;
    // Returns from this helper only; the calling test goes on, already marked as failed.
    ASSERT_EQ(SetFromFen(position, fen), 1) << fen;
    view->showPosition(position);
  }
  QPoint centre(int square) const { return view->mainDrawer().squareRect(square).center(); }
  std::string placement() const {
    const std::string fen = WriteFen(view->shownPosition(), false);
    return fen.substr(0, fen.find(' '));
  }
  QImage grab() const { return view->grab().toImage(); }

  // Press on one point, move through the others, release on the last.
  void drag(const std::vector<QPoint>& path, Qt::MouseButton button = Qt::LeftButton) {
    // The path needs at least one point, since front() and back() are undefined on an empty
    // vector. The first point takes only the press, so the moves start at index 1; the last one
    // gets both a move and the release.
    QTest::mousePress(view.get(), button, {}, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) QTest::mouseMove(view.get(), path[i]);
    QTest::mouseRelease(view.get(), button, {}, path.back());
  }

  // Outlives the view, because members are destroyed in reverse order of declaration.
  IniSettings settings;
  std::unique_ptr<BoardView> view;
  std::vector<HandledMove> handled;
  int chooserAnswer = QUEEN;
  int chooserCalls = 0;
  int chooserSide = -1;
  std::function<void()> whileAsked; // runs while the promotion question is open
};

// One press, move and release, with the move it should enter, if there is one.
struct DropCase {
  const char* name;
  const char* fen;
  int from;
  std::optional<int> to; // nullopt: released off the board
  int chooserAnswer;
  std::optional<HandledMove> expected; // nullopt: the piece goes back, no handler call
  const char* placementAfter;          // nullptr: unchanged
};

class BoardViewDrop : public BoardViewDrag, public ::testing::WithParamInterface<DropCase> {};

TEST_P(BoardViewDrop, DropsEnterLegalMovesOnly) {
  const DropCase& c = GetParam();
  setPosition(c.fen);
  chooserAnswer = c.chooserAnswer;
  const std::string before = placement();
  // At a height of 500 the square board ends at or before x = 500, so this point is clear of it.
  const QPoint target = c.to ? centre(*c.to) : QPoint(700, 300); // the panel, right of the board
  // The midpoint gives the drag a step between its ends. In BackOnTheOrigin all three points
  // coincide, so the pointer does not travel and only the absence of a move is checked.
  drag({centre(c.from), (centre(c.from) + target) / 2, target});

  EXPECT_FALSE(view->isDragging());
  if (c.expected) {
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled.front(), *c.expected);
  } else {
    EXPECT_TRUE(handled.empty());
  }
  EXPECT_EQ(placement(), c.placementAfter ? c.placementAfter : before);
  // The chooser is counted in refused drops too, where it must not have been asked.
  const bool promotes = c.expected && c.expected->promotion != NO_PIECE_TYPE;
  EXPECT_EQ(chooserCalls, promotes ? 1 : 0);
}

// Some results change more than the two squares named. Castling from E1 to G1 also brings the rook
// from h1 to f1, giving R4RK1, and the pawn taking en passant on d6 removes the one on d5. The
// rook going from A1 to A8 reaches the last row as well, but the chooser must stay silent because
// only pawns promote.
INSTANTIATE_TEST_SUITE_P(
    BoardView, BoardViewDrop,
    ::testing::Values(DropCase{"Legal", START, E2, E4, QUEEN, HandledMove{E2, E4, NO_PIECE_TYPE},
                               "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
                      DropCase{"Illegal", START, E2, E5, QUEEN, std::nullopt, nullptr},
                      DropCase{"OffTheBoard", START, E2, std::nullopt, QUEEN, std::nullopt, nullptr},
                      DropCase{"BackOnTheOrigin", START, G1, G1, QUEEN, std::nullopt, nullptr},
                      DropCase{"WrongSidesPiece", START, E7, E5, QUEEN, std::nullopt, nullptr},
                      DropCase{"EmptySquare", START, E4, E5, QUEEN, std::nullopt, nullptr},
                      DropCase{"BlackMoves", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", G8, F6,
                               QUEEN, HandledMove{G8, F6, NO_PIECE_TYPE},
                               "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR"},
                      DropCase{"CastlingByTheKing", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", E1, G1, QUEEN,
                               HandledMove{E1, G1, NO_PIECE_TYPE}, "r3k2r/8/8/8/8/8/8/R4RK1"},
                      DropCase{"QueensideCastlingForBlack", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", E8, C8, QUEEN,
                               HandledMove{E8, C8, NO_PIECE_TYPE}, "2kr3r/8/8/8/8/8/8/R3K2R"},
                      DropCase{"EnPassantRemovesThePawn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", E5, D6, QUEEN,
                               HandledMove{E5, D6, NO_PIECE_TYPE}, "4k3/8/3P4/8/8/8/8/4K3"},
                      DropCase{"PromotionToAKnight", "8/P6k/8/8/8/8/8/K7 w - - 0 1", A7, A8, KNIGHT,
                               HandledMove{A7, A8, KNIGHT}, "N7/7k/8/8/8/8/8/K7"},
                      DropCase{"CapturePromotes", "1r5k/P7/8/8/8/8/8/K7 w - - 0 1", A7, B8, BISHOP,
                               HandledMove{A7, B8, BISHOP}, "1B5k/8/8/8/8/8/8/K7"},
                      DropCase{"BlackPromotesOnTheBottomRow", "k7/8/8/8/8/8/p6K/8 b - - 0 1", A2, A1, ROOK,
                               HandledMove{A2, A1, ROOK}, "k7/8/8/8/8/8/7K/r7"},
                      DropCase{"RookOnTheLastRowDoesNotAsk", "7k/8/8/8/8/8/8/R6K w - - 0 1", A1, A8, QUEEN,
                               HandledMove{A1, A8, NO_PIECE_TYPE}, "R6k/8/8/8/8/8/8/7K"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardViewDrag, NothingWhileTheEngineIsToMove) {
  settings.players[WHITE].whoPlays = PlayerSettings::ENGINE;
  const QImage before = grab();
  QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(E2));
  QTest::mouseMove(view.get(), centre(E3));
  EXPECT_FALSE(view->isDragging());
  EXPECT_EQ(grab(), before) << "nothing carried";
  // The release comes on a square the pawn could legally reach, so only the engine's turn can be
  // what stops the move.
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(E4));
  EXPECT_TRUE(handled.empty());
}

TEST_F(BoardViewDrag, NothingWhileBusy) {
  bool busy = true;
  // The view gets a function and not a value, so changing the local variable is enough to change
  // its answer for the next drag.
  view->setBusy([&] { return busy; });
  drag({centre(E2), centre(E3), centre(E4)});
  EXPECT_TRUE(handled.empty());
  busy = false;
  // The same path now enters the move, which proves that the busy state alone blocked the first
  // attempt.
  drag({centre(E2), centre(E3), centre(E4)});
  EXPECT_EQ(handled, (std::vector<HandledMove>{{E2, E4, NO_PIECE_TYPE}}));
}

TEST_F(BoardViewDrag, OtherButtonsAreIgnored) {
  drag({centre(E2), centre(E3), centre(E4)}, Qt::RightButton);
  EXPECT_TRUE(handled.empty());
  EXPECT_FALSE(view->isDragging());
}

// The origin shows empty from the first move on and the carried figure
// follows the pointer; a drop back on the origin leaves no trace.
TEST_F(BoardViewDrag, CarriedPieceIsDrawnAtThePointer) {
  const QImage before = grab();
  const QRect g1 = view->mainDrawer().squareRect(G1);
  const QRect d4 = view->mainDrawer().squareRect(D4);
  // d4 is empty at the start, so its middle shows the bare square colour.
  const QRgb d4Colour = before.pixel(d4.center());

  QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(G1));
  EXPECT_TRUE(view->isDragging());
  // The drag counts as begun on the press, yet nothing may be repainted before the pointer moves.
  EXPECT_EQ(grab(), before) << "a press alone changes nothing";

  QTest::mouseMove(view.get(), centre(D4));
  const QImage carried = grab();
  // Two pixels in from the corner the square is bare, so this sample stands for its background.
  const QRgb g1Colour = before.pixel(g1.topLeft() + QPoint(2, 2));
  // QRect::bottom() and right() are the last row and column inside the rectangle, so these bounds
  // leave out a one-pixel rim on each side.
  for (int y = g1.top() + 1; y < g1.bottom(); ++y)
    for (int x = g1.left() + 1; x < g1.right(); ++x) ASSERT_EQ(carried.pixel(x, y), g1Colour) << "origin empty";
  // Each comparison adds 0 or 1. Asking for more than 100 pixels keeps a few stray ones from
  // passing as a knight.
  int figurePixels = 0;
  for (int y = d4.top() + 1; y < d4.bottom(); ++y)
    for (int x = d4.left() + 1; x < d4.right(); ++x) figurePixels += carried.pixel(x, y) != d4Colour;
  EXPECT_GT(figurePixels, 100) << "the knight over d4";

  // No move event goes to G1: the drop square has to come from the release itself.
  QTest::mouseMove(view.get(), centre(E3));
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(G1));
  EXPECT_EQ(grab(), before);
  EXPECT_TRUE(handled.empty());
}

TEST_F(BoardViewDrag, PressOnAnEmptySquareDrawsNothing) {
  const QImage before = grab();
  QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(E4));
  QTest::mouseMove(view.get(), centre(E5));
  // Whole images are compared, so neither a carried figure nor a mark may show up anywhere.
  EXPECT_EQ(grab(), before);
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(E5));
  EXPECT_TRUE(handled.empty());
}

// While the question is open the pawn stands on the square it reached and its
// origin is empty. A pawn cannot stand on its last rank in a position, so the
// reference shows it on another square of the same colour.
TEST_F(BoardViewDrag, PawnWaitsOnItsLastRankWhileThePieceIsAsked) {
  // In both cases the two squares share a colour: a8 and c6 are light, c1 and e7 are dark. The
  // second pawn promotes by capturing, so the image must show it in place of the knight on c1.
  const struct {
    const char* fen;
    int from, to;
    int side;
    const char* reference; // the origin empty, the pawn on `shownOn`
    int shownOn;
  } cases[] = {
      {"8/P6k/8/8/8/8/8/K7 w - - 0 1", A7, A8, WHITE, "8/7k/2P5/8/8/8/8/K7 w - - 0 1", C6},
      {"k7/8/8/8/8/8/1p5K/2N5 b - - 0 1", B2, C1, BLACK, "k7/4p3/8/8/8/8/7K/8 b - - 0 1", E7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    setPosition(c.fen);
    QImage asked;
    // The hook writes to a local variable of this pass and is therefore cleared right after the
    // drag.
    whileAsked = [&] { asked = grab(); };
    drag({centre(c.from), centre(c.to)});
    whileAsked = nullptr;
    // A null image means that the chooser was never asked.
    ASSERT_FALSE(asked.isNull());
    EXPECT_EQ(chooserSide, c.side);

    // A second view with the same settings and size has the same layout, so rectangles from the
    // first view's drawer fit both images. It need not be shown, as grab() also renders a hidden
    // widget.
    BoardView reference(settings);
    reference.resize(view->size());
    Position position;
    ASSERT_EQ(SetFromFen(position, c.reference), 1);
    reference.showPosition(position);
    const QImage expected = reference.grab().toImage();
    const BoardDrawer& board = view->mainDrawer();
    // Only single squares are compared, because the waiting pawn stands elsewhere in the reference
    // and the full images cannot match.
    EXPECT_EQ(asked.copy(board.squareRect(c.from)), expected.copy(board.squareRect(c.from))) << "the origin is empty";
    EXPECT_EQ(asked.copy(board.squareRect(c.to)), expected.copy(board.squareRect(c.shownOn))) << "the pawn waits";
  }
}

// The real dialog, run modally and closed with Escape: a queen.
TEST_F(BoardViewDrag, PromotionDialogClosedWithEscapeGivesAQueen) {
  // Replaces the fixture's chooser, so chooserCalls and chooserAnswer play no part in this test.
  view->setPromotionChooser(&askPromotionPiece);
  setPosition("8/P6k/8/8/8/8/8/K7 w - - 0 1");

  bool sawDialog = false, watchdogFired = false;
  QTimer closer;
  closer.setInterval(10);
  // The dialog runs its own event loop inside the release event, and this timer fires there. Until
  // the dialog is the active modal widget the cast gives null, and the next attempt comes 10 ms
  // later.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<PromotionDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    sawDialog = true;
    // Stopped before the key is sent, so that Escape goes out only once.
    closer.stop();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // If Escape does not close the dialog, this closes whatever modal widget is open after 3
  // seconds, so the test fails instead of hanging.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    watchdogFired = true;
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  // Both timers must run before the drag starts, because the drag does not return until the dialog
  // is closed.
  closer.start();
  watchdog.start(3000);

  drag({centre(A7), centre(A8)});
  closer.stop();
  watchdog.stop();

  EXPECT_TRUE(sawDialog);
  EXPECT_FALSE(watchdogFired);
  // Comparing the whole list also rules out a second handler call.
  EXPECT_EQ(handled, (std::vector<HandledMove>{{A7, A8, QUEEN}}));
  EXPECT_EQ(placement(), "Q7/7k/8/8/8/8/8/K7");
}

} // namespace
} // namespace tarn
