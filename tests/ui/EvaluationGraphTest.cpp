// The game review's widgets: the evaluation graph (a click, a drag or a key
// chooses a position; what it draws where), the marks' colours, and the pane
// with the review's progress and each player's summary.

#include "ui/EvaluationGraph.h"
#include "ui/JudgementColors.h"
#include "ui/ReviewPane.h"

#include <QAccessible>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tarn {
namespace {

// A short game: White ahead, then Black, after 4 plies.
const std::vector<double> GRAPH_CHANCES = {0.0, 0.8, 0.8, -0.8, -0.8};
// One text for each position, with the start at index 0, so the index is the ply. The scores in
// them are plain text, passed apart from the chances: ply 3 reads +0.30 while its chance is -0.8.
const std::vector<QString> GRAPH_TEXTS = {"Start", "1. e4 +0.30", "1... e5 +0.25", "2. Nf3 +0.30", "2... Nc6 +0.20"};

// The empty second argument means no move is marked, so no dots are drawn.
void showShortGame(EvaluationGraph& graph) { graph.setEvaluations(GRAPH_CHANCES, {}, GRAPH_TEXTS); }

// A game of `plies` plies, all even.
void showEvenGame(EvaluationGraph& graph, int plies) {
  // One more value than plies, because the start position counts too: 6 plies need 7 values.
  graph.setEvaluations(std::vector<double>(std::size_t(plies) + 1, 0.0), {}, {});
}

// The pixel a point is drawn in.
QPoint pixelOf(QPointF point) { return {int(std::floor(point.x())), int(std::floor(point.y()))}; }

// Reads the first argument of each recorded signal, in order. Comparing the whole list catches
// repeated and missing signals as well as wrong plies.
std::vector<int> chosenPlies(const QSignalSpy& spy) {
  std::vector<int> plies;
  for (const QList<QVariant>& arguments : spy) plies.push_back(arguments.at(0).toInt());
  return plies;
}

// Builds the event by hand so that it states no button is held, which is what sets a hover apart
// from a drag. sendEvent delivers it before returning, so the tooltip can be read right after.
void hoverAt(QWidget& widget, QPoint point) {
  QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(widget.mapToGlobal(point)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
}

// Goes through the accessibility interface, so the tests see what a screen reader is told.
QString accessibleText(QWidget& widget, QAccessible::Text which) {
  return QAccessible::queryAccessibleInterface(&widget)->text(which);
}

// WCAG's contrast of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& first, const QColor& second) {
  // Relative luminance: each channel, 0 to 1, is made linear and then weighted, green the most and
  // blue the least. Black gives 0 and white 1.
  const auto luminance = [](const QColor& color) {
    const auto linear = [](double channel) {
      return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
  };
  const double lighter = std::max(luminance(first), luminance(second));
  const double darker = std::min(luminance(first), luminance(second));
  // Dividing the lighter by the darker makes the order of the arguments irrelevant. White on black
  // is 1.05 / 0.05 = 21, and two equal colours give 1.
  return (lighter + 0.05) / (darker + 0.05);
}

// Each channel may be off by up to 12 of 255, so a slightly blended pixel still matches while
// another mark's colour should not.
bool closeColor(QRgb pixel, const QColor& color) {
  constexpr int TOLERANCE = 12;
  return std::abs(qRed(pixel) - color.red()) <= TOLERANCE && std::abs(qGreen(pixel) - color.green()) <= TOLERANCE &&
         std::abs(qBlue(pixel) - color.blue()) <= TOLERANCE;
}

TEST(JudgementColors, EachMarkReadsOnWhiteAndDiffersInHue) {
  EXPECT_FALSE(JudgementColor(MoveJudgement::None).isValid());
  // The order matters to the hue loop below, which compares each mark with the next.
  const MoveJudgement marks[] = {MoveJudgement::Inaccuracy, MoveJudgement::Mistake, MoveJudgement::Blunder};
  for (const MoveJudgement mark : marks) {
    SCOPED_TRACE(JudgementSymbol(mark));
    ASSERT_TRUE(JudgementColor(mark).isValid());
    // Bold symbols on white: at least the contrast large text needs.
    EXPECT_GE(contrast(JudgementColor(mark), Qt::white), 3.0);
  }
  // The difference is signed: each hue must lie at least 12 degrees below the one before, which
  // puts the first and last at least 24 apart. A red just under 360 degrees would fail here,
  // although it looks close to one at 0.
  for (std::size_t i = 0; i + 1 < std::size(marks); ++i) {
    const int hueStep = JudgementColor(marks[i]).hue() - JudgementColor(marks[i + 1]).hue();
    EXPECT_GE(hueStep, 12) << JudgementSymbol(marks[i]) << " and " << JudgementSymbol(marks[i + 1]);
  }
}

// A click chooses the position whose column is nearest, within the game, at any width.
TEST(EvaluationGraph, ClickChoosesTheNearestPly) {
  // At width 410 the border between plies 1 and 2 lies between x = 150 and x = 160. The height
  // plays no part, and a point beyond the left or right edge counts as the nearest end of the
  // game.
  const struct {
    const char* where;
    int width;
    QPoint point;
    int ply;
  } cases[] = {
      {"left edge", 410, {0, 60}, 0},
      {"right edge", 410, {409, 60}, 4},
      {"middle", 410, {205, 60}, 2},
      {"near ply 1, high up", 410, {100, 10}, 1},
      {"just past half way from 1 to 2", 410, {160, 110}, 2},
      {"just before half way from 1 to 2", 410, {150, 60}, 1},
      {"left of the widget", 410, {-30, 60}, 0},
      {"right of the widget", 410, {450, 60}, 4},
      {"above the widget", 410, {300, -40}, 3},
      {"below the widget", 410, {300, 500}, 3},
      {"narrow: left edge", 210, {0, 60}, 0},
      {"narrow: right edge", 210, {209, 60}, 4},
      {"narrow: middle", 210, {105, 60}, 2},
      {"narrow: near ply 1", 210, {60, 60}, 1},
      {"narrow: near ply 3", 210, {140, 60}, 3},
  };
  EvaluationGraph graph;
  showShortGame(graph);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.where);
    graph.resize(row.width, 120);
    EXPECT_EQ(graph.plyAt(row.point), row.ply);
    // A new spy for each case records that click alone. The two cases above and below the widget
    // both choose ply 3 in a row, so a click on the ply already current must still emit.
    QSignalSpy chosen(&graph, &EvaluationGraph::plyChosen);
    QTest::mouseClick(&graph, Qt::LeftButton, {}, row.point);
    EXPECT_EQ(chosenPlies(chosen), std::vector<int>{row.ply});
    EXPECT_EQ(graph.currentPly(), row.ply);
  }
}

// Where a ply is drawn is where a click chooses it, whatever the size and length of the game.
TEST(EvaluationGraph, ClickOnAPlysPointChoosesThatPly) {
  // Guards the agreement of plyPoint and plyAt, which turn a ply into a place and back. A change
  // to the margins or spacing in one of them alone breaks it.
  EvaluationGraph graph;
  for (const int plies : {1, 7, 60}) {
    showEvenGame(graph, plies);
    // The tightest case puts 60 plies into 120 pixels, at most 2 pixels each, where rounding down
    // to a whole pixel could easily land on a neighbour.
    for (const int width : {120, 333, 800}) {
      graph.resize(width, 100);
      for (int ply = 0; ply <= plies; ++ply) {
        ASSERT_EQ(graph.plyAt(pixelOf(graph.plyPoint(ply))), ply) << plies << " plies, width " << width;
      }
    }
  }
}

// Drags from ply 1 to ply 4 and back to ply 3. The press emits the first ply, and after that a
// signal comes when the ply under the mouse changes.
TEST(EvaluationGraph, DragChoosesEachPlyOnceOnTheWay) {
  EvaluationGraph graph;
  graph.resize(610, 120);
  showEvenGame(graph, 6);
  QSignalSpy chosen(&graph, &EvaluationGraph::plyChosen);
  const int y = 60;
  const int start = pixelOf(graph.plyPoint(1)).x();
  const int farthest = pixelOf(graph.plyPoint(4)).x();
  const int back = pixelOf(graph.plyPoint(3)).x();
  QTest::mousePress(&graph, Qt::LeftButton, {}, {start, y});
  // The plies lie about 100 pixels apart, so steps of 10 send many moves within one column, and
  // these must not repeat the signal.
  for (int x = start; x <= farthest; x += 10) QTest::mouseMove(&graph, {x, y});
  // The steps may stop short of the target, so one more move goes exactly to it.
  QTest::mouseMove(&graph, {farthest, y});
  for (int x = farthest; x >= back; x -= 10) QTest::mouseMove(&graph, {x, y});
  QTest::mouseMove(&graph, {back, y});
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, {back, y});
  // Ply 3 appears twice because the drag passes it on the way out and ends on it coming back. The
  // release adds nothing.
  EXPECT_EQ(chosenPlies(chosen), (std::vector<int>{1, 2, 3, 4, 3}));
  EXPECT_EQ(graph.currentPly(), 3);

  // Moving without a button only hovers; a new click chooses again, even the same ply.
  hoverAt(graph, pixelOf(graph.plyPoint(5)));
  EXPECT_EQ(chosen.size(), 5);
  QTest::mouseClick(&graph, Qt::LeftButton, {}, pixelOf(graph.plyPoint(3)));
  EXPECT_EQ(chosenPlies(chosen), (std::vector<int>{1, 2, 3, 4, 3, 3}));
}

// Without evaluations plyAt gives -1, and neither the mouse nor the keys may emit it as a ply.
TEST(EvaluationGraph, WithoutAReviewNothingIsChosen) {
  EvaluationGraph graph;
  graph.resize(300, 100);
  // Once with no review yet, once after a review was cleared.
  for (const bool reviewedBefore : {false, true}) {
    SCOPED_TRACE(reviewedBefore ? "cleared" : "new");
    if (reviewedBefore) {
      showShortGame(graph);
      // Clearing must bring back the state of a new graph, so the same checks run a second time.
      graph.clear();
    }
    QSignalSpy chosen(&graph, &EvaluationGraph::plyChosen);
    EXPECT_EQ(graph.plyAt({150, 50}), -1);
    QTest::mousePress(&graph, Qt::LeftButton, {}, {20, 50});
    QTest::mouseMove(&graph, {200, 50});
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, {200, 50});
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Home, Qt::Key_End}) QTest::keyClick(&graph, key);
    EXPECT_EQ(chosen.size(), 0);
  }

  // The start position alone: every point is the start.
  graph.setEvaluations({0.1}, {}, {"Start"});
  // With one position there is no distance between columns to divide by, so every point, from the
  // first pixel to the last, must give ply 0.
  EXPECT_EQ(graph.plyAt({0, 0}), 0);
  EXPECT_EQ(graph.plyAt({299, 99}), 0);
}

TEST(EvaluationGraph, KeysStepThroughTheGameAndStopAtTheEnds) {
  // The steps build on each other, starting from ply 2: Left goes to 1 and Home to 0, where
  // another Left or Home changes and emits nothing. End goes to 4, the last ply, where Right does
  // nothing.
  const struct {
    Qt::Key key;
    int ply;                // the current ply after the key
    std::vector<int> chose; // the plies emitted by the key
  } steps[] = {
      {Qt::Key_Left, 1, {1}},  {Qt::Key_Home, 0, {0}}, {Qt::Key_Left, 0, {}},  {Qt::Key_Home, 0, {}},
      {Qt::Key_Right, 1, {1}}, {Qt::Key_End, 4, {4}},  {Qt::Key_Right, 4, {}}, {Qt::Key_Left, 3, {3}},
  };
  EvaluationGraph graph;
  graph.resize(300, 100);
  showShortGame(graph);
  graph.setCurrentPly(2);
  for (const auto& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
    // Created after setCurrentPly and anew for each key, so an empty list means that this key was
    // silent.
    QSignalSpy chosen(&graph, &EvaluationGraph::plyChosen);
    QTest::keyClick(&graph, step.key);
    EXPECT_EQ(graph.currentPly(), step.ply);
    EXPECT_EQ(chosenPlies(chosen), step.chose);
  }
  // The policy is a set of flags, so each one is tested by itself.
  EXPECT_TRUE(graph.focusPolicy() & Qt::TabFocus) << "keyboard users reach the graph";
  EXPECT_TRUE(graph.focusPolicy() & Qt::ClickFocus);
}

// The description must follow the current ply however it was set: by setCurrentPly, a key, a click
// or a new review. The hover text follows the mouse instead.
TEST(EvaluationGraph, DescriptionAndHoverTextFollowThePly) {
  EvaluationGraph graph;
  graph.resize(410, 120);
  EXPECT_EQ(accessibleText(graph, QAccessible::Name), "Evaluation graph");
  EXPECT_EQ(accessibleText(graph, QAccessible::Description), "No review yet");

  showShortGame(graph);
  graph.setCurrentPly(3);
  EXPECT_EQ(accessibleText(graph, QAccessible::Description), "Ply 3 of 4: 2. Nf3 +0.30");
  QTest::keyClick(&graph, Qt::Key_Home);
  EXPECT_EQ(accessibleText(graph, QAccessible::Description), "Ply 0 of 4: Start");
  QTest::mouseClick(&graph, Qt::LeftButton, {}, pixelOf(graph.plyPoint(2)));
  EXPECT_EQ(accessibleText(graph, QAccessible::Description), "Ply 2 of 4: 1... e5 +0.25");
  // A new review of the same game keeps the ply and describes it afresh.
  std::vector<QString> deeper = GRAPH_TEXTS;
  // Changes the text of ply 2, the current one, so a description left over from the old review
  // would show.
  deeper[2] = "1... e5 +0.18";
  graph.setEvaluations(GRAPH_CHANCES, {}, deeper);
  EXPECT_EQ(accessibleText(graph, QAccessible::Description), "Ply 2 of 4: 1... e5 +0.18");

  // Three pixels beside the point is still nearest to ply 1, since the plies are about 100 pixels
  // apart. The current ply is 2, so the text must come from the mouse's place.
  hoverAt(graph, pixelOf(graph.plyPoint(1)) + QPoint(3, 0));
  EXPECT_EQ(QToolTip::text(), "1. e4 +0.30");
  hoverAt(graph, pixelOf(graph.plyPoint(4)));
  EXPECT_EQ(QToolTip::text(), "2... Nc6 +0.20");
  // The tooltip belongs to the whole application, so it is put away before the test goes on.
  QToolTip::hideText();

  graph.clear();
  EXPECT_EQ(accessibleText(graph, QAccessible::Description), "No review yet");
}

// The picture: White's lead a light area above the middle, Black's a dark one
// below, each mark's dot on its own ply, the position on the board a line.
TEST(EvaluationGraph, DrawsTheAreasDotsAndCurrentPly) {
  EvaluationGraph graph;
  graph.resize(200, 100);
  // Marks belong to moves, so index 0 is ply 1: ply 1 is an inaccuracy, ply 2 has no mark and ply
  // 3 is a blunder. The list ends there, and ply 4 must get no dot.
  graph.setEvaluations(GRAPH_CHANCES, {MoveJudgement::Inaccuracy, MoveJudgement::None, MoveJudgement::Blunder},
                       GRAPH_TEXTS);
  // Ply 2 has no dot, so the line does not cover a pixel where a dot's colour is read.
  graph.setCurrentPly(2);
  // The positions below are used as image pixels directly, which holds at a device pixel ratio of
  // 1.
  const QImage image = graph.grab().toImage();
  const auto pixel = [&](double x, double y) { return image.pixel(int(x), int(y)); };
  // Half way between two plies lies clear of the dots and of the current ply's line.
  const auto between = [&](int ply) { return (graph.plyPoint(ply).x() + graph.plyPoint(ply + 1).x()) / 2; };
  // The start's chance is 0.0, so its height is the middle line. Half way from there to the curve
  // at 0.8 or -0.8 is well inside an area.
  const double middle = graph.plyPoint(0).y();
  const double halfUp = (middle + graph.plyPoint(1).y()) / 2;
  const double halfDown = (middle + graph.plyPoint(3).y()) / 2;

  // Plies 1 and 2 are both at 0.8, and 3 and 4 both at -0.8, so the curve is level at the sampled
  // places.
  const QRgb whiteArea = pixel(between(1), halfUp);
  const QRgb blackArea = pixel(between(3), halfDown);
  // Black leads here, so the part above the middle is bare background, the measure for both areas.
  const QRgb fieldAbove = pixel(between(3), halfUp);
  EXPECT_GT(qGray(whiteArea), 235);
  EXPECT_LT(qGray(blackArea), 100);
  EXPECT_GT(qGray(whiteArea) - qGray(fieldAbove), 25) << "White's area stands out from the field";
  EXPECT_GT(qGray(fieldAbove) - qGray(blackArea), 80);

  EXPECT_TRUE(
      closeColor(pixel(graph.plyPoint(1).x(), graph.plyPoint(1).y()), JudgementColor(MoveJudgement::Inaccuracy)));
  EXPECT_TRUE(closeColor(pixel(graph.plyPoint(3).x(), graph.plyPoint(3).y()), JudgementColor(MoveJudgement::Blunder)));
  const QRgb unjudged = pixel(graph.plyPoint(4).x(), graph.plyPoint(4).y());
  for (const MoveJudgement mark : {MoveJudgement::Inaccuracy, MoveJudgement::Mistake, MoveJudgement::Blunder}) {
    EXPECT_FALSE(closeColor(unjudged, JudgementColor(mark))) << "no dot on an unjudged ply";
  }

  // At ply 2 White leads, so nothing is filled below the middle and a clearly blue pixel there
  // comes from the line.
  const QRgb onLine = pixel(std::floor(graph.plyPoint(2).x()), halfDown);
  EXPECT_GT(qBlue(onLine), qRed(onLine) + 60) << "the current ply's line";
}

TEST(ReviewPane, ProgressRowShowsPositionsAndTimeLeft) {
  // Times are rounded up to whole seconds: 400 ms reads 0:01, and 754,200 ms is 754.2 s, so 755 s
  // or 12:35. Hours appear when needed, as 3,723 s gives 1:02:03. A remaining time of -1 means
  // unknown and leaves that part out, while 0 is shown. A total of 1 takes the singular.
  const struct {
    int done;
    int total;
    std::int64_t remainingMs;
    const char* text;
  } cases[] = {
      {23, 80, 57'000, "Reviewing: 23 of 80 positions, about 0:57 left"},
      {0, 80, -1, "Reviewing: 0 of 80 positions"},
      {79, 80, 400, "Reviewing: 79 of 80 positions, about 0:01 left"},
      {2, 120, 754'200, "Reviewing: 2 of 120 positions, about 12:35 left"},
      {1, 300, 3'723'000, "Reviewing: 1 of 300 positions, about 1:02:03 left"},
      {0, 1, 0, "Reviewing: 0 of 1 position, about 0:00 left"},
  };
  ReviewPane pane;
  auto* bar = pane.findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->accessibleName(), "Review progress");
  // The pane itself is not shown in this test, so isVisible() would be false throughout.
  // isVisibleTo asks whether the bar would appear along with the pane.
  EXPECT_FALSE(bar->isVisibleTo(&pane)) << "no review runs yet";
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    pane.showProgress(row.done, row.total, row.remainingMs);
    EXPECT_EQ(bar->text(), row.text);
    // The bar and the free function must give the same text.
    EXPECT_EQ(reviewProgressText(row.done, row.total, row.remainingMs), row.text);
    EXPECT_EQ(bar->value(), row.done);
    EXPECT_EQ(bar->maximum(), row.total);
    EXPECT_TRUE(bar->isVisibleTo(&pane));
  }

  QSignalSpy cancelled(&pane, &ReviewPane::cancelRequested);
  // Takes the first button found in the pane; the check of its text makes sure that it is Cancel.
  auto* cancel = pane.findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Cancel");
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(cancelled.size(), 1);

  pane.hideProgress();
  EXPECT_FALSE(bar->isVisibleTo(&pane));
  EXPECT_FALSE(cancel->isVisibleTo(&pane));
}

TEST(ReviewPane, SummaryCountsEachPlayersMarks) {
  // Each side's first number does not appear in the text; then come the accuracy and the counts of
  // inaccuracies, mistakes and blunders. Accuracy is rounded: 87.4 to 87, 61.5 to 62, 49.6 to 50.
  // A count of 1 takes the singular, 0 the plural. An empty name leaves out the brackets.
  const struct {
    SideReview white;
    SideReview black;
    const char* whiteName;
    const char* blackName;
    const char* text;
  } cases[] = {
      {{40, 87.4, 2, 1, 0},
       {40, 61.5, 1, 0, 3},
       "Ann",
       "",
       "White (Ann): accuracy 87%, 2 inaccuracies ?!, 1 mistake ?, 0 blunders ??\n"
       "Black: accuracy 62%, 1 inaccuracy ?!, 0 mistakes ?, 3 blunders ??"},
      {{0, 100, 0, 0, 0},
       {12, 49.6, 0, 2, 1},
       "",
       "Smith & <Jones>",
       "White: accuracy 100%, 0 inaccuracies ?!, 0 mistakes ?, 0 blunders ??\n"
       "Black (Smith & <Jones>): accuracy 50%, 0 inaccuracies ?!, 2 mistakes ?, 1 blunder ??"},
  };
  ReviewPane pane;
  EXPECT_EQ(pane.accessibleName(), "Game review pane");
  EXPECT_EQ(pane.graph().accessibleName(), "Evaluation graph");
  QLabel* summary = nullptr;
  // The pane may hold other labels, so the summary is picked by its accessible name.
  for (QLabel* label : pane.findChildren<QLabel*>()) {
    if (label->accessibleName() == "Game review") summary = label;
  }
  ASSERT_NE(summary, nullptr);
  EXPECT_FALSE(summary->isVisibleTo(&pane)) << "nothing to sum up before a review";
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    pane.setSummary(row.white, row.black, row.whiteName, row.blackName);
    EXPECT_TRUE(summary->isVisibleTo(&pane));
    EXPECT_EQ(summary->accessibleDescription(), row.text);
    // What a screen reader reads is what the label shows.
    QTextDocument shown;
    // Turning the label's HTML back into plain text undoes the escaping. Had "<Jones>" been put in
    // unescaped, it would be taken for a tag and be missing here.
    shown.setHtml(summary->text());
    EXPECT_EQ(shown.toPlainText(), row.text);
    // The colour's name, such as "#rrggbb", must stand in the HTML for each mark, even where both
    // players' counts of it are small or 0.
    for (const MoveJudgement mark : {MoveJudgement::Inaccuracy, MoveJudgement::Mistake, MoveJudgement::Blunder}) {
      EXPECT_TRUE(summary->text().contains(JudgementColor(mark).name())) << JudgementSymbol(mark) << " coloured";
    }
  }
  pane.clearSummary();
  EXPECT_FALSE(summary->isVisibleTo(&pane));
  // The description must be emptied along with the hiding, so that no old summary is left for a
  // screen reader.
  EXPECT_TRUE(summary->accessibleDescription().isEmpty());
}

} // namespace
} // namespace tarn
