#include "game/PgnWriter.h"

#include "board/Fen.h"
#include "board/MakeMove.h"

#include <cstdio>
#include <ctime>
#include <ostream>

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
  const std::string fen = WriteFen(start, true);
  return fen == WriteFen(Position(), true) ? std::string() : fen;
}

std::string PgnText(const GameLog& log, const std::string& white, const std::string& black, const std::string& ecoCode,
                    const PgnDate& date, const std::string& setUpFen) {
  const std::string lastResult = log.LastResult();
  const std::string result = lastResult.empty() ? "*" : lastResult;
  std::string text = tagLine("Event", "?") + tagLine("Site", "?") + tagLine("Date", formatDate(date)) +
                     tagLine("Round", "?") + tagLine("White", white) + tagLine("Black", black) +
                     tagLine("Result", result) + tagLine("ECO", ecoCode);
  if (!setUpFen.empty()) text += tagLine("SetUp", "1") + tagLine("FEN", setUpFen);
  text += '\n';

  // Every record, taken-back ones included; a number before each even index.
  std::string line;
  for (int i = 0; i < log.count(); ++i) {
    const std::string number = i % 2 == 0 ? std::to_string(i / 2 + 1) + ". " : std::string();
    const std::string& move = log.record(i).text;
    if (!line.empty() && line.size() + 1 + number.size() + move.size() >= LINE_LIMIT) {
      text += line + '\n';
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += number + move;
  }
  if (line.size() + 1 + result.size() >= LINE_LIMIT) {
    text += line + '\n';
    line.clear();
  }
  text += line + ' ' + result + '\n';
  return text;
}

bool WritePgn(std::ostream& out, const GameLog& log, const std::string& white, const std::string& black,
              const std::string& ecoCode, const std::string& setUpFen) {
  out << PgnText(log, white, black, ecoCode, Today(), setUpFen) << std::flush;
  return bool(out);
}

} // namespace tarn
