#pragma once

// Arrows and circled squares a person draws on the board. They belong to the
// move on the board and live in that move's comment as the usual comment
// commands: "[%cal Ge2e4,Rd1d8]" for arrows and "[%csl Rd5,Gf3]" for circles,
// each entry a colour letter (G, R, B, Y) and its square or squares.

#include "board/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

enum class MarkColor { Green, Red, Blue, Yellow };

struct DrawnArrow {
  int from = NO_SQUARE;
  int to = NO_SQUARE;
  MarkColor color = MarkColor::Green;

  bool operator==(const DrawnArrow&) const = default;
};

struct DrawnCircle {
  int square = NO_SQUARE;
  MarkColor color = MarkColor::Green;

  bool operator==(const DrawnCircle&) const = default;
};

// At most one arrow per (from, to) pair and one circle per square, in the
// order they were drawn.
struct DrawnMarks {
  std::vector<DrawnArrow> arrows;
  std::vector<DrawnCircle> circles;

  bool empty() const { return arrows.empty() && circles.empty(); }
  bool operator==(const DrawnMarks&) const = default;
};

// The colour's letter in the comment commands: 'G', 'R', 'B' or 'Y'.
char MarkColorLetter(MarkColor color);
// The colour's name for people: "green", "red", "blue" or "yellow".
std::string_view MarkColorName(MarkColor color);

// Every arrow and circle of the comment's %cal and %csl commands. Other text
// and commands are passed over; malformed entries and unterminated commands
// are skipped. A pair or square listed twice keeps its last colour.
DrawnMarks ReadDrawnMarks(std::string_view comment);

// The comment with its %cal and %csl commands replaced by the marks: the
// circles' command, then the arrows', then the rest of the comment after one
// blank. An empty list writes no command. Other text and commands are kept;
// only blanks left around a removed command are tidied.
std::string CommentWithMarks(std::string_view comment, const DrawnMarks& marks);

// Drawing a mark again in its colour takes it away; in another colour it
// recolours it; otherwise it is added. Arrows from a square to itself and
// squares off the board are ignored.
void ToggleArrow(DrawnMarks& marks, DrawnArrow arrow);
void ToggleCircle(DrawnMarks& marks, DrawnCircle circle);

// The marks in words, for screen readers: "Arrows: e2-e4 (green). Circles:
// d5 (red)." Empty when there are none.
std::string DescribeDrawnMarks(const DrawnMarks& marks);

} // namespace tarn
