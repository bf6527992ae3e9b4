// Arrows and circles a person draws on the board with the right button.

#include "ui/BoardView.h"

#include "board/Fen.h"
#include "settings/IniSettings.h"
#include "ui/DrawnMarksPainter.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace tarn {

// Googletest finds a PrintTo by argument-dependent lookup, which does not look inside an unnamed
// namespace, so this overload stands in tarn itself, before the unnamed one opens. Without it, a
// failed comparison of marks would not print them in readable form.
void PrintTo(const DrawnMarks& marks, std::ostream* out) {
  *out << (marks.empty() ? "no marks" : DescribeDrawnMarks(marks));
}

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// One-letter names keep the expected marks short enough to read as a table in the cases below.
constexpr MarkColor G = MarkColor::Green, R = MarkColor::Red, B = MarkColor::Blue, Y = MarkColor::Yellow;
// The view is 900 by 500, so this point is still inside the widget and the view gets the mouse
// event, but there is no square under it.
const QPoint PANEL_POINT(700, 300); // right of the board

// A shown view on the start position, recording every change of the marks it reports.
class DrawnMarksView : public ::testing::Test {
protected:
  // Both players are persons, so a left click can play a move for either side. The handlers are
  // set before the view is shown, so no report is missed. An assertion that fails here also keeps
  // the test body from running.
  void SetUp() override {
    settings.players[WHITE].whoPlays = PlayerSettings::PERSON;
    settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
    view = std::make_unique<BoardView>(settings);
    view->resize(900, 500);
    // Each report is the full set of marks after the change, not the difference, and a copy is
    // kept so that later drawing cannot alter it.
    view->setDrawnMarksChanged([this](const DrawnMarks& marks) { reported.push_back(marks); });
    view->setMoveHandler([this](int from, int to, int) { moves.push_back({from, to}); });
    Position position;
    ASSERT_EQ(SetFromFen(position, START), 1);
    view->showPosition(position);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }

  // Call this before working out any points: a point taken earlier belongs to the old orientation.
  void turnBoard(bool whiteOnBottom) {
    settings.whiteOnBottom = whiteOnBottom ? 1 : 0;
    view->applySettings();
  }
  // Asks the drawer each time instead of keeping a table, so the answer follows the present size
  // and orientation of the board.
  QPoint centre(int square) const { return view->mainDrawer().squareRect(square).center(); }
  // A right-button drag through the middle, or a click when both ends are the same point.
  void rightDrag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    // QTest::mouseMove takes no modifiers, so the keys are given with the press and the release
    // only. The stop halfway makes it a real drag, with a position between the two ends.
    QTest::mousePress(view.get(), Qt::RightButton, modifiers, from);
    QTest::mouseMove(view.get(), (from + to) / 2);
    QTest::mouseMove(view.get(), to);
    QTest::mouseRelease(view.get(), Qt::RightButton, modifiers, to);
  }
  void rightDrag(int from, int to, Qt::KeyboardModifiers modifiers = {}) {
    rightDrag(centre(from), centre(to), modifiers);
  }
  QImage grab() const { return view->grab().toImage(); }

  // Declared before the view, which is built from it, so that it outlives the view.
  IniSettings settings;
  std::unique_ptr<BoardView> view;
  std::vector<DrawnMarks> reported;
  std::vector<std::pair<int, int>> moves;
};

// One gesture and its result. Equal from and to make a click, which draws a circle; different
// squares make an arrow.
struct GestureCase {
  const char* name;
  bool whiteOnBottom;
  int from;
  std::optional<int> to; // nullopt: released on the panel
  Qt::KeyboardModifiers modifiers;
  std::optional<DrawnMarks> expected; // nullopt: nothing drawn, nothing reported
};

// Shows the case by its name in failure messages; googletest would otherwise print the raw bytes
// of the struct.
void PrintTo(const GestureCase& c, std::ostream* out) { *out << c.name; }

// DrawnMarksView already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class DrawnMarksGesture : public DrawnMarksView, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(DrawnMarksGesture, DrawsTheMarkOnTheSquaresUnderThePointer) {
  const GestureCase& c = GetParam();
  turnBoard(c.whiteOnBottom);
  rightDrag(centre(c.from), c.to ? centre(*c.to) : PANEL_POINT, c.modifiers);

  if (c.expected) {
    // One gesture gives one report, although it sends several mouse events. The assertion is fatal
    // because front() on an empty vector is undefined.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front(), *c.expected);
  } else {
    EXPECT_TRUE(reported.empty());
  }
  // The view's own state must agree with the report; a gesture that draws nothing must leave the
  // empty set.
  EXPECT_EQ(view->drawnMarks(), c.expected.value_or(DrawnMarks{}));
  EXPECT_TRUE(moves.empty()) << "drawing plays no move";
  EXPECT_FALSE(view->isDragging());
}

// DrawnMarks lists arrows first, then circles: {{{E2, E4, G}}, {}} is one green arrow and no
// circle, {{}, {{E4, G}}} the reverse. The lambda at the end turns each name into part of the
// test's name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    BoardView, DrawnMarksGesture,
    ::testing::Values(GestureCase{"ClickCirclesGreen", true, E4, E4, Qt::NoModifier, DrawnMarks{{}, {{E4, G}}}},
                      GestureCase{"DragDrawsAnArrowGreen", true, E2, E4, Qt::NoModifier, DrawnMarks{{{E2, E4, G}}, {}}},
                      GestureCase{"ShiftIsRed", true, G1, F3, Qt::ShiftModifier, DrawnMarks{{{G1, F3, R}}, {}}},
                      GestureCase{"CtrlIsBlue", true, D5, D5, Qt::ControlModifier, DrawnMarks{{}, {{D5, B}}}},
                      GestureCase{"AltIsYellow", true, A1, H8, Qt::AltModifier, DrawnMarks{{{A1, H8, Y}}, {}}},
                      GestureCase{"ShiftWinsOverCtrl", true, C3, C3, Qt::ShiftModifier | Qt::ControlModifier,
                                  DrawnMarks{{}, {{C3, R}}}},
                      GestureCase{"TurnedBoardArrow", false, G8, F6, Qt::NoModifier, DrawnMarks{{{G8, F6, G}}, {}}},
                      GestureCase{"TurnedBoardCircleInACorner", false, H1, H1, Qt::ControlModifier,
                                  DrawnMarks{{}, {{H1, B}}}},
                      GestureCase{"ReleasedOffTheBoard", true, E2, std::nullopt, Qt::NoModifier, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The turned board puts h1 in the top-left corner: the press there must land on h1.
TEST_F(DrawnMarksView, TurnedBoardMapsTheCornerPointToH1) {
  turnBoard(false);
  // Takes the rectangle by its place on the screen, not by square. Using centre(H1) would apply
  // the view's own mapping at both ends, and a mistake in it could cancel out.
  const QRect board = view->mainDrawer().squareRect(0, 0);
  rightDrag(board.center(), board.center());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported.front(), (DrawnMarks{{}, {{H1, G}}}));
}

TEST_F(DrawnMarksView, DrawingAgainRemovesOrRecolours) {
  view->showDrawnMarks({{{E2, E4, G}}, {{D5, R}}});
  EXPECT_TRUE(reported.empty()) << "marks set by the owner are not reported back";

  // Traced from a green e2-e4 and a red d5: red over the green arrow recolours it, red over the
  // red circle removes it, and a second red e2-e4 removes the arrow, which leaves nothing.
  rightDrag(E2, E4, Qt::ShiftModifier);
  rightDrag(D5, D5, Qt::ShiftModifier);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], (DrawnMarks{{{E2, E4, R}}, {{D5, R}}}));
  EXPECT_EQ(reported[1], (DrawnMarks{{{E2, E4, R}}, {}}));
  rightDrag(E2, E4, Qt::ShiftModifier);
  EXPECT_EQ(reported.back(), DrawnMarks{});
}

TEST_F(DrawnMarksView, DrawnWhenTheEngineIsToMove) {
  // White is to move in the start position, so this makes it the engine's turn. Drawing must not
  // depend on whose turn it is.
  settings.players[WHITE].whoPlays = PlayerSettings::ENGINE;
  rightDrag(E2, E4);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported.front(), (DrawnMarks{{{E2, E4, G}}, {}}));
}

// A left click on the board wipes the drawing and still does its own job; a
// click beside the board, or with nothing drawn, reports nothing.
TEST_F(DrawnMarksView, LeftClickOnTheBoardClears) {
  view->showDrawnMarks({{{E2, E4, G}}, {{D5, R}}});
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, PANEL_POINT);
  EXPECT_TRUE(reported.empty());
  EXPECT_FALSE(view->drawnMarks().empty());

  // One click does two things: it clears the marks, with one report of the empty set, and it
  // selects the pawn.
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(E2));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported.front(), DrawnMarks{});
  EXPECT_TRUE(view->drawnMarks().empty());
  EXPECT_EQ(view->selectedSquare(), E2) << "the click still selects the pawn";

  // The pawn is still selected, so this click plays e2-e4. No marks are left to clear, so the
  // count of reports stays at one.
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(E4));
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{E2, E4}}));
}

// Marks lie over the pieces in their colour; a drag in progress shows its arrow.
TEST_F(DrawnMarksView, MarksArePaintedOverThePieces) {
  struct Probe {
    MarkColor color;
    // Yellow mixes red and green, but its case names red, so the painted yellow must have strictly
    // more red than green.
    int channel; // the colour's strongest channel: 0 red, 1 green, 2 blue
  };
  // The board without marks is the reference both for single pixels and for the whole-image
  // comparisons at the end.
  const QImage empty = grab();
  for (const Probe& probe : {Probe{G, 1}, Probe{R, 0}, Probe{B, 2}, Probe{Y, 0}}) {
    SCOPED_TRACE(int(probe.color));
    // Down the d-file over both d-pawns, and a ring round the e2 pawn.
    view->showDrawnMarks({{{D1, D8, probe.color}}, {{E2, probe.color}}});
    const QImage drawn = grab();
    const QRect e2 = view->mainDrawer().squareRect(E2);
    // An eighth of the width in from the left edge, at half height: on a square 64 pixels wide, 8
    // pixels in. That is on the ring and away from the pawn in the middle.
    const QPoint onRing(e2.left() + e2.width() / 8, e2.center().y());
    for (QPoint point : {centre(D2), centre(D5), centre(D7), onRing}) {
      const QColor seen = drawn.pixelColor(point);
      // The pixel must differ from the bare board as well as lean to the mark's colour, since a
      // board colour could have that lean by itself.
      EXPECT_NE(seen, empty.pixelColor(point)) << point.x() << "," << point.y();
      const int channels[3] = {seen.red(), seen.green(), seen.blue()};
      for (int other = 0; other < 3; ++other) {
        if (other == probe.channel) continue;
        EXPECT_GT(channels[probe.channel], channels[other]) << point.x() << "," << point.y();
      }
    }
  }

  view->showDrawnMarks({});
  EXPECT_EQ(grab(), empty);
  // The button stays down while the picture is taken. The square e5 lies between e3 and e6, so the
  // unfinished arrow must cross it.
  QTest::mousePress(view.get(), Qt::RightButton, {}, centre(E3));
  QTest::mouseMove(view.get(), centre(E6));
  EXPECT_NE(grab().pixelColor(centre(E5)), empty.pixelColor(centre(E5))) << "the arrow being drawn shows";
  QTest::mouseRelease(view.get(), Qt::RightButton, {}, PANEL_POINT);
  EXPECT_EQ(grab(), empty) << "released off the board, nothing stays";
}

TEST_F(DrawnMarksView, DescriptionNamesTheMarks) {
  // The same interface is read after every change below, so the description has to be made from
  // the present state of the view.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
  ASSERT_NE(accessible, nullptr);
  EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
  const QString fen = QStringLiteral(" FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(accessible->text(QAccessible::Description), "White to move." + fen);

  rightDrag(E2, E4);
  rightDrag(D5, D5, Qt::ShiftModifier);
  EXPECT_EQ(accessible->text(QAccessible::Description),
            "White to move. Arrows: e2-e4 (green). Circles: d5 (red)." + fen);

  // The new set replaces the old one, so the arrow goes from the text too, and a kind of mark with
  // no entries gets no heading.
  view->showDrawnMarks({{}, {{F3, Y}}});
  EXPECT_EQ(accessible->text(QAccessible::Description), "White to move. Circles: f3 (yellow)." + fen);
  QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(F3));
  EXPECT_EQ(accessible->text(QAccessible::Description), "White to move." + fen);
}

} // namespace
} // namespace tarn
