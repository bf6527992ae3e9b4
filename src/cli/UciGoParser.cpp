#include "cli/UciGoParser.h"

#include "board/MoveOrdering.h"
#include "board/Perft.h"
#include "cli/Command.h"

#include <sstream>

namespace tarn::cli {

namespace {

// Wide enough for any real clock, narrow enough that sums cannot overflow.
constexpr long long MAX_MILLISECONDS = 100000000000LL;
constexpr long long MAX_NODES = 1000000000000000LL;
// A mate further away than this is beyond any search the engine can make.
constexpr long long MAX_MATE_MOVES = MAX_PLY;

struct NumberWord {
  const char* name;
  long long GoParameters::*field;
  long long low, high;
};

// Clock times may be negative: some GUIs send what is left after a flag fall.
constexpr NumberWord NUMBER_WORDS[] = {
    {"wtime", &GoParameters::wtime, -MAX_MILLISECONDS, MAX_MILLISECONDS},
    {"btime", &GoParameters::btime, -MAX_MILLISECONDS, MAX_MILLISECONDS},
    {"winc", &GoParameters::winc, 0, MAX_MILLISECONDS},
    {"binc", &GoParameters::binc, 0, MAX_MILLISECONDS},
    {"movestogo", &GoParameters::movestogo, 1, MAX_MILLISECONDS},
    {"movetime", &GoParameters::movetime, 1, MAX_MILLISECONDS},
    {"depth", &GoParameters::depth, 1, MAX_PLY},
    {"nodes", &GoParameters::nodes, 1, MAX_NODES},
    {"mate", &GoParameters::mate, 1, MAX_MATE_MOVES},
    {"perft", &GoParameters::perft, 1, PERFT_MAX_DEPTH},
};

const NumberWord* findNumberWord(const std::string& word) {
  for (const NumberWord& entry : NUMBER_WORDS)
    if (word == entry.name) return &entry;
  return nullptr;
}

bool isKeyword(const std::string& word) {
  return findNumberWord(word) || word == "infinite" || word == "ponder" || word == "searchmoves";
}

} // namespace

bool ParseGoParameters(const std::string& text, GoParameters& parameters, std::string& error) {
  std::istringstream words(text);
  std::vector<std::string> list;
  for (std::string word; words >> word;) list.push_back(word);

  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& word = list[i];
    if (const NumberWord* entry = findNumberWord(word)) {
      long long value = 0;
      if (i + 1 >= list.size() || !ParseNumber(list[i + 1], entry->low, entry->high, value)) {
        error =
            "go " + word + " takes a number from " + std::to_string(entry->low) + " to " + std::to_string(entry->high);
        return false;
      }
      parameters.*(entry->field) = value;
      ++i;
    } else if (word == "infinite") {
      parameters.infinite = true;
    } else if (word == "ponder") {
      parameters.ponder = true;
    } else if (word == "searchmoves") {
      // The moves run to the next keyword or the end of the line.
      while (i + 1 < list.size() && !isKeyword(list[i + 1])) parameters.searchMoves.push_back(list[++i]);
      if (parameters.searchMoves.empty()) {
        error = "go searchmoves needs at least one move";
        return false;
      }
    } else {
      error = "unknown go parameter '" + word + "'";
      return false;
    }
  }
  return true;
}

} // namespace tarn::cli
