/*
 * Reads arrows and circles out of a move's comment, writes them back into it, and edits and
 * describes the list in between. nextCommand finds the bracketed commands for both directions:
 * ReadDrawnMarks hands their bodies to the entry readers, while withoutMarkCommands cuts the mark
 * commands out so that CommentWithMarks can put fresh ones in front. Readers and toggles add marks
 * through placeArrow and placeCircle, which keep one mark for the same squares. The parsing works
 * on views into the caller's comment, which must outlive them.
 */
#include "game/DrawnMarks.h"

#include "board/SquareText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tarn {

namespace {

constexpr std::string_view COMMAND_OPEN = "[%";
constexpr char COMMAND_CLOSE = ']';
constexpr std::string_view ARROWS_COMMAND = "cal";
constexpr std::string_view CIRCLES_COMMAND = "csl";
constexpr std::string_view BLANKS = " \t\r\n";
// Entries are separated by commas; blanks between them are tolerated.
constexpr std::string_view ENTRY_SEPARATORS = ", \t\r\n";
// A colour letter and one square ("Rd5"), or two squares ("Ge2e4").
constexpr std::size_t SQUARE_TEXT_LENGTH = 2;
// The lengths come to 3 for "Rd5" and 5 for "Ge2e4"; the readers drop an entry of any other
// length.
constexpr std::size_t CIRCLE_ENTRY_LENGTH = 1 + SQUARE_TEXT_LENGTH;
constexpr std::size_t ARROW_ENTRY_LENGTH = 1 + 2 * SQUARE_TEXT_LENGTH;

struct ColorText {
  MarkColor color;
  char letter;
  std::string_view name;
};
constexpr std::array<ColorText, 4> COLOR_TEXTS{{
    {MarkColor::Green, 'G', "green"},
    {MarkColor::Red, 'R', "red"},
    {MarkColor::Blue, 'B', "blue"},
    {MarkColor::Yellow, 'Y', "yellow"},
}};

// The search result is dereferenced unchecked, so every MarkColor needs a row in COLOR_TEXTS. Add
// the row together with a new colour.
const ColorText& colorText(MarkColor color) {
  return *std::find_if(COLOR_TEXTS.begin(), COLOR_TEXTS.end(),
                       [color](const ColorText& t) { return t.color == color; });
}

// Gives nothing for a letter outside the table, which makes the readers skip the entry.
std::optional<MarkColor> colorFromLetter(char letter) {
  // Some writers use lower case letters.
  const char upper = letter >= 'a' && letter <= 'z' ? char(letter - 'a' + 'A') : letter;
  for (const ColorText& text : COLOR_TEXTS)
    if (text.letter == upper) return text.color;
  return std::nullopt;
}

bool isBlank(char c) { return BLANKS.find(c) != std::string_view::npos; }
bool hasText(std::string_view text) { return text.find_first_not_of(BLANKS) != std::string_view::npos; }

std::string squareText(int square) { return {FileChar(square), RankChar(square)}; }
// squareText does not check its square, so the toggles test with this before a mark gets into the
// list.
bool onBoard(int square) { return square >= 0 && square < 64; }

// The mark already drawn on the same squares, or end().
std::vector<DrawnArrow>::iterator findArrow(DrawnMarks& marks, const DrawnArrow& arrow) {
  // Direction counts and colour does not: d1-d8 and d8-d1 are two arrows, while a green and a red
  // d1-d8 are the same one.
  return std::find_if(marks.arrows.begin(), marks.arrows.end(),
                      [&arrow](const DrawnArrow& a) { return a.from == arrow.from && a.to == arrow.to; });
}
std::vector<DrawnCircle>::iterator findCircle(DrawnMarks& marks, const DrawnCircle& circle) {
  return std::find_if(marks.circles.begin(), marks.circles.end(),
                      [&circle](const DrawnCircle& c) { return c.square == circle.square; });
}

// Adds the mark, or gives the one on the same squares its colour.
void placeArrow(DrawnMarks& marks, const DrawnArrow& arrow) {
  // Recolouring in place keeps the mark's position in the drawing order and avoids a second entry
  // for the same squares.
  if (auto same = findArrow(marks, arrow); same != marks.arrows.end())
    same->color = arrow.color;
  else
    marks.arrows.push_back(arrow);
}
void placeCircle(DrawnMarks& marks, const DrawnCircle& circle) {
  if (auto same = findCircle(marks, circle); same != marks.circles.end())
    same->color = circle.color;
  else
    marks.circles.push_back(circle);
}

// Other covers commands that are not marks: reading passes over them and rewriting keeps them as
// text.
enum class CommandKind { Arrows, Circles, Other };

// One terminated "[%name ...]" command: where it stands in the comment and
// what follows its name.
struct Command {
  std::size_t start; // the '['
  std::size_t end;   // one past the ']'
  CommandKind kind;
  std::string_view body;
};

// The first terminated command at or after `from`. A "[%" with no "]" before
// the next "[%" is text, not a command.
std::optional<Command> nextCommand(std::string_view comment, std::size_t from) {
  for (;;) {
    const std::size_t start = comment.find(COMMAND_OPEN, from);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t close = comment.find(COMMAND_CLOSE, start);
    // With no "]" after this opening, no later opening can be closed either, so the search ends
    // here.
    if (close == std::string_view::npos) return std::nullopt;
    const std::size_t nextOpen = comment.find(COMMAND_OPEN, start + COMMAND_OPEN.size());
    // When there is no further opening, nextOpen is npos, the largest value, and the test fails as
    // wanted. In "[%cal Ge2 [%csl Rd5]" the first opening is at 0, the next at 10 and the "]" at
    // 19, so the search restarts at 10 and returns the circles' command.
    if (nextOpen < close) {
      from = nextOpen;
      continue;
    }
    const std::size_t nameStart = start + COMMAND_OPEN.size();
    // The name runs to the first blank or the "]" and must match whole, in lower case: "[%call
    // Ge2e4]" is Other. "[%cal]" is an arrows command with an empty body.
    std::size_t nameEnd = nameStart;
    while (nameEnd < close && !isBlank(comment[nameEnd])) ++nameEnd;
    const std::string_view name = comment.substr(nameStart, nameEnd - nameStart);
    const CommandKind kind = name == ARROWS_COMMAND    ? CommandKind::Arrows
                             : name == CIRCLES_COMMAND ? CommandKind::Circles
                                                       : CommandKind::Other;
    return Command{start, close + 1, kind, comment.substr(nameEnd, close - nameEnd)};
  }
}

// Calls take(entry) for each non-empty entry of a command's body.
template <class Take> void forEachEntry(std::string_view body, Take take) {
  std::size_t pos = 0;
  while ((pos = body.find_first_not_of(ENTRY_SEPARATORS, pos)) != std::string_view::npos) {
    // The last entry has no separator after it; min turns that npos into the body's end. " Ge2e4,
    // Rd1d8" yields "Ge2e4" and then "Rd1d8", and the next search from the end finds nothing.
    const std::size_t end = std::min(body.find_first_of(ENTRY_SEPARATORS, pos), body.size());
    take(body.substr(pos, end - pos));
    pos = end;
  }
}

void readArrows(std::string_view body, DrawnMarks& marks) {
  forEachEntry(body, [&marks](std::string_view entry) {
    // The length is tested first because the indexing and both substr calls below rely on it.
    if (entry.size() != ARROW_ENTRY_LENGTH) return;
    const std::optional<MarkColor> color = colorFromLetter(entry[0]);
    // This view still holds both squares, as in "e2e4", so the result depends on SquareFromText
    // going by the first two characters.
    const int from = SquareFromText(entry.substr(1));
    const int to = SquareFromText(entry.substr(1 + SQUARE_TEXT_LENGTH));
    // All parts are checked before anything is placed, so a bad entry leaves the marks as they
    // were.
    if (!color || from == NO_SQUARE || to == NO_SQUARE || from == to) return;
    placeArrow(marks, {from, to, *color});
  });
}

void readCircles(std::string_view body, DrawnMarks& marks) {
  forEachEntry(body, [&marks](std::string_view entry) {
    if (entry.size() != CIRCLE_ENTRY_LENGTH) return;
    const std::optional<MarkColor> color = colorFromLetter(entry[0]);
    const int square = SquareFromText(entry.substr(1));
    if (!color || square == NO_SQUARE) return;
    placeCircle(marks, {square, *color});
  });
}

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

// The comment without its %cal and %csl commands. Where one stood, the blanks
// on either side become the blanks before it; at either end they go.
std::string withoutMarkCommands(std::string_view comment) {
  // `pos` is where uncopied text begins and `rest` holds what is kept so far. For "a [%cal Ge2e4]
  // b", `rest` becomes "a ", `pos` moves to 14 behind the command and then to 15 past the blank,
  // and the tail makes "a b".
  std::string rest;
  std::size_t pos = 0;
  for (auto command = nextCommand(comment, 0); command; command = nextCommand(comment, command->end)) {
    // `pos` stays put, so this command is copied along with the text around it by the next append.
    if (command->kind == CommandKind::Other) continue;
    rest.append(comment.substr(pos, command->start - pos));
    pos = command->end;
    // A later mark command still counts as text after this one. In "a [%csl Rd5] [%cal Ge2e4]" the
    // blank behind "a" therefore survives the first removal and is trimmed at the second, leaving
    // "a".
    const bool textBefore = hasText(rest), textAfter = hasText(comment.substr(pos));
    if (textBefore && textAfter) {
      // Blanks after the command are dropped if there are some before it. With none before, they
      // stay, so that "a[%csl Rd5] b" does not become "ab".
      if (!rest.empty() && isBlank(rest.back())) pos = skipBlanks(comment, pos);
      continue;
    }
    if (textBefore)
      rest.erase(rest.find_last_not_of(BLANKS) + 1);
    else
      rest.clear();
    pos = skipBlanks(comment, pos);
  }
  // A comment without mark commands reaches this line with `pos` at 0 and is copied unchanged,
  // outer blanks included.
  rest.append(comment.substr(pos));
  return rest;
}

} // namespace

char MarkColorLetter(MarkColor color) { return colorText(color).letter; }

std::string_view MarkColorName(MarkColor color) { return colorText(color).name; }

DrawnMarks ReadDrawnMarks(std::string_view comment) {
  DrawnMarks marks;
  // Marks gather over all commands in text order, so "[%csl Rd5][%csl Gd5]" gives one circle on
  // d5, in green.
  for (auto command = nextCommand(comment, 0); command; command = nextCommand(comment, command->end)) {
    if (command->kind == CommandKind::Arrows) readArrows(command->body, marks);
    if (command->kind == CommandKind::Circles) readCircles(command->body, marks);
  }
  return marks;
}

std::string CommentWithMarks(std::string_view comment, const DrawnMarks& marks) {
  std::string commands;
  if (!marks.circles.empty()) {
    commands += "[%" + std::string(CIRCLES_COMMAND) + ' ';
    for (std::size_t i = 0; i < marks.circles.size(); ++i) {
      if (i > 0) commands += ',';
      // The letter is a char; it joins as text because squareText returns a std::string.
      commands += MarkColorLetter(marks.circles[i].color) + squareText(marks.circles[i].square);
    }
    commands += COMMAND_CLOSE;
  }
  if (!marks.arrows.empty()) {
    commands += "[%" + std::string(ARROWS_COMMAND) + ' ';
    for (std::size_t i = 0; i < marks.arrows.size(); ++i) {
      const DrawnArrow& arrow = marks.arrows[i];
      if (i > 0) commands += ',';
      commands += MarkColorLetter(arrow.color) + squareText(arrow.from) + squareText(arrow.to);
    }
    commands += COMMAND_CLOSE;
  }

  // The old commands go even when there are no new marks, which is how clearing the last mark
  // removes its command from the comment.
  std::string rest = withoutMarkCommands(comment);
  if (commands.empty()) return rest;
  if (!hasText(rest)) return commands;
  // Leading blanks are cut so that exactly one stands after the commands: "  good" with a red d5
  // becomes "[%csl Rd5] good".
  return commands + ' ' + rest.substr(skipBlanks(rest, 0));
}

void ToggleArrow(DrawnMarks& marks, DrawnArrow arrow) {
  if (!onBoard(arrow.from) || !onBoard(arrow.to) || arrow.from == arrow.to) return;
  // A match on squares and colour is erased, which keeps the order of the others. If just the
  // squares match, placeArrow finds the arrow again and recolours it.
  if (auto same = findArrow(marks, arrow); same != marks.arrows.end() && same->color == arrow.color)
    marks.arrows.erase(same);
  else
    placeArrow(marks, arrow);
}

void ToggleCircle(DrawnMarks& marks, DrawnCircle circle) {
  if (!onBoard(circle.square)) return;
  if (auto same = findCircle(marks, circle); same != marks.circles.end() && same->color == circle.color)
    marks.circles.erase(same);
  else
    placeCircle(marks, circle);
}

// Arrows come first here, whereas CommentWithMarks writes circles first.
std::string DescribeDrawnMarks(const DrawnMarks& marks) {
  std::string text;
  if (!marks.arrows.empty()) {
    text += "Arrows: ";
    for (std::size_t i = 0; i < marks.arrows.size(); ++i) {
      const DrawnArrow& arrow = marks.arrows[i];
      if (i > 0) text += ", ";
      text +=
          squareText(arrow.from) + '-' + squareText(arrow.to) + " (" + std::string(MarkColorName(arrow.color)) + ')';
    }
    text += '.';
  }
  if (!marks.circles.empty()) {
    // The blank parts the two sentences and is left out when there are no arrows.
    if (!text.empty()) text += ' ';
    text += "Circles: ";
    for (std::size_t i = 0; i < marks.circles.size(); ++i) {
      const DrawnCircle& circle = marks.circles[i];
      if (i > 0) text += ", ";
      text += squareText(circle.square) + " (" + std::string(MarkColorName(circle.color)) + ')';
    }
    text += '.';
  }
  return text;
}

} // namespace tarn
