/*
 * Resets and extends the record a search reports from, and prints its counters; appendMoveText
 * finds its place by the terminator that resetStats writes.
 */
#include "engine/SearchStats.h"

#include <cstring>
#include <ostream>

namespace tarn {

void SearchStats::resetStats() {
  result = RESULT_NORMAL;
  value = 0;
  elapsed = 0;
  best_line_text[0] = '\0';
  for (Move& move : best_line) move = NO_MOVE;
  depth = 0;
  moves_generated = 0;
  num_nodes = 0;
  q_nodes = 0;
  sel_depth = 0;
  multipv = 1;
  bound = SCORE_EXACT;
  hash_full = 0;
  hash_current = 0;
}

bool SearchStats::appendMoveText(const char* text) {
  const std::size_t used = std::strlen(best_line_text);
  const std::size_t length = std::strlen(text);
  // The 1 is the blank, and >= keeps a byte for the terminator: after 250 characters a text of 4
  // fits, one of 5 is refused whole.
  if (used + length + 1 >= BEST_LINE_TEXT_SIZE) return false;
  std::memcpy(best_line_text + used, text, length);
  best_line_text[used + length] = ' ';
  best_line_text[used + length + 1] = '\0';
  return true;
}

void PrintStatisticsBlock(std::ostream& out, const SearchCounters& c) {
  // Centiseconds, hence the 100: 5000 nodes in 50 give 10000 per second.
  if (c.elapsed > 0) out << double(c.num_nodes) * 100.0 / c.elapsed << " nodes/second.\n";
  // Unsigned, so nodes must include the quiescence nodes or the difference wraps.
  out << c.nodes - c.q_nodes << " regular nodes, " << c.q_nodes << " quiescence nodes.\n";
  // Truncated: 2 hits in 3 probes print 66.
  const long long percent = c.tt_probes ? (long long)(double(c.tt_hits) * 100.0 / double(c.tt_probes)) : 0;
  out << c.tt_probes << " searches of hash table, " << c.tt_hits << " successful (" << percent << " percent).\n";
  out << c.tt_inserted << " hash entries inserted, " << c.tt_replaced << " entries replaced, " << c.tt_failed
      << " inserts failed.\n";
  out.flush();
}

} // namespace tarn
