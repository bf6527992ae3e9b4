#include "game/PgnWriter.h"

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "game/FenCounters.h"

#include <cstdio>
#include <ctime>
#include <ostream>
#include <vector>

namespace tarn {

namespace {

// A movetext line never reaches this length.
constexpr std::size_t LINE_LIMIT = 70;

// A tag line. A double quote or backslash in the value is escaped with a
// backslash, and a control character becomes a blank, so that no value can
// end its tag early or start a line of its own.
std::string tagLine(const char* name, const std::string& value) {
  std::string line = "[";
  line += name;
  line += " \"";
  for (const char c : value) {
    if (c == '"' || c == '\\') line += '\\';
    line += static_cast<unsigned char>(c) < ' ' || c == '\x7F' ? ' ' : c;
  }
  line += "\"]\n";
  return line;
}

std::string formatDate(const PgnDate& date) {
  char text[48];
  std::snprintf(text, sizeof text, "%4d.%02d.%02d", date.year, date.month, date.day);
  return text;
}

} // namespace

PgnDate Today() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (!local) return {};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

std::string SetUpFen(const Position& current, const GameLog& log) {
  Position start = current;
  for (int i = log.index() - 1; i >= 0; --i) UnmakeMove(start, log.record(i).move, log.record(i).undo);
  if (WriteFen(start, false) == WriteFen(Position(), false) && log.startCounters() == FenCounters()) return {};
  return FenWithCounters(start, log.startCounters());
}

std::string GameResult(const GameLog& log) { return log.mainLineEnd()->record.result; }

namespace {

// The movetext in lines shorter than LINE_LIMIT: items joined by one blank,
// a line written whenever the next item would reach the limit.
class MovetextLines {
public:
  explicit MovetextLines(std::string& out) : out_(out) {}

  void item(std::string text) {
    text = opening_ + text;
    opening_.clear();
    if (!line_.empty() && line_.size() + 1 + text.size() >= LINE_LIMIT) newLine();
    if (!line_.empty()) line_ += ' ';
    line_ += text;
  }
  // "(" goes with the item after it, ")" with the one before.
  void open() { opening_ += '('; }
  void close() { line_ += ')'; }
  void comment(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      if (end > at) words.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    if (words.empty()) return;
    for (std::string& word : words)
      for (char& c : word)
        if (c == '}') c = ')'; // a brace would end the comment early
    words.front().insert(0, "{");
    words.back() += '}';
    for (std::string& word : words) item(std::move(word));
  }
  // The termination marker: on a new line when it would reach the limit, always after a blank.
  void finish(const std::string& result) {
    if (line_.size() + 1 + result.size() >= LINE_LIMIT) newLine();
    out_ += line_ + ' ' + result + '\n';
  }

private:
  void newLine() {
    out_ += line_ + '\n';
    line_.clear();
  }

  std::string& out_;
  std::string line_;
  std::string opening_;
};

class TreeWriter {
public:
  TreeWriter(const GameLog& log, MovetextLines& lines) : log_(log), lines_(lines) {}

  // The continuations of `from`: its first one with the others as variations
  // after it, and so on to the end of the line.
  void writeLine(const GameNode& from, bool numberFirst) {
    bool number = numberFirst;
    for (const GameNode* at = &from; const GameNode* next = at->next(); at = next) {
      number = writeMove(*next, number);
      for (std::size_t i = 1; i < at->children.size(); ++i) {
        lines_.open();
        writeLine(*at->children[i], writeMove(*at->children[i], true));
        lines_.close();
        number = true;
      }
    }
  }

private:
  // Writes the move with its comments and glyphs; returns whether the move
  // after it needs its number (Black's move after a comment or a variation).
  bool writeMove(const GameNode& node, bool number) {
    lines_.comment(node.commentBefore);
    const int ply = node.ply();
    std::string text;
    if (log_.whiteMoveAt(ply))
      text = std::to_string(log_.moveNumberOf(ply)) + ". ";
    else if (number || !node.commentBefore.empty())
      text = std::to_string(log_.moveNumberOf(ply)) + "... ";
    text += node.record.text;
    const int mark = node.moveMark();
    text += MoveMarkText(mark);
    lines_.item(std::move(text));
    for (const int nag : node.nags)
      if (nag != mark) lines_.item("$" + std::to_string(nag));
    lines_.comment(node.comment);
    return !node.comment.empty();
  }

  const GameLog& log_;
  MovetextLines& lines_;
};

} // namespace

std::string PgnText(const GameLog& log, const std::string& white, const std::string& black, const std::string& ecoCode,
                    const PgnDate& date, const std::string& setUpFen) {
  const std::string lastResult = GameResult(log);
  const std::string result = lastResult.empty() ? "*" : lastResult;
  std::string text;
  if (log.loaded() && !log.tags().empty()) {
    // A game read from a file keeps its own tags; only its result follows the game.
    for (const PgnTag& tag : log.tags()) text += tagLine(tag.name.c_str(), tag.name == "Result" ? result : tag.value);
  } else {
    // The players who started the game, when they were noted.
    const std::string startedWhite = TagValue(log.tags(), "White");
    const std::string startedBlack = TagValue(log.tags(), "Black");
    text = tagLine("Event", "?") + tagLine("Site", "?") + tagLine("Date", formatDate(date)) + tagLine("Round", "?") +
           tagLine("White", startedWhite.empty() ? white : startedWhite) +
           tagLine("Black", startedBlack.empty() ? black : startedBlack) + tagLine("Result", result) +
           tagLine("ECO", ecoCode);
    if (!setUpFen.empty()) text += tagLine("SetUp", "1") + tagLine("FEN", setUpFen);
  }
  text += '\n';

  MovetextLines lines(text);
  lines.comment(log.root().comment);
  TreeWriter(log, lines).writeLine(log.root(), true);
  lines.finish(result);
  return text;
}

bool WritePgn(std::ostream& out, const GameLog& log, const std::string& white, const std::string& black,
              const std::string& ecoCode, const std::string& setUpFen) {
  out << PgnText(log, white, black, ecoCode, Today(), setUpFen) << std::flush;
  return bool(out);
}

} // namespace tarn
