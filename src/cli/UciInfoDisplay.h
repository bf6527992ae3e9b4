#pragma once

// The "info" lines a GUI shows while the engine searches: one line per new
// best line (depth, selective depth, line number, score and bound, nodes,
// speed, the table's share filled by this search, time and the line itself),
// the node count once a second, and the root move being searched once a
// search has run a second. Entries of earlier searches are not counted as
// filled: the search overwrites them first.
//
// A search reports a new best move at once and again, with more nodes, at
// the end of its depth. So that such a line comes once, with the counts its
// depth ended with, the latest line is held until the next report, the
// once-a-second node count, a current move or the end of the search.

#include "board/Move.h"
#include "cli/UciOutput.h"
#include "engine/SearchStats.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tarn::cli {

// "cp N" in centipawns, or "mate N" in moves (negative when the engine is mated).
std::string ScoreText(int value);
// The info line of a report made `elapsedMicroseconds` after the search began.
// The time is in whole milliseconds; the speed is counted from the
// microseconds, so neither is 0 once a millisecond has passed.
std::string ProgressLine(const SearchStats& stats, std::int64_t elapsedMicroseconds);

class UciInfoDisplay final : public SearchDisplay {
public:
  explicit UciInfoDisplay(UciOutput& output) : output_(output) {}

  // Between searches: the clock of the lines starts now and the lines shown
  // so far are forgotten.
  void startSearch();
  // The search has ended with the record `result`: it is shown unless the
  // last line of the best move already gave its depth, score, bound and
  // first move (a search stopped in the middle of a depth falls back on an
  // earlier result than the line shown last). Call before finishSearch.
  void showResult(const SearchStats& result);
  // The search has ended: the line still held is written (before the move).
  void finishSearch();
  // The reply the engine expects to `best`, from the latest first line
  // shown; NO_MOVE when that line starts with another move or has one move.
  Move expectedReply(const Move& best) const;

  void showProgress(const SearchStats& stats) override;
  void showNodes(std::uint64_t nodes) override;
  void showCurrentMove(const Move& move, int number, int depth) override;

private:
  struct ShownLine {
    int depth = 0;
    int value = 0;
    int bound = SCORE_EXACT;
    std::uint64_t nodes = 0;
    std::string moves; // engine-form moves, each followed by a blank
  };
  static bool sameFinding(const ShownLine& earlier, const ShownLine& latest);
  std::int64_t elapsedMicroseconds() const;
  void writeHeldLine(); // the caller holds mutex_

  UciOutput& output_;
  mutable std::mutex mutex_; // guards the members below
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // Per line number, the last line shown or held: a report that repeats it is not shown.
  std::vector<ShownLine> shown_;
  std::string held_; // the latest line, not yet written; empty: none
  std::size_t heldIndex_ = 0;
  Move firstLine_[2] = {NO_MOVE, NO_MOVE};
};

} // namespace tarn::cli
