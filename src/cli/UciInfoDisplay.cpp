#include "cli/UciInfoDisplay.h"

#include "board/EngineMoveText.h"
#include "engine/Searcher.h"

#include <sstream>

namespace tarn::cli {

namespace {

constexpr std::int64_t MICROSECONDS_PER_SECOND = 1000000;
constexpr std::int64_t MICROSECONDS_PER_MS = 1000;
// The engine's scores are in 1/64 pawn.
constexpr int SCORE_UNITS_PER_PAWN = 64;
constexpr int CENTIPAWNS_PER_PAWN = 100;
// The root move being searched is shown once a search has run this long.
constexpr std::int64_t CURRENT_MOVE_AFTER_US = MICROSECONDS_PER_SECOND;

std::uint64_t nodesPerSecond(std::uint64_t nodes, std::int64_t elapsedMicroseconds) {
  return elapsedMicroseconds > 0 ? nodes * MICROSECONDS_PER_SECOND / std::uint64_t(elapsedMicroseconds) : 0;
}

// The parts of a line that say what the search found, without its counters.
std::string lineContent(const SearchStats& stats) {
  std::ostringstream text;
  text << "depth " << stats.depth;
  if (stats.sel_depth > 0) text << " seldepth " << stats.sel_depth;
  text << " multipv " << std::max(stats.multipv, 1) << " score " << ScoreText(stats.value);
  if (stats.bound == SCORE_LOWER_BOUND) text << " lowerbound";
  if (stats.bound == SCORE_UPPER_BOUND) text << " upperbound";
  return text.str();
}

std::string lineMoves(const SearchStats& stats) {
  std::string moves;
  for (int i = 0; i < BEST_LINE_MOVES && !stats.best_line[i].isNull(); ++i) {
    if (!moves.empty()) moves += ' ';
    moves += MoveToEngineText(stats.best_line[i]);
  }
  return moves;
}

} // namespace

// The same depth, score and bound with one line a part of the other: a new
// best move reported again at the end of its depth, or a re-search that
// ended where it began, shown with a shorter or longer tail.
bool UciInfoDisplay::sameFinding(const ShownLine& earlier, const ShownLine& latest) {
  if (earlier.depth != latest.depth || earlier.value != latest.value || earlier.bound != latest.bound) return false;
  const std::string& shorter = earlier.moves.size() < latest.moves.size() ? earlier.moves : latest.moves;
  const std::string& longer = earlier.moves.size() < latest.moves.size() ? latest.moves : earlier.moves;
  return longer.compare(0, shorter.size(), shorter) == 0;
}

std::string ScoreText(int value) {
  if (value > MATE_BOUND) return "mate " + std::to_string((MATE - value + 1) / 2);
  if (value < -MATE_BOUND) return "mate -" + std::to_string((MATE + value) / 2);
  return "cp " + std::to_string(value * CENTIPAWNS_PER_PAWN / SCORE_UNITS_PER_PAWN);
}

std::string ProgressLine(const SearchStats& stats, std::int64_t elapsedMicroseconds) {
  std::ostringstream line;
  // No table bases: tbhits is always 0, but GUIs expect the field.
  line << "info " << lineContent(stats) << " nodes " << stats.num_nodes << " nps "
       << nodesPerSecond(stats.num_nodes, elapsedMicroseconds) << " hashfull " << stats.hash_current
       << " tbhits 0 time " << elapsedMicroseconds / MICROSECONDS_PER_MS;
  const std::string moves = lineMoves(stats);
  if (!moves.empty()) line << " pv " << moves;
  return line.str();
}

void UciInfoDisplay::startSearch() {
  std::lock_guard guard(mutex_);
  start_ = std::chrono::steady_clock::now();
  shown_.clear();
  held_.clear();
  firstLine_[0] = firstLine_[1] = NO_MOVE;
}

std::int64_t UciInfoDisplay::elapsedMicroseconds() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

Move UciInfoDisplay::expectedReply(const Move& best) const {
  std::lock_guard guard(mutex_);
  return SameMove(firstLine_[0], best) ? firstLine_[1] : NO_MOVE;
}

void UciInfoDisplay::showResult(const SearchStats& result) {
  {
    std::lock_guard guard(mutex_);
    if (!shown_.empty()) {
      const ShownLine& last = shown_[0];
      if (last.depth == result.depth && last.value == result.value && last.bound == result.bound &&
          SameMove(firstLine_[0], result.best_line[0]))
        return;
    }
  }
  showProgress(result);
}

void UciInfoDisplay::finishSearch() {
  std::lock_guard guard(mutex_);
  writeHeldLine();
}

void UciInfoDisplay::writeHeldLine() {
  if (held_.empty()) return;
  output_.line(held_);
  held_.clear();
}

// Lines are written under the lock, so that a held line and the one after it
// keep their order whichever thread writes them.
void UciInfoDisplay::showProgress(const SearchStats& stats) {
  std::lock_guard guard(mutex_);
  const std::size_t index = std::size_t(std::max(stats.multipv, 1) - 1);
  if (shown_.size() <= index) shown_.resize(index + 1);
  ShownLine latest{stats.depth, stats.value, stats.bound, stats.num_nodes, lineMoves(stats) + ' '};
  const ShownLine& earlier = shown_[index];
  const bool same = sameFinding(earlier, latest);
  // Already written, and nothing searched or read since.
  if (same && (held_.empty() || heldIndex_ != index) && earlier.nodes == latest.nodes &&
      latest.moves.size() <= earlier.moves.size())
    return;
  // The held line is replaced by its own later report, which has the counts
  // and the line its depth ended with; anything else is news and lets it go.
  if (!(same && heldIndex_ == index)) writeHeldLine();
  shown_[index] = std::move(latest);
  if (index == 0) {
    firstLine_[0] = stats.best_line[0];
    firstLine_[1] = stats.best_line[0].isNull() ? NO_MOVE : stats.best_line[1];
  }
  held_ = ProgressLine(stats, elapsedMicroseconds());
  heldIndex_ = index;
}

void UciInfoDisplay::showNodes(std::uint64_t nodes) {
  std::lock_guard guard(mutex_);
  writeHeldLine();
  const std::int64_t elapsed = elapsedMicroseconds();
  output_.line("info nodes " + std::to_string(nodes) + " nps " + std::to_string(nodesPerSecond(nodes, elapsed)) +
               " time " + std::to_string(elapsed / MICROSECONDS_PER_MS));
}

void UciInfoDisplay::showCurrentMove(const Move& move, int number, int depth) {
  std::lock_guard guard(mutex_);
  if (elapsedMicroseconds() < CURRENT_MOVE_AFTER_US) return;
  writeHeldLine();
  output_.line("info depth " + std::to_string(depth) + " currmove " + MoveToEngineText(move) + " currmovenumber " +
               std::to_string(number));
}

} // namespace tarn::cli
