// libFuzzer target: arbitrary text as the lines a GUI sends to the engine
// protocol session.
//
// Each line goes to a fresh session with instant searches (one ply, a handful
// of nodes, a one-megabyte table, shallow perft, no book), up to a "quit";
// then the input ends. Besides crashes and sanitizer reports it traps on
// broken promises, checked on everything the session wrote once finish()
// returned:
// - every "go" is answered by exactly one outcome: a "bestmove" line, a
//   refusal ending in "; no search", the perft depth refusal, or a perft
//   count ending in "Nodes searched: N" (after a "quit", queued commands are
//   dropped and a running search answers nothing: at most one each);
// - never more "bestmove" lines than "go" lines, and each names "0000" or a
//   move in coordinate form (from, to, promotion piece), as does its ponder move;
// - every "isready" gets one "readyok", every "uci" one "uciok" (unless quit);
// - no output line is empty, except the one a perft count puts before its total.

#include "board/Tables.h"
#include "cli/UciSession.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tarn;
using tarn::cli::UciSession;
using tarn::cli::UciSessionLimits;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The first word of a line, split as the session splits it.
std::string commandOf(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  return command;
}

// "e2e4", "a7a8q": a move in the protocol's coordinate form.
bool isCoordinateMove(std::string_view text) {
  const auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  const auto rank = [](char c) { return c >= '1' && c <= '8'; };
  if (text.size() != 4 && text.size() != 5) return false;
  if (!file(text[0]) || !rank(text[1]) || !file(text[2]) || !rank(text[3])) return false;
  return text.size() == 4 || std::string_view("qrbn").find(text[4]) != std::string_view::npos;
}

// "bestmove MOVE" or "bestmove MOVE ponder MOVE"; only the best move may be "0000".
bool isBestMoveLine(const std::string& line) {
  std::istringstream words(line);
  std::vector<std::string> list;
  for (std::string word; words >> word;) list.push_back(word);
  if (list.size() != 2 && list.size() != 4) return false;
  if (list[0] != "bestmove" ||
      line != list[0] + " " + list[1] + (list.size() == 4 ? " " + list[2] + " " + list[3] : ""))
    return false;
  if (list.size() == 2) return list[1] == "0000" || isCoordinateMove(list[1]);
  return isCoordinateMove(list[1]) && list[2] == "ponder" && isCoordinateMove(list[3]);
}

struct Counts {
  int go = 0, isready = 0, uci = 0;
};

struct Answers {
  int bestMoves = 0, refusals = 0, perftCounts = 0, readyoks = 0, uciok = 0;
};

constexpr std::string_view REFUSED_GO = "; no search";
constexpr std::string_view PERFT_TOTAL = "Nodes searched: ";
constexpr std::string_view REMARK = "info string ";

Answers readAnswers(const std::string& output, int maxPerftDepth) {
  const std::string perftTooDeep = "info string go perft takes a depth from 1 to " + std::to_string(maxPerftDepth);
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  require(output.empty() || output.back() == '\n');

  Answers answers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // A perft count sets its total apart with one blank line, written with it.
    if (line.empty()) require(i + 1 < lines.size() && startsWith(lines[i + 1], PERFT_TOTAL));
    if (startsWith(line, "bestmove")) {
      require(isBestMoveLine(line));
      ++answers.bestMoves;
    }
    if (startsWith(line, REMARK) && endsWith(line, REFUSED_GO)) ++answers.refusals;
    if (line == perftTooDeep) ++answers.refusals;
    if (startsWith(line, PERFT_TOTAL)) ++answers.perftCounts;
    if (line == "readyok") ++answers.readyoks;
    if (line == "uciok") ++answers.uciok;
  }
  return answers;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BuildSquareTables();
  BuildAttackTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const UciSessionLimits limits = UciSessionLimits::InstantSearches();

  std::ostringstream out;
  Counts sent;
  bool quit = false;
  {
    UciSession session(out, limits);
    std::istringstream in(text);
    for (std::string line; !quit && std::getline(in, line);) {
      const std::string command = commandOf(line);
      if (!session.handleLine(line)) {
        quit = true;
        break;
      }
      sent.go += command == "go";
      sent.isready += command == "isready";
      sent.uci += command == "uci";
    }
    session.finish();
  }

  const Answers answers = readAnswers(out.str(), limits.maxPerftDepth);
  const int goAnswers = answers.bestMoves + answers.refusals + answers.perftCounts;
  require(answers.bestMoves <= sent.go);
  require(answers.readyoks == sent.isready);
  if (quit) {
    require(goAnswers <= sent.go && answers.uciok <= sent.uci);
  } else {
    require(goAnswers == sent.go && answers.uciok == sent.uci);
  }
  return 0;
}
