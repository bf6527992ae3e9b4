// The search driver: preparing a search (root moves a request restricts),
// iterative deepening with aspiration windows (the several root lines of a
// depth are in SearchLines.cpp), the time and node rules, mate searches,
// statistics, the best line and progress reports, resignation, and running a
// search on a worker thread.

#include "engine/Searcher.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <thread>

namespace tarn {

namespace {

constexpr int ASPIRATION_HALF_WIDTH = 40;
constexpr int FAIL_HIGH_ALPHA_LIMIT = MATE - 40; // a fail high's new window stays below the mate scores
// The engine resigns when it is mated within this many plies.
constexpr int RESIGN_MATE_PLIES = 8;
// Or when it is this far behind (1/64 pawn) and the position's own evaluation offers under a pawn.
constexpr int RESIGN_DEFICIT = 350;
constexpr int RESIGN_EVALUATION = 64;
constexpr std::uint32_t TIMER_PERIOD_MS = 1000;
constexpr int MAX_SEARCH_TIMERS = 4;
constexpr int FIRST_TIMER_ID = 2;
// Keys a search can add to a position's history: one per ply.
constexpr std::size_t SEARCH_KEY_RESERVE = MAX_PLY + 8;
// Rough memory of one transposition entry: its pool block, its chain slot and chain overhead.
constexpr std::size_t BYTES_PER_TABLE_ENTRY = 72;
// A node budget is checked at least every this many nodes, at most every TIME_CHECK_NODES.
constexpr std::uint64_t MIN_CHECK_INTERVAL = 64;
constexpr std::uint64_t CHECKS_PER_BUDGET = 8;
constexpr int PER_MILLE = 1000;

// The engine-wide table of searchers with a running timer; timer id = index + 2.
Lock timerTableLock;
Searcher* timerTable[MAX_SEARCH_TIMERS] = {};

TimerService& defaultTimers() {
  static ThreadTimerService service;
  return service;
}

// A move of the best line or a progress line, in the notation people read.
std::string moveText(const Position& position, const Move& move) {
  return move.isNull() ? std::string("(none)") : MoveToSan(position, move);
}

// True when the move is one of the legal moves of the position (a line read
// back from the tables is checked before it is played on a copy).
bool isLegalMove(Position& position, const Move& move) {
  Move legal[MAX_MOVES];
  const int n = GenerateLegalMoves(position, legal);
  for (int i = 0; i < n; ++i)
    if (SameMove(legal[i], move) && legal[i].kind == move.kind) return true;
  return false;
}

} // namespace

void OnSearchTimer(int id) {
  LockGuard guard(timerTableLock);
  const int index = id - FIRST_TIMER_ID;
  if (index >= 0 && index < MAX_SEARCH_TIMERS && timerTable[index]) timerTable[index]->onSearchTimer();
}

TableDimensions TableDimensionsForSetting(int hashTableSize) {
  int size = TABLE_SIZES[std::size(TABLE_SIZES) - 1];
  for (int candidate : TABLE_SIZES)
    if (candidate >= hashTableSize) {
      size = candidate;
      break;
    }
  const std::uint32_t entries = std::uint32_t(size) * ENTRIES_PER_SIZE_UNIT;
  return {entries, std::max<std::uint32_t>(entries, ENTRIES_PER_BUCKET) / ENTRIES_PER_BUCKET};
}

TableDimensions TableDimensionsForMegabytes(std::size_t megabytes) {
  const std::size_t wanted = megabytes * 1024 * 1024 / BYTES_PER_TABLE_ENTRY;
  const auto entries = std::uint32_t(std::clamp<std::size_t>(wanted, ENTRIES_PER_BUCKET, 0x7FFFFFFF));
  return {entries, entries / ENTRIES_PER_BUCKET};
}

Searcher::Searcher()
    : line_store(std::make_unique<RootLine[]>(2 * MAX_SEARCH_MOVES)), strength_random(std::random_device{}()) {
  for (int i = 0; i < MAX_PLY; ++i) pv_length[i] = 0;
  for (auto& row : pv_table) row[0] = NO_MOVE;
  lines_done = &line_store[0];
  lines_current = &line_store[MAX_SEARCH_MOVES];
}

Searcher::~Searcher() {
  requestStop(0);
  std::unique_ptr<WorkerThread> running;
  {
    LockGuard guard(lock);
    running = std::move(worker);
  }
  running.reset(); // waits for the worker
  clearTable();
}

std::uint32_t Searcher::now() const { return TickCentiseconds(); }

std::uint32_t Searcher::elapsedTime() const { return now() - start_time.load(std::memory_order_relaxed); }

void Searcher::makeTable() {
  const TableDimensions dimensions = forced_table.entries ? forced_table : TableDimensionsForSetting(hash_table_size);
  tt_pool.reserve(sizeof(TTEntry), dimensions.entries);
  table_ = std::make_unique<HashTable>(dimensions.buckets, dimensions.entries, &tt_pool);
}

void Searcher::allocateTables() {
  if (!table_) makeTable();
  evaluator.prepareEvaluation(Position());
}

void Searcher::clearTable() {
  if (!table_) return;
  table_->clear();
  tt_pool.reset(false);
  table_.reset();
}

void Searcher::prepareSearch(const Position& root) {
  storeTiming(timing_mode.load(), time_target.load(), extra_time_amount.load(), background.load());
  prepareSearch(root, true);
}

void Searcher::prepareSearch(const Position& root, bool clearStopFlags) {
  root_position = root;
  root_position.ReserveKeyHistory(SEARCH_KEY_RESERVE);
  position = root_position;
  position.ReserveKeyHistory(SEARCH_KEY_RESERVE);
  line_position = root_position;
  line_position.ReserveKeyHistory(2 * BEST_LINE_MOVES + 8);

  root_side = root.sideToMove;
  root_material = root.material[WHITE].value + root.material[BLACK].value;
  evaluator.prepareSearch(root);

  tt_hits = tt_inserted = tt_probes = tt_replaced = tt_failed = 0;
  nodes.store(0);
  q_nodes = 0;
  moves_generated = 0;
  if (clearStopFlags) {
    stop_requested.store(0);
    stopped.store(0);
    stopped_by_caller.store(0);
  }
  iteration = 0;
  root_score = 0;
  root_status = 0;
  sel_depth = 0;

  for (int p = 0; p < MAX_PLY; ++p) {
    pv_length[p] = 0;
    pv_table[p][0] = NO_MOVE;
    best_move_at_ply[p] = move_at_ply[p] = iteration_best[p] = NO_MOVE;
    iteration_score[p] = 0;
    ext_kind_at_ply[p] = in_check_at_ply[p] = 0;
  }
  pv_move = NO_MOVE;

  evaluator.prepareEvaluation(root);
  ordering.ResetKillers();
  ordering.ClearHistory();
  ordering.killerSlots = tuning.killerSlots;
  ordering.useHistory = tuning.useHistory;
  null_reduction = tuning.nullDepth * ONE_PLY;
  check_extensions = tuning.checkExtensions;
  pawn_push_extensions = tuning.pawnPushExtensions;
  forced_extensions = tuning.forcedExtensions;
  recapture_extensions = tuning.recaptureExtensions;

  if (!table_) makeTable();
  if (clearStopFlags) make_move.store(1);
}

Move Searcher::think(const SearchRequest& request) { return runThink(request, true); }

Move Searcher::runThink(const SearchRequest& request, bool clearStopFlags) {
  output_mode = request.output_mode;
  ply_limit = request.ply_limit;
  // startSearch stored the timing on the caller's thread before the worker
  // began, so that a setTiming or setBackground right after it is not undone here.
  if (clearStopFlags)
    storeTiming(request.timing_mode, request.time_target, request.extra_time_amount, request.background);
  stats = request.stats ? request.stats : &own_stats;
  display = request.display;
  last_game_move = request.last_game_move;
  stats->resetStats();

  // Mate in N moves takes 2N - 1 plies.
  mate_plies = request.mate_moves > 0 ? 2 * std::min(request.mate_moves, MAX_PLY) - 1 : 0;
  // A pass the null move tries can hide a mate for its reduction plus a ply
  // (a quiet mating move is not seen in the quiescence search), and the
  // futility reduction for a ply: the search goes that much further.
  if (mate_plies) ply_limit = std::min(ply_limit, mate_plies + tuning.nullDepth + 1);
  allowed_move_count = std::clamp(request.search_move_count, 0, MAX_SEARCH_MOVES);
  std::copy(request.search_moves, request.search_moves + allowed_move_count, allowed_moves);
  const StrengthSetting strength = StrengthForElo(request.strength_elo);
  strength_node_limit = strength.node_limit;
  strength_margin = strength.choice_margin;
  paced = request.paced && strength_node_limit != 0;
  reported_lines = std::clamp(request.multi_pv, 1, MAX_SEARCH_MOVES);
  line_count = std::max(reported_lines, std::min(strength.candidate_lines, MAX_SEARCH_MOVES));
  check_interval = strength_node_limit ? std::uint32_t(std::clamp(strength_node_limit / CHECKS_PER_BUDGET,
                                                                  MIN_CHECK_INTERVAL, std::uint64_t(TIME_CHECK_NODES)))
                                       : TIME_CHECK_NODES;

  prepareSearch(request.start, clearStopFlags);
  const bool timerRunning = startTimer();
  iterate();
  if (strength.candidate_lines > 1) playStrengthChoice();
  decideResignation();
  if (paced) waitAsAPersonWould();
  if (output_mode == OUTPUT_STATISTICS) PrintStatisticsBlock(console ? *console : std::cout, counters());
  if (timerRunning) stopTimer();
  return pv_table[0][0];
}

bool Searcher::startTimer() {
  TimerService& service = timers ? *timers : defaultTimers();
  int index = -1;
  {
    LockGuard guard(timerTableLock);
    for (int i = 0; i < MAX_SEARCH_TIMERS && index < 0; ++i)
      if (!timerTable[i]) index = i;
    if (index >= 0) timerTable[index] = this;
  }
  if (index >= 0 && service.startTimer(index + FIRST_TIMER_ID, TIMER_PERIOD_MS, OnSearchTimer)) {
    timer_id = index + FIRST_TIMER_ID;
    return true;
  }
  if (index >= 0) {
    LockGuard guard(timerTableLock);
    timerTable[index] = nullptr;
  }
  timer_id = 0;
  CurrentMessageSink().show("Too many clocks or timers!", "", MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

void Searcher::stopTimer() {
  TimerService& service = timers ? *timers : defaultTimers();
  service.killTimer(timer_id); // returns once a running callback has finished
  LockGuard guard(timerTableLock);
  timerTable[timer_id - FIRST_TIMER_ID] = nullptr;
  timer_id = 0;
}

// On the timer's thread: the timeout without the worker, and the node count for the display.
void Searcher::onSearchTimer() {
  if (stopped.load()) return;
  if (timing_mode.load() != UNTIMED &&
      std::int32_t(now() - start_time.load() - time_target.load() - extra_time.load()) > 0)
    stop_requested.store(1);
  if (!background.load() && display) display->showNodes(nodes.load(std::memory_order_relaxed));
}

void Searcher::requestStop(int make_move_) {
  make_move.store(make_move_);
  stopped_by_caller.store(1);
  stop_requested.store(1);
  stopped.store(1);
}

void Searcher::setBackground(int flag) {
  background.store(flag);
  if (flag) return;
  report_requested.store(1); // the worker reports at its next time check
  LockGuard guard(lock);
  if (worker) worker->setPriority(ThreadPriority::Normal);
}

void Searcher::setTiming(int timing_mode_, std::uint32_t time_target_, std::uint32_t extra_time_amount_) {
  extra_time_amount.store(extra_time_amount_);
  time_target.store(time_target_);
  timing_mode.store(timing_mode_);
}

void Searcher::storeTiming(int timing_mode_, std::uint32_t time_target_, std::uint32_t extra_time_amount_,
                           int background_) {
  setTiming(timing_mode_, time_target_, extra_time_amount_);
  background.store(background_);
  extra_time.store(0);
  nodes.store(0);
  start_time.store(now());
}

int Searcher::checkTime() {
  // Several lines are reported at the end of their depth: the record holds an unfinished line now.
  if (report_requested.exchange(0) && !searching_lines) reportProgress();
  auto stopNow = [this] {
    stopped.store(1);
    stop_requested.store(1);
    make_move.store(1);
    return 1;
  };
  if (stopped.load()) return 1;
  const std::uint64_t limit = node_limit.load(std::memory_order_relaxed);
  if (limit && nodes.load(std::memory_order_relaxed) >= limit) return stopNow();
  // A limited strength's budget: the first depth is always finished, so there is a move to play.
  if (strength_node_limit && iteration > 0 && nodes.load(std::memory_order_relaxed) >= strength_node_limit)
    return stopNow();
  if (timing_mode.load() != UNTIMED) {
    const std::uint32_t elapsed = now() - start_time.load();
    if (std::int64_t(elapsed) > std::int64_t(time_target.load()) + extra_time.load()) {
      if (output_mode == OUTPUT_DEBUG) stopNow();
      return 1;
    }
    if (timing_mode.load() == FIXED_TIME) return 0;
    if (stop_requested.load()) return stopNow();
    // A clear recapture that is still best after a third of the time is played at once.
    if (easy_move && iteration >= 5 && time_target.load() >= 100 && 3 * elapsed > time_target.load() &&
        SameMove(pv_table[0][0], expected_move) && expected_move.moved != KING)
      return stopNow();
  }
  if (stop_requested.load()) return stopNow();
  return 0;
}

void Searcher::prepareRootMoves() {
  MoveGenerator generator(root_position, 0);
  const int n = GenerateMoves(generator, root_list, false);
  moves_generated += std::uint64_t(n);
  root_count = ordering.OrderRootMoves(evaluator, root_position, root_list, n, NO_MOVE, easy_move);
  for (int i = 0; i < n; ++i) root_losing[i] = root_excluded[i] = false;
  // Only a recapture of the game's last move can be an easy move.
  if (!(root_count > 0 && root_list[0].isCapture() && !last_game_move.isNull() && root_list[0].to == last_game_move.to))
    easy_move = 0;
  restrictRootMoves();
  expected_move = root_count > 0 ? root_list[0] : NO_MOVE;
}

// Keeps the legal root moves the request allows, in their order; when it
// allows none of them, every move stays.
void Searcher::restrictRootMoves() {
  root_restricted = false;
  if (allowed_move_count == 0) return;
  int kept = 0;
  for (int i = 0; i < root_count; ++i) {
    const bool allowed = std::any_of(allowed_moves, allowed_moves + allowed_move_count,
                                     [&](const Move& move) { return SameMove(move, root_list[i]); });
    if (allowed) std::swap(root_list[kept++], root_list[i]);
  }
  if (kept == 0) return;
  root_count = kept;
  root_restricted = true;
  easy_move = 0; // the choice was not the engine's
}

bool Searcher::rootIsDrawn() {
  int repetitions = 0;
  const bool ruleDraw = evaluator.isRuleDraw(root_position, 0, repetitions);
  return (ruleDraw && repetitions == 2) || evaluator.isInsufficientMaterial(root_position);
}

void Searcher::recordIteration() {
  iteration_best[iteration] = best_move_at_ply[0];
  iteration_score[iteration] = stats->value;
}

void Searcher::iterate() {
  int done = 0;
  if (ply_limit > 0) ply_limit = std::min(ply_limit - 1, MAX_PLY - 1);
  prepareRootMoves();
  iteration = 0;
  age = std::uint8_t((age + 1) % 3);
  const bool drawnRoot = rootIsDrawn();
  lines_done_count = 0;
  trusted_line.length = 0;
  depth_unfinished = false;
  const int lines = std::min(line_count, root_count);
  searching_lines = lines > 1;

  while (!done && !stop_requested.load() && iteration <= ply_limit) {
    sel_depth = 0;
    if (searching_lines) {
      done = searchRootLines(lines, drawnRoot);
    } else {
      if (iteration == 0) root_score = evaluator.staticScore(root_position);
      pv_move = best_move_at_ply[0];
      done = aspirationSearch(iteration == 0 ? root_score : stats->value, drawnRoot, true);
    }
    if (done) break;
    // A depth searched to the end with an exact score is what a later stop falls back on.
    if (stats->bound == SCORE_EXACT && !pv_table[0][0].isNull()) storeLine(trusted_line);
    recordIteration();
    const int value = stats->value;
    // A mate search ends with a mate short enough.
    if (mate_plies && value >= MATE - mate_plies) break;
    // A mate within the searched depth ends the deepening of one line; the
    // other lines of a several-line search still want their depth.
    const bool mateWithinDepth = value <= 2 * iteration - MATE_NEXT_PLY || value >= MATE_NEXT_PLY - 2 * iteration;
    if ((searching_lines || !mateWithinDepth) && iteration + 1 <= ply_limit)
      ++iteration;
    else
      break;
  }
  // A stop in the middle of a depth leaves a half-searched score or a window's
  // bound in the record: the latest exact result stands instead.
  if (depth_unfinished && trusted_line.length > 0) restoreTrustedResult();
  // A search stopped before any root move raised the window (a fail low in
  // the first iteration) still answers with a legal move.
  if (pv_table[0][0].isNull() && root_count > 0) {
    pv_table[0][0] = best_move_at_ply[0].isNull() ? root_list[0] : best_move_at_ply[0];
    pv_length[0] = 1;
  }
  if (drawnRoot) {
    stats->result = RESULT_DRAWN;
    stats->value = evaluator.drawScore(root_position);
    stats->bound = SCORE_EXACT;
  }
  rebuildBestLine();
}

// The root search of one depth by aspiration windows around `centre`: a
// fail high or a fail low searches again with the window open on that side.
// The main line is the best one; only its score earns extra time and is
// recorded per iteration. Returns 1 when the search is to end.
int Searcher::aspirationSearch(int centre, bool drawnRoot, bool mainLine) {
  int done = 0;
  int alpha = std::max(centre - ASPIRATION_HALF_WIDTH, -INFINITE_SCORE);
  int beta = std::min(centre + ASPIRATION_HALF_WIDTH, INFINITE_SCORE);
  bool failedHigh = false;
  tracking_root_moves = mainLine;
  if (mainLine) fail_high_move = NO_MOVE;

  for (;;) {
    if (display) display->showWindow(iteration + 1, alpha, beta);
    rootSearch(position, alpha, beta, ONE_PLY * iteration, &done);
    // Stopped inside the root search: its score is half-searched or the window's edge.
    const bool interrupted = done != 0;
    updateStats(alpha, beta);
    // After a fail high, the score of that fail high is confirmed by failing low on it.
    if (failedHigh && stats->value == alpha) stats->bound = SCORE_EXACT;
    // A single legal move (unless the request chose it) or a drawn root needs no deeper search.
    if (iteration >= 2 && ((root_count == 1 && !root_restricted) || drawnRoot)) done = 1;
    if (root_count == 0) done = 1; // mate or stalemate on the board: nothing to deepen
    ended_by_stop = interrupted;
    if (!done) {
      done = checkTime();
      ended_by_stop = done != 0;
    }
    if (!searching_lines && !interrupted) reportProgress();
    rebuildBestLine();
    if (done) {
      if (interrupted || (ended_by_stop && stats->bound != SCORE_EXACT)) depth_unfinished = true;
      break;
    }
    const int value = stats->value;
    if (value >= beta && beta < INFINITE_SCORE) {
      failedHigh = true;
      pv_move = move_at_ply[0];
      if (mainLine) fail_high_move = pv_move;
      if (mainLine) recordIteration();
      alpha = std::min(value, FAIL_HIGH_ALPHA_LIMIT);
      beta = INFINITE_SCORE;
    } else if (value <= alpha && !failedHigh && alpha > -INFINITE_SCORE) {
      beta = alpha;
      alpha = -INFINITE_SCORE;
      if (!mainLine) continue;
      // A falling score late in a managed search earns the extra time once.
      if (iteration > 3 && timing_mode.load() == MANAGED && stats->elapsed > time_target.load() / 2 &&
          value < iteration_score[iteration - 1] - 48 && extra_time.load() == 0) {
        extra_time.store(extra_time_amount.load());
        if (output_mode == OUTPUT_DEBUG) (console ? *console : std::cout) << "(debug) adding time\n";
      }
      recordIteration();
    } else {
      break;
    }
  }
  return done;
}

bool Searcher::appendLineMove(int index, const Move& move) {
  if (index >= BEST_LINE_MOVES || !isLegalMove(line_position, move)) return false;
  stats->best_line[index] = move;
  stats->best_line[index + 1] = NO_MOVE;
  stats->appendMoveText(moveText(line_position, move).c_str());
  MakeMove(line_position, move);
  return true;
}

void Searcher::updateStats(int alpha, int beta) {
  stats->elapsed = now() - start_time.load();
  stats->num_nodes = nodes.load(std::memory_order_relaxed);
  stats->q_nodes = q_nodes;
  stats->moves_generated = moves_generated;
  stats->depth = iteration + 1;
  stats->sel_depth = sel_depth;
  stats->value = root_score;
  if (root_count > 0 && root_score >= beta && beta < INFINITE_SCORE)
    stats->bound = SCORE_LOWER_BOUND;
  else if (root_count > 0 && root_score <= alpha && alpha > -INFINITE_SCORE)
    stats->bound = SCORE_UPPER_BOUND;
  else
    stats->bound = SCORE_EXACT;
  stats->hash_full = table_ ? int(std::uint64_t(table_->itemCount()) * PER_MILLE / table_->itemCapacity()) : 0;
  stats->hash_current = table_ ? table_->permilleOfAge(age) : 0;
  if (!(root_score == alpha && iteration > 0)) stats->score = root_score;
  stats->result = root_status;
  if (stopped.load()) return;

  line_position = root_position;
  stats->best_line_text[0] = '\0';
  stats->best_line[0] = NO_MOVE;
  int count = 0;
  int repetitions = 0;
  bool drawn = false;
  for (int j = 0; j < pv_length[0] && !pv_table[0][j].isNull(); ++j) {
    if (!appendLineMove(count, pv_table[0][j])) break;
    ++count;
    // Ply 0: an earlier occurrence alone does not end the line, a threefold one does.
    if (evaluator.isRuleDraw(line_position, 0, repetitions)) {
      drawn = true;
      break;
    }
  }
  if (count < 2 && !drawn && table_) {
    evaluator.isRuleDraw(line_position, 0, repetitions);
    TTEntry probe;
    probe.key = line_position.key;
    probe.key_extension = TTEntry::KeyExtension(line_position, repetitions);
    if (const auto* entry = static_cast<const TTEntry*>(table_->lookup(probe))) {
      const Move move = moveFromEntry(line_position, *entry);
      if (!move.isNull()) appendLineMove(count, move);
    }
  }
}

void Searcher::rebuildBestLine() { rebuildBestLine(pv_table[0], pv_length[0]); }

// The record's best line: the given moves, then the table's moves while it has them.
void Searcher::rebuildBestLine(const Move* line, int length) {
  line_position = root_position;
  stats->best_line_text[0] = '\0';
  stats->best_line[0] = NO_MOVE;
  int count = 0;
  int repetitions = 0;
  for (;;) {
    if (count >= BEST_LINE_MOVES) break;
    Move move = NO_MOVE;
    if (count < length && !line[count].isNull()) {
      move = line[count];
    } else if (table_) {
      TTEntry probe;
      probe.key = line_position.key;
      probe.key_extension = TTEntry::KeyExtension(line_position, repetitions);
      const auto* entry = static_cast<const TTEntry*>(table_->lookup(probe));
      if (!entry) break;
      move = moveFromEntry(line_position, *entry);
    }
    if (move.isNull() || !appendLineMove(count, move)) break;
    ++count;
    if (evaluator.isRuleDraw(line_position, 0, repetitions)) break;
  }
}

void Searcher::reportProgress(bool toConsole) {
  if (stopped.load()) return;
  if (toConsole && output_mode != OUTPUT_NONE) {
    std::ostream& out = console ? *console : std::cout;
    const std::string move = moveText(root_position, pv_table[0][0]);
    char scoreText[32];
    std::snprintf(scoreText, sizeof scoreText, "%6.2f", stats->score / 64.0);
    const char* separator = stats->depth < 10 ? ".  " : ". ";
    if (output_mode == OUTPUT_STATISTICS) {
      out << "ply " << stats->depth << separator << move << '\t' << stats->elapsed / 100
          << " seconds.\tscore: " << scoreText << '\t' << stats->num_nodes << " nodes.\n";
    } else if (stats->elapsed >= 300 && time_target.load() > 500) {
      out << (output_mode == OUTPUT_WHISPER ? "tellics whisper ply " : "(debug) ply ") << stats->depth << separator
          << move << " score: " << scoreText << " time: " << stats->elapsed / 100
          << " secs. nodes: " << stats->num_nodes << '\n';
    }
  }
  if (!background.load() && display) {
    const SearchStats copy = *stats;
    display->showProgress(copy);
  }
}

void Searcher::waitAsAPersonWould() {
  constexpr auto WAIT_STEP = std::chrono::milliseconds(10);
  if (timing_mode.load() == UNTIMED || background.load()) return;
  const std::uint32_t pause = PacedThinkingTime(time_target.load(), strength_random);
  // A stop (the person's take back, a new game) or a time target shortened since ends the wait.
  while (!stopped_by_caller.load() && !background.load() && elapsedTime() < std::min(pause, time_target.load()))
    std::this_thread::sleep_for(WAIT_STEP);
  if (stats) stats->elapsed = std::max(stats->elapsed, elapsedTime());
}

void Searcher::decideResignation() {
  if (stats->result != RESULT_NORMAL || !can_resign || stats->depth < 2) return;
  const int s = stats->score;
  const bool mateAhead = -MATE < s && s <= -(MATE - RESIGN_MATE_PLIES);
  const bool hopeless =
      -MATE_BOUND < s && s <= -RESIGN_DEFICIT && evaluator.evaluate(root_position, -MATE, MATE) < RESIGN_EVALUATION;
  if (mateAhead || hopeless) stats->result = RESULT_RESIGNS;
}

SearchCounters Searcher::counters() const {
  SearchCounters c;
  c.elapsed = stats ? stats->elapsed : 0;
  c.num_nodes = stats ? stats->num_nodes : 0;
  c.nodes = nodes.load();
  c.q_nodes = q_nodes;
  c.tt_probes = tt_probes;
  c.tt_hits = tt_hits;
  c.tt_inserted = tt_inserted;
  c.tt_replaced = tt_replaced;
  c.tt_failed = tt_failed;
  return c;
}

bool Searcher::startSearch(const SearchRequest& request) {
  // The previous search has ended (one search at a time); let its thread go.
  std::unique_ptr<WorkerThread> previous;
  {
    LockGuard guard(lock);
    previous = std::move(worker);
  }
  previous.reset();

  auto body = [this, request] {
    // The stop flags were cleared here, so a stop requested right after the start is not lost.
    const Move best = runThink(request, false);
    if (on_complete) on_complete(best, make_move.load());
  };
  stop_requested.store(0);
  stopped.store(0);
  stopped_by_caller.store(0);
  make_move.store(1);
  storeTiming(request.timing_mode, request.time_target, request.extra_time_amount, request.background);
  LockGuard guard(lock);
  worker = WorkerThread::Start(body, request.background ? ThreadPriority::BelowNormal : ThreadPriority::Normal);
  return worker != nullptr;
}

bool Searcher::waitForSearch(std::uint32_t milliseconds) {
  WorkerThread* running = nullptr;
  {
    LockGuard guard(lock);
    running = worker.get();
  }
  return !running || running->isCurrentThread() || running->waitFor(milliseconds);
}

} // namespace tarn
