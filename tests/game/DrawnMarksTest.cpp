// Arrows and circles drawn on the board, kept in a move's comment.

#include "game/DrawnMarks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarn {

// Checks arrows and circles as they are read from a comment, written back into it, toggled and put
// into words. Tables of named cases feed the parameterized tests: ReadDrawnMarks turns text into
// marks, and CommentWithMarks takes the old mark commands out and sets the new ones in front of
// the remaining text. The toggle cases need no comment and start from empty marks. This printer
// stands outside the unnamed namespace because gtest finds it through the namespace of the printed
// type.
void PrintTo(const DrawnMarks& marks, std::ostream* out) {
  *out << (marks.empty() ? "no marks" : DescribeDrawnMarks(marks));
}

namespace {

// The letters match those that open an entry in a comment, so {E2, E4, G} is written Ge2e4.
constexpr MarkColor G = MarkColor::Green, R = MarkColor::Red, B = MarkColor::Blue, Y = MarkColor::Yellow;

struct ReadCase {
  const char* name;
  const char* comment;
  // Arrows come first in the braces, then circles, whatever the order of the commands in the text.
  DrawnMarks expected;
};

// Without this overload gtest would print the struct as raw bytes in its messages.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// A bad entry is dropped without spoiling its list: of the malformed arrows only Ga1h8 survives. A
// command that meets another bracket before its own closing one is plain text, yet the complete
// [%csl Rd5] after it is still read. For repeated marks, Re2e4 recolours the first arrow in its
// place, while Be4e2 runs the other way and is added as a new one.
const ReadCase READ_CASES[] = {
    {"NoCommands", "A quiet move, [not a command] 100%.", {}},
    {"ArrowsAndCircles", "[%cal Ge2e4,Rd1d8][%csl Rd5,Gf3]", {{{E2, E4, G}, {D1, D8, R}}, {{D5, R}, {F3, G}}}},
    {"TheCornersOfTheBoard", "[%csl Ba8,Yh1][%cal Ya1h8]", {{{A1, H8, Y}}, {{A8, B}, {H1, Y}}}},
    {"AmongOtherTextAndCommands",
     "Strong. [%clk 0:01:02] [%cal Bg1f3] then [%eval 0.3][%csl Yc6] more",
     {{{G1, F3, B}}, {{C6, Y}}}},
    {"BlanksAndEmptyEntries", "[%cal  Ge2e4 , Rd1d8 ,,][%csl\tYa1 ]", {{{E2, E4, G}, {D1, D8, R}}, {{A1, Y}}}},
    {"LowerCaseColourLetters", "[%cal ge2e4][%csl rd5]", {{{E2, E4, G}}, {{D5, R}}}},
    {"MalformedEntriesAreSkipped",
     "[%cal Xe2e4,Ge2,Ge2e2,Gi1a1,Ge9e1,Ge2e4x,GE2E4,Ga1h8][%csl Rd,Rd55,Qd5,Rz5,Gf3]",
     {{{A1, H8, G}}, {{F3, G}}}},
    {"AnUnterminatedCommandIsText", "[%cal Ge2e4 and [%csl Rd5] [%cal Bb1c3", {{}, {{D5, R}}}},
    {"OnlyTheExactCommandNames", "[%calx Ge2e4][%csl2 Rd5][%CAL Ge2e4][cal Ge2e4]", {}},
    {"RepeatedMarksKeepTheirLastColour",
     "[%cal Ge2e4,Bd2d4] [%cal Re2e4,Be4e2][%csl Gd5,Yd5]",
     {{{E2, E4, R}, {D2, D4, B}, {E4, E2, B}}, {{D5, Y}}}},
};

class DrawnMarksRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DrawnMarksRead, FindsEveryWellFormedEntry) {
  EXPECT_EQ(ReadDrawnMarks(GetParam().comment), GetParam().expected);
}

// Written back, the comment reads the same, keeps the rest of its text, and
// writing it again changes nothing.
TEST_P(DrawnMarksRead, RoundTripKeepsMarksAndText) {
  const std::string comment = GetParam().comment;
  const DrawnMarks marks = ReadDrawnMarks(comment);
  const std::string written = CommentWithMarks(comment, marks);
  EXPECT_EQ(ReadDrawnMarks(written), marks) << written;
  // Writing with no marks strips the mark commands from both texts, leaving the rest to compare.
  // The full strings may differ, since commands move to the front and malformed entries are lost.
  EXPECT_EQ(CommentWithMarks(written, {}), CommentWithMarks(comment, {})) << written;
  // Writing the same marks again must give the identical string, so repeated saving cannot pile up
  // commands or blanks.
  EXPECT_EQ(CommentWithMarks(written, marks), written);
}

// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(DrawnMarks, DrawnMarksRead, ::testing::ValuesIn(READ_CASES),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  const char* comment;
  DrawnMarks marks;
  // Circles are written before arrows, then one blank and the remaining text if there is any.
  const char* expected;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class DrawnMarksWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DrawnMarksWrite, ReplacesTheMarkCommandsOnly) {
  EXPECT_EQ(CommentWithMarks(GetParam().comment, GetParam().marks), GetParam().expected);
}

// Taking out a command between two blanks leaves one of them, so "Nice [%cal Ge2e4] move" becomes
// "Nice move"; a lone tab beside the command stays a tab. Blanks at the ends go too, but a comment
// without mark commands that gets no marks comes back unchanged, outer and double blanks included.
INSTANTIATE_TEST_SUITE_P(
    DrawnMarks, DrawnMarksWrite,
    ::testing::Values(WriteCase{"IntoAnEmptyComment", "", {{{E2, E4, G}}, {{D5, R}}}, "[%csl Rd5][%cal Ge2e4]"},
                      WriteCase{"ListsInDrawingOrder",
                                "",
                                {{{E2, E4, G}, {D1, D8, B}}, {{D5, R}, {F3, Y}}},
                                "[%csl Rd5,Yf3][%cal Ge2e4,Bd1d8]"},
                      WriteCase{"OnlyArrows", "Best.", {{{G1, F3, Y}}, {}}, "[%cal Yg1f3] Best."},
                      WriteCase{"OnlyCircles", "  Best.", {{}, {{H1, B}}}, "[%csl Bh1] Best."},
                      WriteCase{"OldMarksGoOtherCommandsStay",
                                "[%clk 0:01:02] [%cal Rd1d8] good [%csl Ga1]",
                                {{{E2, E4, G}}, {}},
                                "[%cal Ge2e4] [%clk 0:01:02] good"},
                      WriteCase{"NoMarksLeaveOneBlankBetweenWords", "Nice [%cal Ge2e4] move", {}, "Nice move"},
                      WriteCase{"NoMarksKeepTheBlankOfTheText", "Nice[%cal Ge2e4]\tmove", {}, "Nice\tmove"},
                      WriteCase{"NoMarksOnlyCommands", " [%csl Rd5] [%cal Ge2e4] ", {}, ""},
                      WriteCase{"NoMarksBetweenOtherCommands",
                                "[%clk 0:01:02][%cal Ge2e4][%eval 0.3]",
                                {},
                                "[%clk 0:01:02][%eval 0.3]"},
                      WriteCase{"NoMarksNoCommandsTextUntouched", "  keep  this  ", {}, "  keep  this  "},
                      WriteCase{"AnUnterminatedCommandStaysText", "[%cal Ge2e4 text", {}, "[%cal Ge2e4 text"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Every square and colour survives a trip through the comment.
TEST(DrawnMarks, EverySquareAndColourReadsBack) {
  constexpr MarkColor COLORS[] = {G, R, B, Y};
  DrawnMarks marks;
  for (int square = A8; square <= H1; ++square) {
    // The remainder changes the circle's colour from square to square, while the arrow's colour
    // below changes after four squares, so both kinds use all four colours.
    marks.circles.push_back({square, COLORS[square % 4]});
    // Counting back from H1 gives the square opposite through the board's centre: A8 points to H1.
    // No square is its own opposite, so no arrow is dropped for ending where it starts.
    marks.arrows.push_back({square, H1 - square, COLORS[(square / 4) % 4]});
  }
  const std::string comment = CommentWithMarks("Keep me [%clk 1:00:00]", marks);
  EXPECT_EQ(ReadDrawnMarks(comment), marks);
  // Removing the marks must also remove the blank that was put between them and the text, giving
  // back the exact original.
  EXPECT_EQ(CommentWithMarks(comment, {}), "Keep me [%clk 1:00:00]");
}

// Each step draws a mark; the marks after all steps.
struct ToggleCase {
  const char* name;
  // These steps run before the circle steps. Arrows and circles are kept in separate lists, so
  // neither kind toggles the other.
  std::vector<DrawnArrow> arrowSteps;
  std::vector<DrawnCircle> circleSteps;
  DrawnMarks expected;
};

void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.name; }

class DrawnMarksToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(DrawnMarksToggle, SameColourRemovesOtherColourReplaces) {
  DrawnMarks marks;
  for (const DrawnArrow& arrow : GetParam().arrowSteps) ToggleArrow(marks, arrow);
  for (const DrawnCircle& circle : GetParam().circleSteps) ToggleCircle(marks, circle);
  EXPECT_EQ(marks, GetParam().expected);
}

// Drawing green e2-e4 a second time removes it and leaves d1-d8. Drawing it in yellow changes the
// colour at its old place in the list instead of moving it to the end. Steps with -1, 64 or
// NO_SQUARE, or with equal start and target, change nothing.
INSTANTIATE_TEST_SUITE_P(
    DrawnMarks, DrawnMarksToggle,
    ::testing::Values(
        ToggleCase{"NewMarksAreAdded", {{E2, E4, G}, {D1, D8, R}}, {{D5, B}}, {{{E2, E4, G}, {D1, D8, R}}, {{D5, B}}}},
        ToggleCase{
            "SameColourTwiceRemoves", {{E2, E4, G}, {D1, D8, R}, {E2, E4, G}}, {{D5, B}, {D5, B}}, {{{D1, D8, R}}, {}}},
        ToggleCase{"OtherColourRecoloursInPlace",
                   {{E2, E4, G}, {D1, D8, R}, {E2, E4, Y}},
                   {{D5, B}, {F3, G}, {D5, R}},
                   {{{E2, E4, Y}, {D1, D8, R}}, {{D5, R}, {F3, G}}}},
        ToggleCase{"TheReverseArrowIsAnotherArrow", {{E2, E4, G}, {E4, E2, G}}, {}, {{{E2, E4, G}, {E4, E2, G}}, {}}},
        ToggleCase{"NoArrowToItsOwnSquareNorOffTheBoard",
                   {{E2, E2, G}, {NO_SQUARE, E4, G}, {E2, NO_SQUARE, R}, {-1, E4, G}},
                   {{NO_SQUARE, G}, {64, R}},
                   {}}),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST(DrawnMarks, DescribedInWords) {
  // No marks give an empty text rather than empty headings, which is why the printer above
  // supplies its own words for that case.
  EXPECT_EQ(DescribeDrawnMarks({}), "");
  EXPECT_EQ(DescribeDrawnMarks({{{E2, E4, G}, {D1, D8, R}}, {}}), "Arrows: e2-e4 (green), d1-d8 (red).");
  EXPECT_EQ(DescribeDrawnMarks({{}, {{D5, B}}}), "Circles: d5 (blue).");
  // Here arrows come before circles, the reverse of their order in a written comment.
  EXPECT_EQ(DescribeDrawnMarks({{{A1, H8, Y}}, {{D5, R}, {F3, G}}}),
            "Arrows: a1-h8 (yellow). Circles: d5 (red), f3 (green).");
}

} // namespace
} // namespace tarn
