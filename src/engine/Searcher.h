#pragma once

// The search: a principal-variation alpha-beta search over a transposition
// table with null move, internal iterative deepening, futility reduction and
// fractional extensions (Search.cpp), a capture quiescence search
// (Quiescence.cpp), and the driver that runs it by iterative deepening with
// aspiration windows on a worker thread, for the best root move or for
// several root lines (SearchLines.cpp), watches the time and reports progress
// (Searcher.cpp). A search stopped in the middle of a depth reports the latest
// exact result it has, never a bound or a half-searched score.
//
// Scores are in 1/64 pawn from the side to move's view. Depths are in
// twelfths of a ply. One Searcher runs one search at a time; everything it
// needs (move lists, tables, the transposition table's entries) is allocated
// with it or when its table is made, never during a search.

#include "board/MoveOrdering.h"
#include "board/Position.h"
#include "engine/EngineTuning.h"
#include "engine/Hash.h"
#include "engine/SearchEvaluator.h"
#include "engine/SearchRequest.h"
#include "engine/SearchStats.h"
#include "engine/StrengthLevels.h"
#include "platform/Lock.h"
#include "platform/TimerService.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

namespace tarn {

constexpr int MATE = 10000;
constexpr int MATE_BOUND = 9900;        // scores beyond are mates
constexpr int MATE_NEXT_PLY = MATE - 1; // the move searched mates
constexpr int ILLEGAL = 11000;          // the move that led here left a king to be taken
constexpr int ONE_PLY = 12;
constexpr int INFINITE_SCORE = 10000;
// The search looks at the clock (and the node limits) every this many nodes.
constexpr std::uint32_t TIME_CHECK_NODES = 1000;

// Extension kinds recorded per ply.
enum ExtensionKind : int { EXT_RECAPTURE = 1, EXT_CHECK = 2, EXT_PAWN_PUSH = 4, EXT_SINGLE_REPLY = 8 };

// The transposition-table sizes the hashTableSize setting chooses from; each unit gives 18 entries.
constexpr int TABLE_SIZES[] = {997, 1997, 3001, 4003, 4999, 6007, 6997, 8003, 10007, 12007, 15013, 18103};
constexpr int ENTRIES_PER_SIZE_UNIT = 18;
constexpr int ENTRIES_PER_BUCKET = 32;

struct TableDimensions {
  std::uint32_t entries;
  std::uint32_t buckets;
};
// The table for a hashTableSize setting: the first listed size at least as
// large (the largest when none is), times 18 entries, 32 entries a bucket.
TableDimensions TableDimensionsForSetting(int hashTableSize);
// A table of about `megabytes` of memory (entries, chains and pool together).
TableDimensions TableDimensionsForMegabytes(std::size_t megabytes);

class Searcher {
public:
  // Called on the worker when a search started by startSearch has ended.
  using CompletionHandler = std::function<void(const Move& best, int make_move)>;

  Searcher();
  // Stops a running search, waits for its worker and drops the table.
  ~Searcher();
  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // Settings the owner sets between searches.
  EngineTuning tuning;                      // the profile's "Advanced" values
  int hash_table_size = 4000;               // the settings file's table size (used when no size is forced)
  TableDimensions forced_table = {0, 0};    // when entries > 0, the table size to use instead
  int can_resign = 1;                       // the settings file's canResign
  TimerService* timers = nullptr;           // null: a process-wide ThreadTimerService
  std::ostream* console = nullptr;          // where output modes write; null: standard output
  CompletionHandler on_complete;            // called after a search started by startSearch
  std::atomic<std::uint64_t> node_limit{0}; // when not 0, a search stops after this many nodes

  // Between searches: restarts the random choice of a limited strength from
  // `seed`, so that the same searches choose the same moves again.
  void seedStrengthChoice(std::uint64_t seed) { strength_random.seed(seed); }

  // Starts `think` on a new worker thread (below-normal priority when
  // background). Non-blocking; false when no thread could be started.
  // The request's `stats` and `display` must outlive the search.
  bool startSearch(const SearchRequest& request);
  // Waits at most `milliseconds` for the worker started last; true when it has ended (or none runs).
  bool waitForSearch(std::uint32_t milliseconds);
  // Runs a whole search on the calling thread and returns the best move (NO_MOVE when there is none).
  Move think(const SearchRequest& request);

  // From any thread: stop the search; make_move says whether its move is to be played.
  void requestStop(int make_move);
  // From any thread: a background search becomes the real one (flag 0) or the other way.
  void setBackground(int flag);
  // From any thread: turns a running search into a timed one (a pondered move was played).
  // The time counts from the search's start.
  void setTiming(int timing_mode, std::uint32_t time_target, std::uint32_t extra_time_amount);
  // Between searches only: empties and drops the transposition table; the next search makes a new one.
  void clearTable();
  // Between searches only: makes the transposition table and the evaluation's
  // caches now, so that the first timed search does not spend its time on it.
  void allocateTables();
  std::uint64_t nodeCount() const { return nodes.load(std::memory_order_relaxed); }
  int makeMove() const { return make_move.load(); }
  // 1 when the search must stop. Used by the search every 1000 nodes and by the driver after every iteration.
  int checkTime();
  // The counters of the last search, for the statistics block.
  SearchCounters counters() const;
  // The elapsed centiseconds of the running (or last) search.
  std::uint32_t elapsedTime() const;

  // The search routines, public for the tests that drive them directly
  // after prepareSearch. The position is the working position.
  void prepareSearch(const Position& root);
  int search(Position& position, int alpha, int beta, int ply, int depth, int no_null, int* abort);
  int rootSearch(Position& position, int alpha, int beta, int depth, int* abort);
  int quiesce(Position& position, int alpha, int beta, int ply, int qdepth);
  int extensionFor(Position& position, int ply, int depth, int gives_check, int single_reply);
  bool isPlausible(const Position& position, const Move& move) const;
  const Move* principalVariation() const { return pv_table[0]; }
  int principalVariationLength() const { return pv_length[0]; }
  const HashTable* table() const { return table_.get(); }
  int rootCount() const { return root_count; }

private:
  struct Node; // one search node's locals, Search.cpp
  // One root move's line of a depth searched with several lines.
  struct RootLine {
    Move moves[MAX_PLY + 1];
    int length = 0;
    int value = 0;
    int bound = SCORE_EXACT;
    int depth = 0;          // the depth it was searched to, in plies
    int root_position = -1; // the move's position in root_list
  };

  void prepareSearch(const Position& root, bool clearStopFlags);
  // Timing, background flag, start time and counters of a new search.
  void storeTiming(int timing_mode, std::uint32_t time_target, std::uint32_t extra_time_amount, int background);
  Move runThink(const SearchRequest& request, bool clearStopFlags);

  // Search.cpp: the steps of a node.
  bool probeTable(Position& position, Node& node);
  bool tryNullMove(Position& position, Node& node);
  bool internalIterativeDeepening(Position& position, Node& node);
  void prepareMoveList(Position& position, Node& node, bool setSingleReply);
  int searchChild(Position& position, Node& node, const Move& move, bool nullWindowFirst);
  bool searchMoves(Position& position, Node& node);
  void storeResult(const Position& position, const Node& node, int result);
  void updatePrincipalVariation(const Position& position, int ply, const Move& best);
  void copyChildLine(int ply, const Move& best);
  int pawnPushExtension(const Position& position, int ply, int depth, int& kind) const;
  int standPatScore(Position& position, int ply, int lo, int hi);
  int clearLineIfInside(int score, int alpha, int beta, int ply);
  bool appendLineMove(int index, const Move& move);
  void buildRootList(Position& position);
  Move moveFromEntry(const Position& position, const TTEntry& entry) const;

  // Searcher.cpp: the driver.
  void iterate();
  int aspirationSearch(int centre, bool drawnRoot, bool mainLine);
  // A paced search at a limited strength waits, ready to stop, until a
  // person-like time has passed (PacedThinkingTime).
  void waitAsAPersonWould();
  void prepareRootMoves();
  void restrictRootMoves();
  void updateStats(int alpha, int beta);
  void rebuildBestLine();
  void rebuildBestLine(const Move* line, int length);
  void reportProgress(bool toConsole = true);
  void recordIteration();
  void decideResignation();
  void makeTable();
  bool rootIsDrawn();
  void onSearchTimer();
  bool startTimer();
  void stopTimer();

  // SearchLines.cpp: the root lines.
  int searchRootLines(int lines, bool drawnRoot);
  void storeLine(RootLine& line);
  void restoreLine(const RootLine& line);
  void trustRootMove(const Move& move, int score);
  void restoreTrustedResult();
  void reportLines(int count);
  void playStrengthChoice();

  void countNode() {
    nodes.store(nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    ++nodes_since_check;
  }
  std::uint32_t now() const;
  friend void OnSearchTimer(int id);
  friend struct SearcherProbe; // the node tests set up per-ply state directly

  // Search settings and state, as the driver and the timer share them.
  std::atomic<std::uint32_t> time_target{0};
  std::atomic<std::uint32_t> extra_time_amount{0};
  std::atomic<std::uint32_t> extra_time{0};
  std::atomic<std::uint32_t> start_time{0};
  std::atomic<int> timing_mode{UNTIMED};
  int ply_limit = 0;
  std::atomic<int> background{0};
  std::atomic<std::uint64_t> nodes{0};
  std::uint64_t q_nodes = 0;
  std::uint64_t moves_generated = 0;
  Move root_list[MAX_MOVES];
  int root_count = 0;
  int root_scores[MAX_MOVES];
  bool root_losing[MAX_MOVES];        // mated within the horizon: later iterations skip it
  int root_index[MAX_MOVES];          // ply-0 list position -> root list position
  bool root_excluded[MAX_MOVES] = {}; // already the move of a better line of this depth
  // The moves a request restricts the root to (none: every move).
  Move allowed_moves[MAX_SEARCH_MOVES];
  int allowed_move_count = 0;
  bool root_restricted = false; // the root list holds only allowed moves
  // Several lines: the best `line_count` root moves are searched per depth,
  // the first `reported_lines` reported. The lines of the last completed
  // depth (best first) and of the running one, preallocated.
  int line_count = 1;
  int reported_lines = 1;
  bool searching_lines = false; // this depth searches several lines: no report before its end
  std::unique_ptr<RootLine[]> line_store;
  RootLine* lines_done = nullptr;
  RootLine* lines_current = nullptr;
  int lines_done_count = 0;
  // What a search stopped in the middle of a depth reports: the latest root
  // result with an exact score, either the last completed depth's best line or
  // a root move of the running depth searched to the end with the full window.
  RootLine trusted_line;
  bool tracking_root_moves = false; // the running root search is over every root move: its exact scores are trusted
  bool depth_unfinished = false;    // the search stopped before the running depth had an exact score
  Move fail_high_move = NO_MOVE;    // the root move that failed high at the running depth, if one did
  bool ended_by_stop = false;       // the last aspiration search ended by the time or a stop, not by a rule

  int mate_plies = 0; // a mate search: the longest mate wanted, in plies; 0 otherwise
  int sel_depth = 0;  // the deepest ply reached in this iteration
  std::uint32_t check_interval = TIME_CHECK_NODES;
  // A limited strength: the node budget once the first depth is done, the
  // margin of the choice among the lines, and its random source.
  std::uint64_t strength_node_limit = 0;
  int strength_margin = 0;
  bool paced = false;
  StrengthRandom strength_random;
  int iteration = 0;
  int root_score = 0;
  std::uint8_t age = 0;
  std::uint64_t tt_hits = 0, tt_inserted = 0, tt_probes = 0, tt_replaced = 0, tt_failed = 0;
  std::atomic<int> stop_requested{0};
  std::atomic<int> stopped_by_caller{0}; // requestStop, not the search's own limits: ends a pause
  std::atomic<int> stopped{0};
  int easy_move = 0;
  Move expected_move = NO_MOVE;
  std::uint32_t nodes_since_check = 0;
  Position position;      // the working position, made and unmade by the search
  Position root_position; // the root, unchanged while the search runs
  Position line_position; // scratch for walking the best line
  SearchStats* stats = nullptr;
  SearchStats own_stats; // used when the caller passes none
  int root_side = WHITE;
  std::unique_ptr<HashTable> table_;
  BlockPool tt_pool; // this searcher's transposition entries
  int root_status = 0;
  Move move_lists[MAX_PLY][MAX_MOVES];
  Move best_move_at_ply[MAX_PLY];
  Move move_at_ply[MAX_PLY];
  Move iteration_best[MAX_PLY];
  int iteration_score[MAX_PLY];
  int ext_kind_at_ply[MAX_PLY];
  int in_check_at_ply[MAX_PLY];
  Move pv_move = NO_MOVE;
  int root_material = 0;
  int null_reduction = 0;
  int check_extensions = 0, pawn_push_extensions = 0, forced_extensions = 0, recapture_extensions = 0;
  int output_mode = 0;
  SearchDisplay* display = nullptr;
  int timer_id = 0;
  std::atomic<int> make_move{1};
  std::atomic<int> report_requested{0}; // setBackground(0) asks the worker for a report
  Lock lock;                            // guards the worker handle
  Move last_game_move = NO_MOVE;
  Move pv_table[MAX_PLY][MAX_PLY];
  int pv_length[MAX_PLY];
  MoveOrdering ordering; // killers and history
  SearchEvaluator evaluator;
  std::unique_ptr<WorkerThread> worker;
};

} // namespace tarn
