#pragma once

// The statistics record of a search: how it ended, its score, its best line
// and its counters. The search worker writes it; other threads read it only
// after the search has ended, or through the copies sent to a SearchDisplay.

#include "board/Move.h"

#include <cstdint>
#include <iosfwd>

namespace tarn {

// Moves in a best line, and room for the NO_MOVE that ends a full one.
constexpr int BEST_LINE_MOVES = 40;
constexpr int BEST_LINE_TEXT_SIZE = 256;

// SearchStats::result values. Every kind but NORMAL ends the game.
enum SearchResult : int {
  RESULT_NORMAL = 0,
  RESULT_MATED = 3,     // the side to move is checkmated
  RESULT_STALEMATE = 4, // the side to move has no move
  RESULT_DRAWN = 5,     // threefold repetition or insufficient material at the root
  RESULT_RESIGNS = 6,   // the engine gives up
};

// SearchStats::bound values.
enum ScoreBound : int {
  SCORE_EXACT = 0,
  SCORE_LOWER_BOUND = 1, // the score failed high: the true one is at least this
  SCORE_UPPER_BOUND = 2, // the score failed low: the true one is at most this
};

struct SearchStats {
  int result = RESULT_NORMAL;
  int value = 0; // root score of the latest report, 1/64 pawn
  int score = 0; // displayed score: value, except that a fail low after the first iteration keeps the old one
  Move best_line[BEST_LINE_MOVES + 1];
  char best_line_text[BEST_LINE_TEXT_SIZE]; // each move in notation followed by " "; always terminated
  std::uint32_t elapsed = 0;                // centiseconds
  int depth = 0;                            // iteration + 1
  std::uint64_t moves_generated = 0;        // 0: no search was made
  std::uint64_t num_nodes = 0;
  std::uint64_t q_nodes = 0;
  int sel_depth = 0;       // the deepest ply reached, quiescence included
  int multipv = 1;         // the root line this report is about, 1 for the best
  int bound = SCORE_EXACT; // whether `value` is exact or only a bound (an aspiration fail)
  int hash_full = 0;       // per mille of the transposition table in use
  int hash_current = 0;    // per mille of the table holding entries this search wrote

  SearchStats() { resetStats(); }
  // Empties the record; `score` keeps its value.
  void resetStats();
  // Appends the text and a blank to best_line_text when both fit; false when not.
  bool appendMoveText(const char* text);
};

// The counters the statistics block prints.
struct SearchCounters {
  std::uint32_t elapsed = 0;
  std::uint64_t num_nodes = 0, nodes = 0, q_nodes = 0;
  std::uint64_t tt_probes = 0, tt_hits = 0, tt_inserted = 0, tt_replaced = 0, tt_failed = 0;
};

// The four console lines of the statistics block (the speed line only when
// time has passed), then a flush.
void PrintStatisticsBlock(std::ostream& out, const SearchCounters& counters);

// Receives the progress of a search: plain copies, never pointers into the
// search. Called from the search worker and from the timer's thread, so an
// implementation must be safe to call from any thread.
class SearchDisplay {
public:
  virtual ~SearchDisplay() = default;
  // A new best line (depth, num_nodes, value and best_line_text are set).
  virtual void showProgress(const SearchStats& stats) = 0;
  // The running node count, once a second.
  virtual void showNodes(std::uint64_t nodes) = 0;
  // The aspiration window of each root search (for analysis displays; ignored by default).
  virtual void showWindow(int /*depth*/, int /*alpha*/, int /*beta*/) {}
  // The root move the search has started on, numbered from 1 in search
  // order, at `depth` (for analysis displays; ignored by default).
  virtual void showCurrentMove(const Move& /*move*/, int /*number*/, int /*depth*/) {}
};

} // namespace tarn
