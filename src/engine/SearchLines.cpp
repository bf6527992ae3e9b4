// The driver's root lines: a depth searched for several lines, the line a
// limited strength plays, and the line a search stopped in the middle of a
// depth reports (the latest one whose score is exact).

#include "engine/Searcher.h"

#include <algorithm>

namespace tarn {

// One depth with several lines: line k is the best root move once the moves
// of lines 1 to k - 1 are left out, searched around its score of the last
// depth. The lines are then sorted by score, reported, and the best becomes
// the principal variation. Returns 1 when the search is to end; the best line
// found so far is then the principal variation.
int Searcher::searchRootLines(int lines, bool drawnRoot) {
  int done = 0;
  int searched = 0;
  for (; searched < lines; ++searched) {
    const int k = searched;
    const bool known = k < lines_done_count;
    int centre;
    if (known)
      centre = lines_done[k].value;
    else if (k == 0)
      centre = root_score = evaluator.staticScore(root_position);
    else
      centre = lines_current[k - 1].value;
    pv_move = known ? lines_done[k].moves[0] : NO_MOVE;
    if (k > 0) {
      const int previous = lines_current[k - 1].root_position;
      if (previous >= 0) root_excluded[previous] = true;
      pv_table[0][0] = best_move_at_ply[0] = NO_MOVE;
      pv_length[0] = 0;
    }
    done = aspirationSearch(centre, drawnRoot, k == 0);
    if (done) {
      // A stop after line 1 leaves the depth's other lines unsearched.
      if (ended_by_stop && k > 0) depth_unfinished = true;
      break;
    }
    storeLine(lines_current[k]);
    if (k == 0 && lines_current[0].bound == SCORE_EXACT) trusted_line = lines_current[0];
  }
  for (int i = 0; i < root_count; ++i) root_excluded[i] = false;
  if (done) {
    if (searched > 0) restoreLine(lines_current[0]);
    return done;
  }

  // Best first; equal scores keep their search order.
  for (int i = 1; i < lines; ++i)
    for (int j = i; j > 0 && lines_current[j].value > lines_current[j - 1].value; --j)
      std::swap(lines_current[j], lines_current[j - 1]);
  std::swap(lines_done, lines_current);
  lines_done_count = lines;
  reportLines(std::min(lines, reported_lines));
  return 0;
}

// The line the last root search found: its principal variation, or the move
// that decided a bound.
void Searcher::storeLine(RootLine& line) {
  line.length = 0;
  if (!pv_table[0][0].isNull()) {
    line.length = std::min(pv_length[0], MAX_PLY);
    std::copy(pv_table[0], pv_table[0] + line.length, line.moves);
  } else if (!best_move_at_ply[0].isNull()) {
    line.moves[line.length++] = best_move_at_ply[0];
  }
  line.moves[line.length] = NO_MOVE;
  line.value = root_score;
  line.bound = stats->bound;
  line.depth = iteration + 1;
  line.root_position = -1;
  for (int i = 0; i < root_count && line.length > 0; ++i)
    if (SameMove(root_list[i], line.moves[0])) {
      line.root_position = i;
      break;
    }
}

// Makes a line the principal variation, and the statistics record's line and depth.
void Searcher::restoreLine(const RootLine& line) {
  std::copy(line.moves, line.moves + line.length, pv_table[0]);
  if (line.length < MAX_PLY) pv_table[0][line.length] = NO_MOVE;
  pv_length[0] = line.length;
  best_move_at_ply[0] = line.length > 0 ? line.moves[0] : NO_MOVE;
  root_score = line.value;
  stats->value = stats->score = line.value;
  stats->bound = line.bound;
  stats->depth = line.depth;
  stats->multipv = 1;
  rebuildBestLine();
}

// Reports the first `count` lines of the depth just completed, best first;
// only the best goes to the console. The best line stays in the record.
void Searcher::reportLines(int count) {
  restoreLine(lines_done[0]);
  reportProgress();
  for (int k = 1; k < count; ++k) {
    const RootLine& line = lines_done[k];
    stats->multipv = k + 1;
    stats->value = stats->score = line.value;
    stats->bound = line.bound;
    rebuildBestLine(line.moves, line.length);
    reportProgress(false);
  }
  if (count > 1) restoreLine(lines_done[0]);
}

// A limited strength plays one of the lines of the last completed depth
// within its margin of the best. The best line stays the principal variation
// when it is chosen, even if a later depth deepened it.
void Searcher::playStrengthChoice() {
  if (lines_done_count < 2 || stats->result != RESULT_NORMAL) return;
  int values[MAX_SEARCH_MOVES];
  for (int k = 0; k < lines_done_count; ++k) values[k] = lines_done[k].value;
  const int chosen = ChooseStrengthLine(values, lines_done_count, strength_margin, strength_random);
  if (chosen > 0) restoreLine(lines_done[chosen]);
}

// A root move searched to the end with the full window, its score inside it:
// an exact score of the running depth, and its line is the child's line.
void Searcher::trustRootMove(const Move& move, int score) {
  RootLine& line = trusted_line;
  line.moves[0] = move;
  const int childLength = std::min(pv_length[1], MAX_PLY - 1);
  std::copy(pv_table[1] + 1, pv_table[1] + 1 + childLength, line.moves + 1);
  line.length = childLength + 1;
  line.moves[line.length] = NO_MOVE;
  line.value = score;
  line.bound = SCORE_EXACT;
  line.depth = iteration + 1;
  line.root_position = -1;
}

// The trusted line becomes the result and is reported as the search's last word.
void Searcher::restoreTrustedResult() {
  restoreLine(trusted_line);
  // A move that failed high at the unfinished depth beats the kept line by the
  // window: it is still the move played, with the kept score, which it reaches at least.
  if (!fail_high_move.isNull() && !SameMove(fail_high_move, trusted_line.moves[0])) {
    pv_table[0][0] = best_move_at_ply[0] = fail_high_move;
    pv_table[0][1] = NO_MOVE;
    pv_length[0] = 1;
    rebuildBestLine();
  }
  reportProgress();
}

} // namespace tarn
