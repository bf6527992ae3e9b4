// The engine protocol's session driven in-process, as a fuzz target drives
// it: lines in, the end of the input, answers out; and its parts: the go
// parameters, the time plan, the options and the info lines.

#include "cli/UciSession.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Position.h"
#include "cli/UciGoParser.h"
#include "cli/UciInfoDisplay.h"
#include "cli/UciOptions.h"
#include "engine/SearchRequest.h"
#include "engine/Searcher.h"
#include "engine/StrengthLevels.h"
#include "engine/UciTimePlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tarn::cli {
namespace {

// Blank lines in the middle are kept as empty strings, so a stray empty line still counts towards
// a size check. Empty text gives an empty vector, and a last line without a line break is still
// returned.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Searching backwards from position 0 can match only at the very start, so this is a starts-with
// test: "bestmove" inside an info line is not counted.
int countStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  int count = 0;
  for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

// Feeds the lines to a session (with instant searches unless told otherwise),
// ends the input and returns every line written. No sleeping: finish()
// returns once the last search has answered.
std::vector<std::string> runSession(const std::vector<std::string>& input,
                                    UciSessionLimits limits = UciSessionLimits::InstantSearches()) {
  // Declared outside the inner block so that it outlives the session, which writes to it. The text
  // is read only once the session has been finished and destroyed.
  std::ostringstream out;
  {
    UciSession session(out, std::move(limits));
    // A false return ends the feeding, so the rest of the input is never handed over. The "go
    // depth 2" after "quit" in QuitDropsWhatWaits relies on this.
    for (const std::string& line : input)
      if (!session.handleLine(line)) break;
    session.finish();
  }
  return splitLines(out.str());
}

// One scripted conversation. The name becomes the suffix of the GoogleTest test name, so it must
// be unique among the rows and hold only letters, digits and underscores.
struct SessionCase {
  const char* name;
  std::vector<std::string> input;
  int bestMoves; // "bestmove" lines that must come back
};

class UciSessionInput : public testing::TestWithParam<SessionCase> {};

// Every "go" is answered once, whatever came before it and however open it
// is: one that waits for a running search runs after it, and the end of the
// input ends an infinite or pondering search.
TEST_P(UciSessionInput, EveryGoIsAnsweredOnce) {
  const SessionCase& session = GetParam();
  const auto lines = runSession(session.input);
  // Equality catches both faults: a go that got no answer and one that was answered twice.
  EXPECT_EQ(countStarting(lines, "bestmove"), session.bestMoves);
  for (const std::string& line : lines) EXPECT_EQ(line.find("ignored"), std::string::npos) << line;
}

// A row's count is the number of well-formed searches it asks for, with queued ones included:
// GoQueuedBehindAnInfiniteSearch has two infinite searches and one of depth 2, so 3. Perft reports
// counts and no move, so it adds nothing. Positions without a legal move still add one each, which
// is why the mate and stalemate row expects 2.
const SessionCase SESSION_CASES[] = {
    {"PlainGo", {"position startpos", "go"}, 1},
    {"EveryLimit",
     {"go depth 3", "go nodes 100", "go movetime 20", "go mate 2", "go wtime 1000 btime 1000 winc 10 binc 10",
      "go wtime 500 btime 500 movestogo 3", "go searchmoves e2e4 d2d4 depth 2", "go depth 2 movetime 1000"},
     8},
    {"InfiniteEndedByTheEndOfInput", {"position startpos moves e2e4", "go infinite"}, 1},
    {"PonderEndedByTheEndOfInput", {"go ponder wtime 1000 btime 1000"}, 1},
    {"GoQueuedBehindAnInfiniteSearch", {"go infinite", "position startpos moves d2d4", "go depth 2", "go infinite"}, 3},
    {"OptionsQueuedBehindASearch",
     {"go infinite", "setoption name MultiPV value 3", "ucinewgame", "debug on", "go depth 2", "stop"},
     2},
    {"PonderHitThenTheClock", {"go ponder wtime 1000 btime 1000 winc 10 binc 10", "ponderhit"}, 1},
    {"MateAndStalemateOnTheBoard",
     {"position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go depth 3", "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
      "go depth 3"},
     2},
    {"MalformedGoStartsNothing", {"go depth", "go nodes -5", "go searchmoves", "go sideways", "go perft 9"}, 0},
    {"PerftGivesNoBestMove", {"go perft 2"}, 0},
    {"QuitDropsWhatWaits", {"go infinite", "go depth 2", "quit", "go depth 2"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Inputs, UciSessionInput, testing::ValuesIn(SESSION_CASES),
                         [](const testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

// Each bad line gets a session of its own, so the single line of output can only be the answer to
// it. A reply split over two lines would fail as surely as silence.
TEST(UciSession, UnknownAndMalformedLinesGetOneInfoStringEach) {
  for (const char* line : {"hello", "position", "position fen 8/8/8 w - - 0 1", "position startpos moves e2e5",
                           "position startpos sideways", "go depth x", "go movetime 0", "go searchmoves z9z9",
                           "setoption", "setoption name Hash value 99999", "setoption name MultiPV value 0",
                           "setoption name UCI_Elo value 1", "setoption name Nonsense value 1", "debug sideways"}) {
    const auto lines = runSession({line});
    // This has to stop the test, since the next check reads element 0.
    ASSERT_EQ(lines.size(), 1u) << line;
    EXPECT_EQ(lines[0].rfind("info string ", 0), 0u) << line;
  }
  // None of them moved the position away from the start.
  const auto lines = runSession({"position startpos moves e2e5", "go depth 1"});
  // The refused "e2e5" must leave White to move at the start. Had the position changed, the best
  // move would belong to another position and would not parse here.
  Position start;
  // Skips the nine characters of "bestmove " and takes four, so "bestmove e2e4" gives "e2e4". Four
  // are enough because no promotion is possible from the starting position.
  const std::string best = lines.back().substr(std::string("bestmove ").size(), 4);
  EXPECT_FALSE(ParseEngineMove(start, best).isNull()) << lines.back();
}

// The value after `word` in a line ("depth" in "info depth 5 ..."), -1 when it has none.
long long fieldOf(const std::string& line, const std::string& word) {
  std::istringstream words(line);
  // Words are compared whole, so asking for "depth" passes over "seldepth", and "pv" would not
  // match "multipv". The first match wins.
  for (std::string each; words >> each;)
    if (each == word) {
      // This value survives when the word is the last one on the line, because nothing is left to
      // extract.
      long long value = -1;
      words >> value;
      return value;
    }
  return -1;
}

// The moves after "pv", each followed by a blank; empty when the line has none.
std::string pvOf(const std::string& line) {
  // The blanks on both sides keep "multipv" from matching. The four characters skipped are exactly
  // " pv ".
  const std::size_t at = line.find(" pv ");
  // The added blank closes the last move, so prefix comparisons work on whole moves: "e7e8 " is
  // not a prefix of "e7e8q ".
  return at == std::string::npos ? std::string() : line.substr(at + 4) + ' ';
}

// A long search fills the table; the next one starts with none of it counted
// as its own, though the old entries are still there to be used.
TEST(UciSession, HashFullCountsOnlyTheEntriesOfTheRunningSearch) {
  // Default limits instead of the instant ones, because the first search has to run long enough to
  // fill the table.
  UciSessionLimits limits;
  // One megabyte is the smallest size the Hash option takes, which lets 300000 nodes fill most of
  // it. No "ucinewgame" stands between the two searches, so the second one meets a table that is
  // already in use.
  const auto lines = runSession({"setoption name Hash value 1", "position startpos", "go nodes 300000",
                                 "position startpos moves e2e4", "go depth 3"},
                                std::move(limits));
  // The index of the first answer splits the output: info lines before it belong to the long
  // search, those after it to the short one.
  const std::size_t firstMove = std::size_t(
      std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("bestmove", 0) == 0; }) -
      lines.begin());
  ASSERT_LT(firstMove, lines.size());
  std::vector<long long> before, after;
  for (std::size_t i = 0; i < lines.size(); ++i)
    // Search lines only: a slow build also shows "info depth N currmove ..." lines, which carry no hashfull.
    if (lines[i].rfind("info depth", 0) == 0 && lines[i].find(" hashfull ") != std::string::npos)
      (i < firstMove ? before : after).push_back(fieldOf(lines[i], "hashfull"));
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_GT(before.back(), 500); // the first search filled most of the table
  // The values are in thousandths, so this is under 5 percent. If the entries of the first search
  // were counted as well, the second would start above the 500 checked just before.
  EXPECT_LT(after.front(), 50);
  for (long long permille : after) EXPECT_LE(permille, 1000);
}

// A search stopped in the middle of a depth (by "go nodes" here, as by "stop"
// or the clock) may have shown a bound or another move last, or, with several
// lines, nothing of the unfinished depth: its last line for the best move
// gives the exact score and the line the move stands on.
TEST(UciSession, AStoppedSearchEndsOnTheLineOfItsMove) {
  constexpr long long FIRST_NODE_LIMIT = 20000, LAST_NODE_LIMIT = 250000;
  for (const char* multiPv : {"1", "3"}) {
    // The limits grow by a quarter, rounded down: 20000, 25000, 31250, 39062 and so on to 232816.
    // That is twelve searches for each MultiPV value, spread so that they break off at different
    // points of a depth. Multiplying before dividing matters, as 5 / 4 alone would be 1 and the
    // loop would never end.
    for (long long nodes = FIRST_NODE_LIMIT; nodes <= LAST_NODE_LIMIT; nodes = nodes * 5 / 4) {
      SCOPED_TRACE(std::string("MultiPV ") + multiPv + ", go nodes " + std::to_string(nodes));
      const auto lines = runSession({std::string("setoption name MultiPV value ") + multiPv,
                                     "position fen 2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 11",
                                     "go nodes " + std::to_string(nodes)},
                                    UciSessionLimits{});
      // Also marks where the search below stops looking, so it must be known to exist before the
      // loop runs up to it.
      const auto bestMove = std::find_if(lines.begin(), lines.end(),
                                         [](const std::string& line) { return line.rfind("bestmove ", 0) == 0; });
      ASSERT_NE(bestMove, lines.end());
      std::string last;
      // Overwriting keeps the latest line with moves for line number 1. With MultiPV 3 the lines
      // numbered 2 and 3 are passed over, since the answer is the move of the first one.
      for (auto line = lines.begin(); line != bestMove; ++line)
        if (!pvOf(*line).empty() && fieldOf(*line, "multipv") == 1) last = *line;
      ASSERT_FALSE(last.empty());
      // One word covers both "lowerbound" and "upperbound".
      EXPECT_EQ(last.find("bound"), std::string::npos) << last;
      std::istringstream words(*bestMove);
      std::string keyword, move;
      words >> keyword >> move;
      // The line shown last must begin with the very move that is answered; the added blank makes
      // the comparison stop at a move's end.
      EXPECT_EQ(pvOf(last).rfind(move + ' ', 0), 0u) << last << '\n' << *bestMove;
    }
  }
}

// White has 20 first moves and Black 20 replies to each of them, so e2e4 counts 20 and the total
// is 20 * 20 = 400.
TEST(UciSession, PerftCountsEachMoveAndTheTotal) {
  const auto lines = runSession({"position startpos", "go perft 2"});
  EXPECT_EQ(countStarting(lines, "e2e4: 20"), 1);
  EXPECT_EQ(lines.back(), "Nodes searched: 400");
}

// The go parameters ------------------------------------------------------

TEST(UciGoParameters, ReadsEveryParameterAloneAndCombined) {
  GoParameters parameters;
  std::string error;
  // The move list sits before "perft" on purpose: it has to end at the next parameter word instead
  // of taking it as a move. The negative btime is accepted as it stands, unlike a negative
  // increment, which the next test expects to be refused.
  ASSERT_TRUE(ParseGoParameters("wtime 1000 btime -20 winc 10 binc 20 movestogo 7 depth 9 nodes 5000 movetime 300 "
                                "mate 3 infinite ponder searchmoves e2e4 d2d4 perft 2",
                                parameters, error))
      << error;
  EXPECT_EQ(parameters.wtime, 1000);
  EXPECT_EQ(parameters.btime, -20);
  EXPECT_EQ(parameters.winc, 10);
  EXPECT_EQ(parameters.binc, 20);
  EXPECT_EQ(parameters.movestogo, 7);
  EXPECT_EQ(parameters.depth, 9);
  EXPECT_EQ(parameters.nodes, 5000);
  EXPECT_EQ(parameters.movetime, 300);
  EXPECT_EQ(parameters.mate, 3);
  EXPECT_EQ(parameters.perft, 2);
  EXPECT_TRUE(parameters.infinite);
  EXPECT_TRUE(parameters.ponder);
  EXPECT_EQ(parameters.searchMoves, (std::vector<std::string>{"e2e4", "d2d4"}));
}

TEST(UciGoParameters, RefusesWhatItCannotRead) {
  // Covers a missing value, a value out of range and one that is not a whole number. "searchmoves
  // depth 3" fails because the next parameter word leaves the list empty, and "movetime 1.5" must
  // not pass as 1.
  for (const char* text : {"depth", "depth 0", "depth x", "nodes 0", "movestogo 0", "winc -1", "mate 0", "perft 99",
                           "searchmoves", "searchmoves depth 3", "sideways", "movetime 1.5"}) {
    GoParameters parameters;
    std::string error;
    EXPECT_FALSE(ParseGoParameters(text, parameters, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// The time plan ----------------------------------------------------------

GoParameters clock(long long white, long long black, long long increment = 0, long long movesToGo = 0) {
  GoParameters parameters;
  parameters.wtime = white;
  parameters.btime = black;
  parameters.winc = parameters.binc = increment;
  parameters.movestogo = movesToGo;
  return parameters;
}

TEST(UciTimePlan, StaysWithinTheClockForEveryShapeOfControl) {
  struct Case {
    GoParameters parameters;
    int side;
  };
  // The row with 300000 for White and 10 for Black is planned for Black, so a plan made from the
  // wrong clock would break the limit at once. The last row has a clock that is already below
  // zero.
  const Case cases[] = {
      {clock(1000, 1000, 10), WHITE},     {clock(60, 60, 10), WHITE},         {clock(5, 5, 0), BLACK},
      {clock(300000, 10, 0), BLACK},      {clock(10000, 10000, 0, 1), WHITE}, {clock(10000, 10000, 0, 2), WHITE},
      {clock(10000, 10000, 5000), WHITE}, {clock(-30, -30, 0), WHITE},
  };
  for (const Case& each : cases) {
    const TimePlan plan = PlanSearchTime(each.parameters, each.side, DEFAULT_MOVE_OVERHEAD_MS);
    const long long remaining = each.side == WHITE ? each.parameters.wtime : each.parameters.btime;
    // Mirrors what is left once the overhead is kept back, and never less than 1 ms. A clock of
    // -30 gives 1, half of that rounds to 0, and the limit below lifts it to 1 again; with the
    // lower check the deadline must then be exactly 1.
    const long long available = std::max(remaining - DEFAULT_MOVE_OVERHEAD_MS, 1LL);
    EXPECT_EQ(plan.timing_mode, MANAGED);
    EXPECT_GE(plan.deadline_ms, 1);
    // The hard limit leaves room for the rest of the game (all of it only when a single millisecond is left).
    EXPECT_LE(plan.deadline_ms, std::max(available / 2, 1LL)) << remaining;
    // Target and extra are in hundredths of a second, hence the factor 10 to compare them with
    // milliseconds. Their sum, not each alone, must fit in the hard limit.
    EXPECT_LE(plan.target_cs * 10 + plan.extra_cs * 10, std::uint32_t(plan.deadline_ms)) << remaining;
  }
}

TEST(UciTimePlan, UsesTheIncrementAndMovesToGo) {
  // The checks that use this compare two deadlines instead of fixing numbers, so the formula can
  // be tuned as long as more time or fewer moves to go still means a later deadline.
  const auto deadline = [](const GoParameters& parameters) {
    return PlanSearchTime(parameters, WHITE, DEFAULT_MOVE_OVERHEAD_MS).deadline_ms;
  };
  EXPECT_GT(deadline(clock(60000, 60000, 1000)), deadline(clock(60000, 60000, 0)));
  EXPECT_GT(deadline(clock(60000, 60000, 0, 5)), deadline(clock(60000, 60000, 0, 40)));
  EXPECT_GT(deadline(clock(60000, 60000, 0, 1)), deadline(clock(60000, 60000, 0, 2)));
  // Black's clock for Black.
  EXPECT_GT(PlanSearchTime(clock(1000, 60000), BLACK, 0).deadline_ms,
            PlanSearchTime(clock(1000, 60000), WHITE, 0).deadline_ms);
  // The overhead is kept back.
  EXPECT_GT(PlanSearchTime(clock(2000, 2000), WHITE, 0).deadline_ms,
            PlanSearchTime(clock(2000, 2000), WHITE, 1000).deadline_ms);
}

TEST(UciTimePlan, MoveTimeInfiniteAndNoClock) {
  GoParameters moveTime;
  moveTime.movetime = 1000;
  EXPECT_EQ(PlanSearchTime(moveTime, WHITE, 60).timing_mode, FIXED_TIME);
  // 1000 ms less the overhead of 60 leaves 940.
  EXPECT_EQ(PlanSearchTime(moveTime, WHITE, 60).deadline_ms, 940);
  // The overhead never takes more than half of a short move time.
  moveTime.movetime = 50;
  // 50 less 60 would be negative, so half of the 50 applies.
  EXPECT_EQ(PlanSearchTime(moveTime, WHITE, 60).deadline_ms, 25);

  // Both clocks are set as well, which shows that "infinite" outranks them. The deadline of 0 then
  // comes with UNTIMED and means no limit, not an immediate stop.
  GoParameters infinite = clock(1000, 1000);
  infinite.infinite = true;
  EXPECT_EQ(PlanSearchTime(infinite, WHITE, 60).deadline_ms, 0);
  EXPECT_EQ(PlanSearchTime(infinite, WHITE, 60).timing_mode, UNTIMED);
  // Only Black's clock given: White searches without a time limit.
  EXPECT_EQ(PlanSearchTime(clock(NOT_GIVEN, 1000), WHITE, 60).timing_mode, UNTIMED);
}

// The options ------------------------------------------------------------

TEST(UciOptions, DeclaresEveryOptionWithItsRange) {
  const UciOptions options;
  const auto declarations = options.declarations();
  const std::string top = std::to_string(MaxStrengthElo());
  // The loop deduces its list type from the elements, which must all be of one type. That is why
  // plain literals are wrapped in std::string beside the one that is built by joining. Further
  // declarations, or another order, do not fail the test.
  for (const std::string& expected :
       {std::string("option name Hash type spin default 16 min 1 max 4096"),
        std::string("option name Clear Hash type button"), std::string("option name Ponder type check default false"),
        std::string("option name OwnBook type check default false"),
        std::string("option name MultiPV type spin default 1 min 1 max 256"),
        std::string("option name UCI_LimitStrength type check default false"),
        "option name UCI_Elo type spin default " + top + " min " + std::to_string(MIN_STRENGTH_ELO) + " max " + top,
        std::string("option name Move Overhead type spin default 60 min 0 max 5000"),
        std::string("option name NullDepth type spin default 2 min 0 max 4"),
        std::string("option name History type check default true")})
    EXPECT_NE(std::find(declarations.begin(), declarations.end(), expected), declarations.end()) << expected;
}

TEST(UciOptions, AcceptsValuesInRangeAndKeepsTheOldOneOtherwise) {
  // Acceptance and action are separate because None says too little: it comes back for a refused
  // line and also for an accepted one that needs no work on the table, such as MultiPV 256.
  struct Case {
    const char* line;
    bool accepted;
    OptionAction action;
  };
  // Values sit right at the edges: 4097 is one past the Hash maximum, 256 the last MultiPV
  // accepted and 257 the first refused. "clear hash" and "TRUE" show that letter case does not
  // matter in names or in check values.
  const Case cases[] = {
      {"name Hash value 64", true, OptionAction::NewTableSize},
      {"name Hash value 0", false, OptionAction::None},
      {"name Hash value 4097", false, OptionAction::None},
      {"name Clear Hash", true, OptionAction::ClearTable},
      {"name clear hash", true, OptionAction::ClearTable},
      {"name MultiPV value 256", true, OptionAction::None},
      {"name MultiPV value 257", false, OptionAction::None},
      {"name multipv value 0", false, OptionAction::None},
      {"name Move Overhead value 5001", false, OptionAction::None},
      {"name OwnBook value maybe", false, OptionAction::None},
      {"name OwnBook value TRUE", true, OptionAction::None},
      {"name UCI_Elo value 999", false, OptionAction::None},
      {"name Killers value 3", false, OptionAction::None},
      {"name Hash value", false, OptionAction::None},
      {"name", false, OptionAction::None},
      {"value 3", false, OptionAction::None},
  };
  for (const Case& each : cases) {
    UciOptions options;
    // The options are new in every round, so this copy holds the defaults, and a refused line must
    // leave each field compared below at its default.
    const UciOptions before = options;
    std::string error;
    EXPECT_EQ(options.set(each.line, error), each.action) << each.line;
    EXPECT_EQ(error.empty(), each.accepted) << each.line << ": " << error;
    if (!each.accepted) {
      EXPECT_EQ(options.hashMb, before.hashMb) << each.line;
      EXPECT_EQ(options.multiPv, before.multiPv) << each.line;
      EXPECT_EQ(options.moveOverheadMs, before.moveOverheadMs) << each.line;
      EXPECT_EQ(options.elo, before.elo) << each.line;
      EXPECT_EQ(options.ownBook, before.ownBook) << each.line;
      EXPECT_EQ(options.killerSlots, before.killerSlots) << each.line;
    }
  }
}

TEST(UciOptions, ValuesReachTheSearchRequestAndTuning) {
  UciOptions options;
  std::string error;
  EXPECT_EQ(options.strengthElo(), FULL_STRENGTH);
  // The rating is set before the limit is switched on, to show that it is remembered but has no
  // effect until then.
  options.set("name UCI_Elo value " + std::to_string(MIN_STRENGTH_ELO), error);
  EXPECT_EQ(options.strengthElo(), FULL_STRENGTH); // not limited yet
  options.set("name UCI_LimitStrength value true", error);
  EXPECT_EQ(options.strengthElo(), MIN_STRENGTH_ELO);
  options.set("name Move Overhead value 250", error);
  EXPECT_EQ(options.moveOverheadMs, 250);
  options.set("name NullDepth value 0", error);
  options.set("name History value false", error);
  EXPECT_EQ(options.tuning().nullDepth, 0);
  EXPECT_FALSE(options.tuning().useHistory);
  EXPECT_TRUE(error.empty()) << error;
}

// The info lines ---------------------------------------------------------

SearchStats statsWith(int depth, int value, std::uint64_t nodes, int bound = SCORE_EXACT) {
  SearchStats stats;
  stats.depth = depth;
  stats.sel_depth = depth + 3;
  stats.value = value;
  stats.num_nodes = nodes;
  stats.bound = bound;
  stats.hash_current = 12;
  return stats;
}

TEST(UciInfoDisplay, ProgressLineFields) {
  struct Case {
    SearchStats stats;
    std::int64_t elapsedMicroseconds;
    const char* expected;
  };
  // A value of 64 is 100 centipawns, cut towards zero: 10 * 100 / 64 = 15.6 prints as 15. Speed is
  // taken from microseconds, so 3000 nodes in 1500 give 2000000 a second, while the time shown is
  // whole milliseconds, here 1. Mate distances are plies in the value but moves in the line: 3
  // plies print as mate 2, and 2 plies against the side to move as mate -1.
  const Case cases[] = {
      {statsWith(5, 64, 3000), 1500,
       "info depth 5 seldepth 8 multipv 1 score cp 100 nodes 3000 nps 2000000 hashfull 12 tbhits 0 time 1"},
      // Under a millisecond the time is 0 but the speed is still counted.
      {statsWith(1, -32, 20), 400,
       "info depth 1 seldepth 4 multipv 1 score cp -50 nodes 20 nps 50000 hashfull 12 tbhits 0 time 0"},
      {statsWith(7, 10, 5000, SCORE_LOWER_BOUND), 2000000,
       "info depth 7 seldepth 10 multipv 1 score cp 15 lowerbound nodes 5000 nps 2500 hashfull 12 tbhits 0 time 2000"},
      {statsWith(7, 10, 5000, SCORE_UPPER_BOUND), 2000000,
       "info depth 7 seldepth 10 multipv 1 score cp 15 upperbound nodes 5000 nps 2500 hashfull 12 tbhits 0 time 2000"},
      {statsWith(3, MATE - 3, 100), 1000,
       "info depth 3 seldepth 6 multipv 1 score mate 2 nodes 100 nps 100000 hashfull 12 tbhits 0 time 1"},
      {statsWith(3, -(MATE - 2), 100), 1000,
       "info depth 3 seldepth 6 multipv 1 score mate -1 nodes 100 nps 100000 hashfull 12 tbhits 0 time 1"},
  };
  for (const Case& each : cases) EXPECT_EQ(ProgressLine(each.stats, each.elapsedMicroseconds), each.expected);
}

TEST(UciInfoDisplay, ARepeatedLineIsShownOnce) {
  std::ostringstream out;
  UciOutput output(out);
  UciInfoDisplay display(output);
  display.startSearch();
  Position position;
  SearchStats stats = statsWith(4, 20, 1000);
  stats.best_line[0] = ParseEngineMove(position, "e2e4");
  // NO_MOVE ends the line; entries behind it are not part of it.
  stats.best_line[1] = NO_MOVE;
  display.showProgress(stats);
  stats.num_nodes = 2000; // the same line again, later
  display.showProgress(stats);
  stats.multipv = 2; // another line number is another line
  display.showProgress(stats);
  stats.multipv = 1;
  stats.bound = SCORE_LOWER_BOUND; // a bound is news
  display.showProgress(stats);
  stats.depth = 5;
  display.showProgress(stats);
  // The display may hold a line back while it waits for later counts, so the search has to be
  // finished before the output is read.
  display.finishSearch();
  const auto lines = splitLines(out.str());
  // Five reports give four lines: the first two share one, then come the second line number, the
  // bound and the new depth.
  ASSERT_EQ(lines.size(), 4u) << out.str();
  EXPECT_EQ(display.expectedReply(stats.best_line[0]), NO_MOVE); // a line of one move has no reply
}

// A search's record at its end is shown only when the last line of its best
// move gave another depth, score, bound or first move.
TEST(UciInfoDisplay, TheResultIsShownWhenTheLastLineSaysOtherwise) {
  const struct {
    const char* name;
    SearchStats last;
    const char* lastMoves;
    SearchStats result;
    const char* resultMoves;
    bool shown;
  } cases[] = {
      {"the same finding, more nodes, a longer line", statsWith(6, 20, 1000), "e2e4", statsWith(6, 20, 5000),
       "e2e4 e7e5", false},
      {"a bound shown last", statsWith(7, 60, 2000, SCORE_LOWER_BOUND), "d2d4", statsWith(6, 20, 3000), "e2e4", true},
      {"another move of the same depth and score", statsWith(7, 20, 2000), "d2d4", statsWith(7, 20, 3000), "e2e4",
       true},
      {"the depth before", statsWith(7, 20, 2000), "e2e4", statsWith(6, 20, 3000), "e2e4", true},
  };
  // Takes the record by value, so the table of cases stays unchanged.
  auto withLine = [](SearchStats stats, const char* text) {
    Position position;
    std::istringstream moves(text);
    int count = 0;
    for (std::string move; moves >> move; ++count) {
      stats.best_line[count] = ParseEngineMove(position, move);
      // Each move must be played before the next is parsed: "e7e5" is Black's move and does not
      // exist in the starting position.
      MakeMove(position, stats.best_line[count]);
    }
    stats.best_line[count] = NO_MOVE;
    return stats;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    UciOutput output(out);
    UciInfoDisplay display(output);
    display.startSearch();
    display.showProgress(withLine(c.last, c.lastMoves));
    display.showResult(withLine(c.result, c.resultMoves));
    display.finishSearch();
    const auto lines = splitLines(out.str());
    // The line from showProgress appears in either case, so 1 means that the result added nothing.
    ASSERT_EQ(lines.size(), c.shown ? 2u : 1u) << out.str();
    if (c.shown) {
      EXPECT_EQ(fieldOf(lines.back(), "depth"), c.result.depth);
      EXPECT_EQ(pvOf(lines.back()), std::string(c.resultMoves) + ' ');
    }
  }
}

// What the display is told, in order: a report, or the once-a-second node count.
struct Report {
  int depth;
  int value;
  // In a node count report this is the number passed on; depth and value are left unused.
  std::uint64_t nodes;
  const char* moves; // empty for the node count
  int bound = SCORE_EXACT;
  int multipv = 1;
};

struct ReportCase {
  const char* name;
  std::vector<Report> reports;
  std::vector<std::string> shown; // "depth nodes moves" per info line with a pv, "count" per node count line
};

class UciInfoDisplayReports : public testing::TestWithParam<ReportCase> {};

TEST_P(UciInfoDisplayReports, EachFindingOnceWithTheCountsItsDepthEndedWith) {
  const ReportCase& c = GetParam();
  std::ostringstream out;
  UciOutput output(out);
  UciInfoDisplay display(output);
  display.startSearch();
  for (const Report& report : c.reports) {
    // An empty string stands for the node count, which goes to the display by another call and has
    // no moves to parse.
    if (!*report.moves) {
      display.showNodes(report.nodes);
      continue;
    }
    SearchStats stats = statsWith(report.depth, report.value, report.nodes, report.bound);
    stats.multipv = report.multipv;
    // A new board for every report, because the moves of each are given from the starting
    // position.
    Position position;
    std::istringstream moves(report.moves);
    int count = 0;
    for (std::string text; moves >> text; ++count) {
      stats.best_line[count] = ParseEngineMove(position, text);
      MakeMove(position, stats.best_line[count]);
    }
    stats.best_line[count] = NO_MOVE;
    display.showProgress(stats);
  }
  display.finishSearch();
  std::vector<std::string> shown;
  for (const std::string& line : splitLines(out.str())) {
    const std::string moves = pvOf(line);
    // Reduces a line to the form of the expected text. Whatever has no moves becomes "count", and
    // the blank that pvOf adds is cut off again.
    shown.push_back(moves.empty()
                        ? "count"
                        : std::to_string(fieldOf(line, "depth")) + ' ' + std::to_string(fieldOf(line, "nodes")) + ' ' +
                              moves.substr(0, moves.size() - 1));
  }
  EXPECT_EQ(shown, c.shown) << out.str();
}

// The first row shows the rule: g1f3 is found at 2 nodes and its depth ends at 21, so one line
// appears, with 21. In ANewBestMoveWithinADepth the line for e2e4 goes out with 1000 when d2d4
// replaces it, and d2d4 waits for the longer line at 3000. In the last row the count pushes the
// held line out, so the end of the depth prints once more with 2000 and its repeat is dropped.
const ReportCase REPORT_CASES[] = {
    {"NewBestMoveThenTheEndOfItsDepth", {{1, 19, 2, "g1f3"}, {1, 19, 21, "g1f3"}}, {"1 21 g1f3"}},
    {"TheEndOfTheDepthReadsAShorterLine",
     {{1, 19, 2, "g1f3 b8c6 b1c3"}, {1, 19, 21, "g1f3 b8c6"}, {2, 0, 94, "g1f3 b8c6"}},
     {"1 21 g1f3 b8c6", "2 94 g1f3 b8c6"}},
    {"TheSameReportTwice", {{4, 20, 1000, "e2e4"}, {4, 20, 1000, "e2e4"}}, {"4 1000 e2e4"}},
    {"ABoundIsNews", {{5, 20, 1000, "e2e4", SCORE_LOWER_BOUND}, {5, 20, 1500, "e2e4"}}, {"5 1000 e2e4", "5 1500 e2e4"}},
    {"ANewBestMoveWithinADepth",
     {{4, 20, 1000, "e2e4"}, {4, 30, 2000, "d2d4"}, {4, 30, 3000, "d2d4 d7d5"}},
     {"4 1000 e2e4", "4 3000 d2d4 d7d5"}},
    {"EveryLineNumber",
     {{3, 20, 500, "e2e4", SCORE_EXACT, 1},
      {3, 10, 500, "d2d4", SCORE_EXACT, 2},
      {4, 20, 900, "e2e4", SCORE_EXACT, 1},
      {4, 10, 900, "d2d4", SCORE_EXACT, 2}},
     {"3 500 e2e4", "3 500 d2d4", "4 900 e2e4", "4 900 d2d4"}},
    // A line already out before the count still gets its depth's last counts.
    {"TheNodeCountLetsTheHeldLineGo",
     {{6, 20, 1000, "e2e4"}, {0, 0, 1500, ""}, {6, 20, 2000, "e2e4"}, {6, 20, 2000, "e2e4"}},
     {"6 1000 e2e4", "count", "6 2000 e2e4"}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, UciInfoDisplayReports, testing::ValuesIn(REPORT_CASES),
                         [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// Hands every report of a real search to the display and keeps the last one of each depth.
class LastReportOfEachDepth final : public SearchDisplay {
public:
  explicit LastReportOfEachDepth(UciInfoDisplay& display) : display_(display) {}
  // Forwards first, then stores a full copy. Later reports of the same depth overwrite it, so what
  // remains at the end is the final one, for line number 1 only.
  void showProgress(const SearchStats& stats) override {
    display_.showProgress(stats);
    if (stats.multipv == 1) last[stats.depth] = stats;
  }
  // Node counts are not passed on. One arriving in the middle of a depth would release the held
  // line early and make the depth appear twice, depending on how fast the machine is.
  void showNodes(std::uint64_t) override {}
  std::map<int, SearchStats> last;

private:
  UciInfoDisplay& display_;
};

// "depth D multipv M score S [bound]": what a line found, without its counters.
std::string findingOf(const std::string& line) {
  // Everything from " nodes " on is counters or moves. Without that word the whole line is kept.
  std::string finding = line.substr(0, line.find(" nodes "));
  const std::size_t selective = finding.find(" seldepth ");
  // Cuts from " seldepth " up to " multipv ", so "info depth 5 seldepth 8 multipv 1 score cp 100"
  // becomes "info depth 5 multipv 1 score cp 100". Two reports of one finding may differ in
  // selective depth and must still compare equal.
  if (selective != std::string::npos) finding.erase(selective, finding.find(" multipv ") - selective);
  return finding;
}

TEST(UciInfoDisplay, RealSearchesShowEachDepthOnceEndingWithItsFinalReport) {
  struct Case {
    const char* fen;
    int multiPv;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 1},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1},
      {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 1},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 3},
  };
  auto searcher = std::make_unique<Searcher>();
  for (const Case& c : cases) {
    Position start;
    ASSERT_TRUE(SetFromFen(start, c.fen)) << c.fen;
    // Cleared once per position, not per search: the searches to 2 up to 6 plies start with the
    // entries of the shorter ones.
    searcher->clearTable();
    for (int plies = 1; plies <= 6; ++plies) {
      std::ostringstream out;
      UciOutput output(out);
      UciInfoDisplay display(output);
      LastReportOfEachDepth reports(display);
      SearchRequest request = DepthRequest(start, plies);
      // The search reports to the recorder, which hands on to the display, so both see the same
      // reports in the same order.
      request.display = &reports;
      request.multi_pv = c.multiPv;
      display.startSearch();
      searcher->think(request);
      // Lets out a line that is still held; without it the last depth could be missing from the
      // output.
      display.finishSearch();

      std::vector<std::string> lines;
      for (const std::string& line : splitLines(out.str()))
        if (!pvOf(line).empty()) lines.push_back(line);
      ASSERT_FALSE(lines.empty()) << c.fen;
      for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string earlier = pvOf(lines[i - 1]), later = pvOf(lines[i]);
        // One line being the beginning of the other counts as the same line, as a depth may end
        // with a shorter or longer version of what it reported before.
        const bool oneLinePartOfTheOther = earlier.rfind(later, 0) == 0 || later.rfind(earlier, 0) == 0;
        EXPECT_FALSE(findingOf(lines[i - 1]) == findingOf(lines[i]) && oneLinePartOfTheOther)
            << c.fen << " to " << plies << " plies:\n"
            << out.str();
      }
      // Goes through the depths that the search really reported, so one that ends before the
      // requested depth, for example on a mate, is not held to depths it never reached.
      for (const auto& [depth, last] : reports.last) {
        std::string shown;
        for (const std::string& line : lines)
          if (fieldOf(line, "depth") == depth && fieldOf(line, "multipv") == 1) shown = line;
        ASSERT_FALSE(shown.empty()) << c.fen << " depth " << depth;
        // The node count proves that the line shown came from the final report of its depth and
        // not from the moment the move was found.
        EXPECT_EQ(fieldOf(shown, "nodes"), static_cast<long long>(last.num_nodes)) << c.fen << '\n' << out.str();
        std::string finalMoves;
        // The index is checked before the entry is read, so a line that fills the whole array
        // without an ending NO_MOVE stays within bounds.
        for (int i = 0; i < BEST_LINE_MOVES && !last.best_line[i].isNull(); ++i)
          finalMoves += MoveToEngineText(last.best_line[i]) + ' ';
        // Only the beginning has to agree: the line shown may go on past the moves of the final
        // report.
        EXPECT_EQ(pvOf(shown).rfind(finalMoves, 0), 0u) << c.fen << '\n' << out.str();
      }
    }
  }
}

} // namespace
} // namespace tarn::cli
