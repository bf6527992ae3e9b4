// The highlights of the main board: the targets a picked-up piece is shown,
// the last move, a king in check, and colours that read on any board.

#include "ui/BoardMarks.h"

#include "board/Fen.h"
#include "game/GameRules.h"
#include "settings/IniSettings.h"
#include "ui/BoardDrawer.h"
#include "ui/BoardView.h"
#include "ui/PieceImages.h"
#include "ui/SquareColors.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tarn {
namespace {

// Positions parsed from FEN first go straight to legalTargets and checkedKingSquare, whose answers
// are compared with hand-written squares and with IsLegalMove. The mark colours are then blended
// over single pixels of several board colours. Last, a real BoardView is driven with mouse events:
// its marks() are read back, and its grabbed picture is compared with one taken before the action
// or with the highlights off. Those view tests depend on SetUp, which gives both sides to persons
// and turns the highlights on.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A FEN that does not parse is reported without stopping the test, because a fatal assertion
// cannot stand in a function that returns a value; the caller goes on with whatever SetFromFen
// left.
Position fromFen(const char* fen) {
  Position position;
  EXPECT_EQ(SetFromFen(position, fen), 1) << fen;
  return position;
}

// Makes the order in which targets are generated irrelevant. Duplicates are kept, so a square
// listed twice still fails a comparison.
std::vector<int> sorted(std::vector<int> squares) {
  std::sort(squares.begin(), squares.end());
  return squares;
}

struct TargetCase {
  const char* name;
  const char* fen;
  int from;
  std::vector<int> targets;
};

class LegalTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(LegalTargets, AreTheLegalMovesOfThePiece) {
  const TargetCase& c = GetParam();
  EXPECT_EQ(sorted(legalTargets(fromFen(c.fen), c.from)), sorted(c.targets));
}

// In PromotionsOnceEach the pawn has several promotion choices on both a8 and b8, yet each square
// may appear once. In the two check cases the rook on a1 attacks along the first rank: the knight
// on g1 can neither block nor capture it, and the king may not step to d1 or f1, which stay on the
// rook's line, so e2 and f2 remain.
INSTANTIATE_TEST_SUITE_P(
    BoardMarks, LegalTargets,
    ::testing::Values(TargetCase{"Knight", START, G1, {F3, H3}}, TargetCase{"PawnSteps", START, E2, {E3, E4}},
                      TargetCase{"BlockedPiece", START, F1, {}}, TargetCase{"EmptySquare", START, E4, {}},
                      TargetCase{"SideNotToMove", START, E7, {}},
                      TargetCase{"PinnedKnight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", E2, {}},
                      TargetCase{"PromotionsOnceEach", "1r5k/P7/8/8/8/8/8/K7 w - - 0 1", A7, {A8, B8}},
                      TargetCase{"Castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", E1, {D1, F1, D2, E2, F2, C1, G1}},
                      TargetCase{"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", E5, {E6, D6}},
                      TargetCase{"OnlyEvasionsInCheck", "4k3/8/8/8/8/8/3P4/r3K1N1 w - - 0 1", G1, {}},
                      TargetCase{"KingOutOfCheck", "4k3/8/8/8/8/8/3P4/r3K1N1 w - - 0 1", E1, {E2, F2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The marks never promise a move the board refuses, nor hide one it takes.
TEST(LegalTargets, AgreeWithTheBoardsRuleForEverySquare) {
  for (const char* fen : {START, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "1r5k/P7/8/8/8/8/8/K7 w - - 0 1",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"}) {
    const Position position = fromFen(fen);
    // Empty squares and pieces of the side not to move are tried too; there both rules have to
    // agree as well.
    for (int from = 0; from < 64; ++from) {
      // Filled in ascending order with each target at most once, so it needs no sorting and
      // exposes a duplicate from legalTargets.
      std::vector<int> legal;
      for (int to = 0; to < 64; ++to)
        if (IsLegalMove(position, from, to)) legal.push_back(to);
      EXPECT_EQ(sorted(legalTargets(position, from)), legal) << fen << " from " << from;
    }
  }
}

// The side to move decides whose king is looked at: in the last position Black is to move, and the
// bishop on b5 reaches e8 through c6 and d7.
TEST(CheckedKing, IsTheKingOfTheSideToMoveWhenAttacked) {
  EXPECT_EQ(checkedKingSquare(fromFen(START)), NO_SQUARE);
  EXPECT_EQ(checkedKingSquare(fromFen("4k3/8/8/8/8/8/8/4K2r w - - 0 1")), E1);
  EXPECT_EQ(checkedKingSquare(fromFen("4k3/8/8/8/8/8/8/4K1Nr w - - 0 1")), NO_SQUARE) << "the check is blocked";
  EXPECT_EQ(checkedKingSquare(fromFen("4k3/8/8/1B6/8/8/8/4K3 b - - 0 1")), E8);
}

// Square colours a person might pick, the defaults first.
struct SquareColours {
  const char* name;
  std::uint32_t light, dark; // 0x00BBGGRR
};
// Red is the lowest byte: 0xB5D9F0 is red F0, green D9, blue B5. The first entry reads a default
// IniSettings, so it follows any change of the defaults.
const SquareColours BOARDS[] = {
    {"Defaults", IniSettings().whiteSquareColor, IniSettings().blackSquareColor},
    {"Wood", 0xB5D9F0, 0x6388B5},
    {"Green", 0xD2EEEE, 0x569676},
    {"Blue", 0xE6E3DE, 0xADA28C},
    {"WhiteAndBlack", 0xFFFFFF, 0x000000},
};

// Each mark changes its square plainly, on light and dark squares of every board.
TEST(BoardMarksColours, ReadOnEveryBoard) {
  const QColor marks[] = {LAST_MOVE_TINT, PICKED_TINT, TARGET_MARK};
  for (const SquareColours& board : BOARDS)
    for (const std::uint32_t setting : {board.light, board.dark})
      for (const QColor& mark : marks) {
        QImage pixel(1, 1, QImage::Format_RGB32);
        const QColor square = colorFromSetting(setting);
        pixel.fill(square);
        // The painter is a temporary that ends with this statement, so the pixel is finished
        // before it is read. A translucent mark is blended with the square, and the result is what
        // gets judged.
        QPainter(&pixel).fillRect(0, 0, 1, 1, mark);
        const QColor marked = pixel.pixelColor(0, 0);
        // The largest change of a single channel counts, not the sum: 30 in all three channels
        // would fail, 40 in one is enough.
        const int change = std::max({std::abs(marked.red() - square.red()), std::abs(marked.green() - square.green()),
                                     std::abs(marked.blue() - square.blue())});
        EXPECT_GE(change, 40) << board.name << " " << square.name().toStdString() << " under "
                              << mark.name(QColor::HexArgb).toStdString();
      }
}

// A view both of whose sides a person plays, with its highlights on.
class HighlightedView : public ::testing::Test {
protected:
  // The players are set before the view is built from the settings. A failed wait for the window
  // is fatal here, so the test body does not run.
  void SetUp() override {
    settings.players[WHITE].whoPlays = PlayerSettings::PERSON;
    settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
    view = std::make_unique<BoardView>(settings);
    view->resize(900, 500);
    view->setShowHighlights(true);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  void setPosition(const char* fen) { view->showPosition(fromFen(fen)); }
  QPoint centre(int square) const { return view->mainDrawer().squareRect(square).center(); }
  // Three pixels in from the top left, past the square's outline, to read the tint of the square
  // itself.
  QPoint corner(int square) const { return view->mainDrawer().squareRect(square).topLeft() + QPoint(3, 3); }
  QImage grab() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  void drag(int from, int to) {
    QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(from));
    QTest::mouseMove(view.get(), (centre(from) + centre(to)) / 2);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(to));
  }
  // The same view's picture with the highlights off.
  QImage plain() {
    // The highlights are left on afterwards whatever they were before, so a test that has turned
    // them off must not call this and expect them to stay off.
    view->setShowHighlights(false);
    const QImage image = grab();
    view->setShowHighlights(true);
    return image;
  }

  // Declared before the view so that it is destroyed after it.
  IniSettings settings;
  std::unique_ptr<BoardView> view;
};

TEST_F(HighlightedView, TheLastMovesSquaresAfterADrop) {
  drag(E2, E4);
  const BoardMarks marks = view->marks();
  EXPECT_EQ(marks.lastFrom, E2);
  EXPECT_EQ(marks.lastTo, E4);
  EXPECT_EQ(marks.checkedKing, NO_SQUARE);
  const QImage marked = grab(), unmarked = plain();
  for (const int square : {E2, E4}) EXPECT_NE(marked.pixel(corner(square)), unmarked.pixel(corner(square))) << square;
  // Includes e3, which the drag passed over, and direct neighbours of the marked squares, so a
  // tint that spills over is caught.
  for (const int square : {E3, D2, D4})
    EXPECT_EQ(marked.pixel(corner(square)), unmarked.pixel(corner(square))) << square;
}

// The game's own last move, taken from the source whenever a position is shown.
TEST_F(HighlightedView, TheLastMoveComesFromItsSource) {
  // Captured by reference: each new value is seen the next time a position is shown.
  Move last = NO_MOVE;
  view->setLastMoveSource([&] { return last; });
  Position position = fromFen("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1");
  last = MakeMoveRecord(G1, F3, NO_PIECE_TYPE, KNIGHT, 0, MOVE_NORMAL);
  view->showPosition(position);
  EXPECT_EQ(view->marks().lastFrom, G1);
  EXPECT_EQ(view->marks().lastTo, F3);
  // A move that does not fit the position shown (nothing of the mover's on its square) is not marked.
  last = MakeMoveRecord(E2, E4, NO_PIECE_TYPE, PAWN, 0, MOVE_NORMAL);
  // Here White's pawn still stands on e2 and e4 is empty.
  view->showPosition(position);
  EXPECT_EQ(view->marks().lastTo, NO_SQUARE);
}

TEST_F(HighlightedView, TargetsWhileAPieceIsCarriedOrSelected) {
  const QImage before = grab();
  QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(G1));
  // With squares of 60 pixels, 40 up from the centre of g1 lies on g2, held by White's own pawn,
  // so the release there enters no move. The carried figure also stays clear of the centres of f3,
  // g3 and h3, which are compared below.
  QTest::mouseMove(view.get(), centre(G1) + QPoint(0, -40));
  BoardMarks marks = view->marks();
  EXPECT_EQ(marks.picked, G1);
  EXPECT_EQ(sorted(marks.targets), sorted({F3, H3}));
  QImage carried = grab();
  for (const int square : {F3, H3}) EXPECT_NE(carried.pixel(centre(square)), before.pixel(centre(square))) << square;
  EXPECT_EQ(carried.pixel(centre(G3)), before.pixel(centre(G3)));
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(G1) + QPoint(0, -40));
  EXPECT_TRUE(view->marks().targets.empty()) << "put back";

  // Clicked: a capture target gets its ring, which leaves the square's middle to the piece.
  setPosition("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
  const QImage unselected = grab();
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(E4));
  marks = view->marks();
  EXPECT_EQ(sorted(marks.targets), sorted({D5, E5}));
  const QImage selected = grab();
  const QRect d5 = view->mainDrawer().squareRect(D5);
  // A tenth of the side below the top edge, in the middle column: 6 pixels down on a square of 60.
  const QPoint ringPoint(d5.center().x(), d5.top() + d5.height() / 10);
  EXPECT_NE(selected.pixel(ringPoint), unselected.pixel(ringPoint)) << "the ring";
  EXPECT_NE(selected.pixel(centre(E5)), unselected.pixel(centre(E5))) << "the dot";
  EXPECT_NE(selected.pixel(corner(E4)), unselected.pixel(corner(E4))) << "the picked piece's square";
}

// The king in check glows red round its figure, wherever the square shows.
TEST_F(HighlightedView, TheKingInCheck) {
  setPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(view->marks().checkedKing, NO_SQUARE);
  drag(A1, A8);
  EXPECT_EQ(view->marks().checkedKing, E8);

  const QImage marked = grab(), unmarked = plain();
  const QRect e8 = view->mainDrawer().squareRect(E8);
  // Made at the square's own width, so mask pixel (x, y) lies over the same pixel of the square.
  const QImage king = pieceMask(makePiece(BLACK, KING), e8.width());
  ASSERT_FALSE(king.isNull());
  int reddened = 0;
  for (int y = 1; y < e8.height() - 1; ++y)
    for (int x = 1; x < e8.width() - 1; ++x) {
      if (king.pixelIndex(x, y)) continue;
      const QColor on = marked.pixelColor(e8.left() + x, e8.top() + y);
      const QColor off = unmarked.pixelColor(e8.left() + x, e8.top() + y);
      // Unchanged pixels are let through here; the count at the end sees to it that enough
      // changed, more than 900 on a square of 60.
      if (on == off) continue;
      ASSERT_GT(on.red(), on.green()) << x << "," << y;
      ASSERT_GE(on.red(), off.red()) << x << "," << y;
      ++reddened;
    }
  EXPECT_GT(reddened, e8.width() * e8.height() / 4) << "a glow round the whole figure";
}

// Off, the board after a checking move looks as the same position shown
// afresh; a piece held shows nothing either, until a click selects it.
TEST_F(HighlightedView, OffTheyMarkNothing) {
  view->setShowHighlights(false);
  setPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  drag(A1, A8);
  EXPECT_EQ(view->marks(), BoardMarks{});
  const QImage afterMove = grab();
  // Showing the position again brings no move with it, so an equal picture means the checking move
  // left no trace. A copy is passed instead of the view's own position.
  view->showPosition(Position(view->shownPosition()));
  EXPECT_EQ(grab(), afterMove);

  QTest::mousePress(view.get(), Qt::LeftButton, {}, centre(E8));
  EXPECT_EQ(view->marks(), BoardMarks{});
  EXPECT_EQ(grab(), afterMove);
  // Releasing on the square of the press makes it a click, which selects the king. The whole
  // struct is compared, so targets, last move and checked king must still be unset.
  QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre(E8));
  BoardMarks selected;
  selected.picked = E8;
  EXPECT_EQ(view->marks(), selected);
}

} // namespace
} // namespace tarn
