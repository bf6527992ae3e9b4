/*
 * Turns engine scores into %eval commands and back. EvalCommand takes a score from the side to
 * move and writes it from White's side; ReadCommentEval leaves it on White's side, so a caller
 * wanting the mover's view must turn the sign. CommentWithEval inserts finished command text
 * unchecked. Nothing is kept between calls.
 */
#include "game/EvalComment.h"

#include "board/Types.h"
#include "engine/Searcher.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarn {

namespace {

constexpr std::string_view EVAL_OPEN = "[%eval ";
constexpr char COMMAND_CLOSE = ']';
constexpr double SCORE_UNITS_PER_PAWN = 64;
// Scores beyond this many pawns are no evaluation: the command is malformed.
constexpr double LARGEST_PAWNS = 300;
// Keeps a mate read from text beyond MATE_BOUND: at this limit the plies are at most MATE -
// MATE_BOUND - 3, so EvalCommand writes the score as a mate again.
constexpr int LONGEST_MATE = (MATE - MATE_BOUND) / 2 - 1;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The comment without its %eval commands, blanks around them tidied.
std::string withoutEval(std::string_view comment) {
  std::string rest;
  std::size_t at = 0;
  while (at < comment.size()) {
    const std::size_t open = comment.find(EVAL_OPEN, at);
    const std::size_t close = open == std::string_view::npos ? open : comment.find(COMMAND_CLOSE, open);
    // An opening without its closing bracket is no command: the tail stays as text.
    if (close == std::string_view::npos) {
      rest += comment.substr(at);
      break;
    }
    rest += comment.substr(at, open - at);
    // Blanks after a command go with it, so "a [%eval 0.35] b" becomes "a b".
    at = close + 1;
    while (at < comment.size() && isBlank(comment[at])) ++at;
  }
  while (!rest.empty() && isBlank(rest.back())) rest.pop_back();
  std::size_t first = 0;
  while (first < rest.size() && isBlank(rest[first])) ++first;
  return rest.substr(first);
}

std::optional<int> readEval(std::string_view text) {
  // strtod would consume the whole of an empty text too, and it would pass as 0.
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') {
    int moves = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data() + 1, end, moves);
    if (error != std::errc() || rest != end || moves == 0 || std::abs(moves) > LONGEST_MATE) return std::nullopt;
    const int plies = 2 * std::abs(moves) - 1;
    return moves > 0 ? MATE - plies : -(MATE - plies);
  }
  // strtod needs a terminating zero, which a view does not promise.
  const std::string number(text);
  char* end = nullptr;
  const double pawns = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size() || !std::isfinite(pawns) || std::fabs(pawns) > LARGEST_PAWNS)
    return std::nullopt;
  // 0.35 gives 22.4, so 22, which EvalCommand writes as 0.34; that reads as 21.76 and rounds to 22
  // again.
  return int(std::lround(pawns * SCORE_UNITS_PER_PAWN));
}

} // namespace

std::string EvalCommand(int value, int sideToMove) {
  const int white = sideToMove == WHITE ? value : -value;
  char text[32];
  if (std::abs(white) > MATE_BOUND) {
    // Plies to mate, rounded up to whole moves of the mating side.
    const int plies = MATE - std::abs(white);
    // 5 and 6 plies both give 3 moves; readEval takes 3 back as 5 plies.
    const int moves = (plies + 1) / 2;
    std::snprintf(text, sizeof text, "#%d", white > 0 ? moves : -moves);
  } else {
    std::snprintf(text, sizeof text, "%.2f", double(white) / SCORE_UNITS_PER_PAWN);
  }
  return std::string(EVAL_OPEN) + text + COMMAND_CLOSE;
}

std::optional<int> ReadCommentEval(std::string_view comment) {
  for (std::size_t open = comment.find(EVAL_OPEN); open != std::string_view::npos;
       open = comment.find(EVAL_OPEN, open + 1)) {
    const std::size_t start = open + EVAL_OPEN.size();
    const std::size_t close = comment.find(COMMAND_CLOSE, start);
    // No later opening can be closed either.
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view text = comment.substr(start, close - start);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    // A command may carry more after a comma (a depth): the score comes first.
    text = text.substr(0, text.find(','));
    if (const std::optional<int> value = readEval(text)) return value;
  }
  return std::nullopt;
}

std::string CommentWithEval(std::string_view comment, std::string_view command) {
  // Closed commands go even when readEval would refuse their score.
  const std::string rest = withoutEval(comment);
  if (command.empty()) return rest;
  if (rest.empty()) return std::string(command);
  return std::string(command) + ' ' + rest;
}

} // namespace tarn
