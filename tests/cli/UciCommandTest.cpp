// tarn-cli's engine protocol, driven line by line as a GUI would drive it.

#include "board/Attacks.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Position.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Bounds that only catch a search that never ends; a loaded machine stays far below them.
constexpr int HANG_BOUND_MS = 20000;

// tarn-cli's environment: the caller's, with TARN_HOME naming tarn-cli's own
// folder, where the build puts the opening book.
std::vector<std::string> engineEnvironment() {
  // The equals sign belongs to the prefix, so only this exact variable is dropped from the
  // caller's environment and a longer name that begins the same way is kept.
  const std::string variable = "TARN_HOME=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (std::string(*entry).rfind(variable, 0) != 0) environment.push_back(*entry);
  const std::string program = TARN_CLI_PATH;
  environment.push_back(variable + program.substr(0, program.find_last_of('/')));
  return environment;
}

// tarn-cli with no arguments, its standard input and output on pipes.
class EngineProcess {
public:
  // Starts the program with one pipe for each direction. When a pipe or the fork fails, pid_ does
  // not become positive and started() reports it, so a test must check that before it sends
  // anything.
  EngineProcess() {
    // Made before the fork: the child only calls what is safe after one.
    const std::vector<std::string> environment = engineEnvironment();
    // These pointers refer to the strings in the vector above, which must stay alive and unchanged
    // until the child has called execle.
    std::vector<char*> environmentPointers;
    for (const std::string& entry : environment) environmentPointers.push_back(const_cast<char*>(entry.c_str()));
    environmentPointers.push_back(nullptr);
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      // The child must give up the writing end of its own input. If it kept it, closing the
      // parent's end in finish() would never show up as end of file.
      close(toChild[1]);
      close(fromChild[0]);
      execle(TARN_CLI_PATH, TARN_CLI_PATH, static_cast<char*>(nullptr), environmentPointers.data());
      // Reached only when the program could not be executed. _exit skips the exit handlers and the
      // output buffers copied from the test process, and finish() then returns 127.
      _exit(127);
    }
    close(toChild[0]);
    // With the parent's copy of the writing end closed, a read reports end of file once the child
    // is gone, and waitFor can return early instead of using up its time.
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
  }
  // Cleans up after a test that left early or an engine that would not quit. A process already
  // collected by finish() is not signalled, as its number may belong to another one by then.
  ~EngineProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
  }
  // Tells only that the fork worked. A program that failed to execute shows up later, as a closed
  // pipe.
  bool started() const { return pid_ > 0; }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    // A fatal assertion leaves only this function, so the calling test goes on and usually fails
    // at its next wait.
    ASSERT_EQ(write(in_, text.data(), text.size()), ssize_t(text.size()));
  }

  // Reads lines until one starts with `prefix`; every line read is kept in `seen`.
  // Empty when none came within the bound (the engine is stuck) or the pipe closed.
  std::string waitFor(const std::string& prefix, int milliseconds = 20000) {
    // The deadline is set once for the whole call, so an engine that keeps printing other lines
    // cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      std::size_t end;
      // Lines already buffered are used up before the pipe is read again. What follows the
      // matching line stays in buffer_ for the next call, so two answers that arrive in one chunk
      // are found by two calls.
      while ((end = buffer_.find('\n')) != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        seen.push_back(line);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !readSome(int(left))) return {};
    }
  }

  // True when no line starting with `prefix` arrives within the time.
  bool silentFor(const std::string& prefix, int milliseconds) {
    const std::size_t before = seen.size();
    // No line is expected to start with this prefix, so the call collects output until the time is
    // up. The lines count as read: a later waitFor will not find them, though they remain in the
    // transcript. A closed pipe ends the wait early and counts as silence.
    waitFor("\x01never", milliseconds);
    for (std::size_t i = before; i < seen.size(); ++i)
      if (seen[i].rfind(prefix, 0) == 0) return false;
    return true;
  }

  // Closes the engine's input and polls for its exit, 200 times with 50 ms between, about ten
  // seconds in all. Returns the exit code, or -1 when the process was ended by a signal or is
  // still running; in the latter case exited_ stays false and the destructor kills it.
  int finish() {
    close(in_);
    // Marks the descriptor as closed, so that the destructor does not close the same number a
    // second time.
    in_ = -1;
    int status = 0;
    for (int i = 0; i < 200; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(50000);
    }
    return -1;
  }

  std::vector<std::string> seen;

private:
  // Waits for output and appends one chunk to buffer_, which may end in the middle of a line.
  // False stands for a timeout, an error or end of file alike.
  bool readSome(int milliseconds) {
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, milliseconds) <= 0) return false;
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, std::size_t(n));
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool exited_ = false;
  std::string buffer_;
};

// The position after the moves, from the start.
Position afterMoves(const std::vector<std::string>& moves) {
  Position position;
  // Each text is parsed in the position reached by the moves before it, so the order matters.
  // Nothing here checks that a move was legal.
  for (const std::string& text : moves) MakeMove(position, ParseEngineMove(position, text));
  return position;
}

// The move of a "bestmove" line is legal in the position, and so is the ponder move after it.
void expectLegalBestMove(const std::string& line, Position position) {
  std::istringstream words(line);
  // Words missing from the line leave their strings empty, so a "bestmove" without a ponder move
  // simply skips the last check.
  std::string keyword, best, ponderWord, ponder;
  words >> keyword >> best >> ponderWord >> ponder;
  ASSERT_EQ(keyword, "bestmove") << line;
  const Move move = ParseEngineMove(position, best);
  ASSERT_FALSE(move.isNull()) << line;
  if (ponderWord == "ponder") {
    // The ponder move is the expected reply, so it has to be legal after the best move and not
    // beside it. The position is a copy, and the caller's stays as it was.
    MakeMove(position, move);
    EXPECT_FALSE(ParseEngineMove(position, ponder).isNull()) << line;
  }
}

// The value after `word` in an info line ("depth" in "info depth 5 ..."), -1 when it has none.
long long fieldOf(const std::string& line, const std::string& word) {
  // Compares whole words, so asking for "depth" does not stop at "seldepth", and "pv" would not
  // match "multipv".
  std::istringstream words(line);
  for (std::string each; words >> each;)
    if (each == word) {
      long long value = -1;
      words >> value;
      return value;
    }
  return -1;
}

// The moves after "pv" in an info line.
std::vector<std::string> lineMoves(const std::string& line) {
  // The spaces on both sides keep "multipv" from matching, and the 4 added below is the length of
  // this text.
  const std::size_t at = line.find(" pv ");
  std::vector<std::string> moves;
  if (at == std::string::npos) return moves;
  std::istringstream words(line.substr(at + 4));
  for (std::string move; words >> move;) moves.push_back(move);
  return moves;
}

bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// The lines of the transcript that start with the prefix.
std::vector<std::string> linesStarting(const std::vector<std::string>& seen, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : seen)
    if (startsWith(line, prefix)) found.push_back(line);
  return found;
}

// Where the first line starting with the prefix is; the transcript's size when none does.
std::size_t indexOf(const std::vector<std::string>& seen, const std::string& prefix) {
  // Because a missing line yields the size, a check that one index is less than another also fails
  // when the first line never came.
  std::size_t i = 0;
  while (i < seen.size() && !startsWith(seen[i], prefix)) ++i;
  return i;
}

// The move of a "bestmove" line.
std::string bestMoveOf(const std::string& line) {
  std::istringstream words(line);
  std::string keyword, move;
  words >> keyword >> move;
  return move;
}

Position fromFen(const std::string& fen) {
  Position position;
  EXPECT_TRUE(SetFromFen(position, fen)) << fen;
  return position;
}

bool isCheckmate(Position position) {
  Move moves[MAX_MOVES];
  // Having no legal move is not enough, since that is true of stalemate as well; the side to move
  // must also be in check.
  return GenerateLegalMoves(position, moves) == 0 && !NotInCheck(position);
}

// Whether the move, played in the position, mates in two whatever the reply.
bool matesInTwo(Position position, const std::string& text) {
  // Tries every reply and, for each, every answer to it, on copies of the position. One reply
  // without a mating answer is enough to refuse the move. This judges the engine's choice by the
  // rules alone, so any correct first move passes.
  const Move move = ParseEngineMove(position, text);
  if (move.isNull()) return false;
  MakeMove(position, move);
  Move replies[MAX_MOVES];
  const int replyCount = GenerateLegalMoves(position, replies);
  for (int r = 0; r < replyCount; ++r) {
    Position afterReply = position;
    MakeMove(afterReply, replies[r]);
    Move finishes[MAX_MOVES];
    const int finishCount = GenerateLegalMoves(afterReply, finishes);
    bool mates = false;
    for (int f = 0; f < finishCount && !mates; ++f) {
      Position end = afterReply;
      MakeMove(end, finishes[f]);
      mates = isCheckmate(end);
    }
    if (!mates) return false;
  }
  // With no replies the loop never ran: the move either mated at once, which counts, or gave
  // stalemate, which does not.
  return replyCount > 0 || isCheckmate(position);
}

// Légal's mate: 1.Nf6+ gxf6 2.Bxf7#.
constexpr const char* MATE_IN_TWO_FEN = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1";
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The en passant field is empty although the pawn has just moved two squares. No black pawn could
// take it, so the legal moves are the same.
constexpr const char* AFTER_E4_FEN = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
// Slack over a node limit: the search looks at its budget every thousand nodes.
constexpr long long NODE_CHECK_SLACK = 2000;

// A book move is said in a remark and shown as a line of its own, before the
// move, so that an analysis pane that shows only lines is not left empty.
void expectBookMoveShown(const std::vector<std::string>& transcript) {
  const auto best = linesStarting(transcript, "bestmove");
  ASSERT_EQ(best.size(), 1u);
  expectLegalBestMove(best[0], Position());
  const std::string move = bestMoveOf(best[0]);
  const auto remarks = linesStarting(transcript, "info string book move ");
  ASSERT_EQ(remarks.size(), 1u);
  EXPECT_EQ(remarks[0], "info string book move " + move);
  // Exactly one depth line may appear, which rules out a search that reports its iterations after
  // the book has answered.
  const auto lines = linesStarting(transcript, "info depth ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lineMoves(lines[0]), std::vector<std::string>{move}) << lines[0];
  EXPECT_NE(lines[0].find(" score cp "), std::string::npos) << lines[0];
  EXPECT_LT(indexOf(transcript, "info depth "), indexOf(transcript, "bestmove"));
}

// What a GUI sends, without waiting for answers, and what must come back.
struct GuiExchange {
  const char* name;
  std::vector<std::string> commands;
  const char* until; // the answer that ends the exchange ...
  int count;         // ... when it has come this many times
  // Receives every line up to and including the last awaited answer. Later output is never read,
  // so a check cannot rely on it.
  std::function<void(const std::vector<std::string>& transcript)> check;
};

class UciExchange : public testing::TestWithParam<GuiExchange> {};

TEST_P(UciExchange, AnswersAsAGuiExpects) {
  const GuiExchange& exchange = GetParam();
  EngineProcess engine;
  ASSERT_TRUE(engine.started());
  // Everything is sent before any answer is read, so the engine has to cope with commands that
  // arrive while it is searching.
  for (const std::string& command : exchange.commands) engine.send(command);
  for (int i = 0; i < exchange.count; ++i)
    ASSERT_FALSE(engine.waitFor(exchange.until, HANG_BOUND_MS).empty())
        << "answer " << i + 1 << " of " << exchange.count << " ('" << exchange.until << "') did not come";
  engine.send("quit");
  EXPECT_EQ(engine.finish(), 0);
  // A command that the engine reports as ignored fails the exchange, even when the awaited answers
  // came.
  for (const std::string& line : engine.seen) EXPECT_EQ(line.find("ignored"), std::string::npos) << line;
  exchange.check(engine.seen);
}

const GuiExchange GUI_EXCHANGES[] = {
    {"PositionAndGoBeforeTheBestMoveStartASecondSearch",
     {"position startpos", "go depth 5", "position startpos moves e2e4", "go depth 4"},
     "bestmove",
     2,
     [](const std::vector<std::string>& transcript) {
       // The two positions have different sides to move, so a move from the wrong search would be
       // illegal in the other one.
       const auto best = linesStarting(transcript, "bestmove");
       ASSERT_EQ(best.size(), 2u);
       // White's move for the first search, Black's for the second.
       expectLegalBestMove(best[0], fromFen(START_FEN));
       expectLegalBestMove(best[1], fromFen(AFTER_E4_FEN));
     }},
    {"IsReadyDuringALongSearchIsAnsweredBeforeItsMove",
     {"position startpos", "go depth 40", "isready", "stop"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       EXPECT_LT(indexOf(transcript, "readyok"), indexOf(transcript, "bestmove"));
     }},
    {"SetOptionDuringPonderingTakesEffectForTheNextSearch",
     {"position startpos moves e2e4", "go ponder wtime 5000 btime 5000", "setoption name MultiPV value 2", "stop",
      "go depth 3"},
     "bestmove",
     2,
     [](const std::vector<std::string>& transcript) {
       const std::size_t firstMove = indexOf(transcript, "bestmove");
       bool twoLinesBefore = false, twoLinesAfter = false;
       // The first "bestmove" divides the transcript: a second line may show up only after it,
       // once the new option applies. The check below that no remark came means that the option
       // was accepted in the middle of pondering.
       for (std::size_t i = 0; i < transcript.size(); ++i)
         (i < firstMove ? twoLinesBefore : twoLinesAfter) |= fieldOf(transcript[i], "multipv") == 2;
       EXPECT_FALSE(twoLinesBefore);
       EXPECT_TRUE(twoLinesAfter);
       EXPECT_TRUE(linesStarting(transcript, "info string").empty());
     }},
    {"GoMateFindsTheMateInTwo",
     {std::string("position fen ") + MATE_IN_TWO_FEN, "go mate 2"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       const std::string best = bestMoveOf(linesStarting(transcript, "bestmove")[0]);
       EXPECT_TRUE(matesInTwo(fromFen(MATE_IN_TWO_FEN), best)) << best;
       bool scored = false;
       // The space after the 2 keeps longer mates such as "mate 20" from matching.
       for (const std::string& line : transcript) scored |= line.find(" score mate 2 ") != std::string::npos;
       EXPECT_TRUE(scored);
     }},
    {"GoNodesStopsAtTheNodeCount",
     {"position startpos", "go nodes 20000"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       expectLegalBestMove(linesStarting(transcript, "bestmove")[0], Position());
       for (const std::string& line : linesStarting(transcript, "info depth"))
         EXPECT_LE(fieldOf(line, "nodes"), 20000 + NODE_CHECK_SLACK) << line;
     }},
    {"GoDepthSearchesToThatDepth",
     {"position startpos", "go depth 4"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       long long deepest = 0;
       for (const std::string& line : linesStarting(transcript, "info depth"))
         deepest = std::max(deepest, fieldOf(line, "depth"));
       // Equality tests both directions: the search must reach depth 4 and must not begin to
       // report depth 5.
       EXPECT_EQ(deepest, 4);
     }},
    {"GoMoveTimeEndsTheSearch",
     {"position startpos", "go movetime 200"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       expectLegalBestMove(linesStarting(transcript, "bestmove")[0], Position());
     }},
    {"SearchMovesKeepsToTheListedMoves",
     {"position startpos", "go depth 5 searchmoves a2a3 h2h4"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       const std::string best = bestMoveOf(linesStarting(transcript, "bestmove")[0]);
       EXPECT_TRUE(best == "a2a3" || best == "h2h4") << best;
       for (const std::string& line : linesStarting(transcript, "info depth")) {
         const auto moves = lineMoves(line);
         ASSERT_FALSE(moves.empty()) << line;
         // The reported lines are checked as well as the final move, since a search could consider
         // other moves and still end on a listed one.
         EXPECT_TRUE(moves[0] == "a2a3" || moves[0] == "h2h4") << line;
       }
     }},
    {"DepthAndTimeTogetherTheDepthEndsFirst",
     {"position startpos", "go depth 3 movetime 600000"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       long long deepest = 0;
       for (const std::string& line : linesStarting(transcript, "info depth"))
         deepest = std::max(deepest, fieldOf(line, "depth"));
       // The time limit of 600000 ms is ten minutes, far beyond the 20 seconds allowed for the
       // answer, so the depth has to end this search.
       EXPECT_EQ(deepest, 3);
     }},
    {"DepthAndTimeTogetherTheClockEndsFirst",
     {"position startpos", "go depth 40 wtime 2000 btime 2000"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       expectLegalBestMove(linesStarting(transcript, "bestmove")[0], Position());
     }},
    {"MultiPvThreeGivesThreeDistinctMovesPerDepthInScoreOrder",
     {"setoption name MultiPV value 3", "position startpos", "go depth 5"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       // The last line of each number at each depth.
       std::map<long long, std::map<long long, std::string>> lines;
       for (const std::string& line : linesStarting(transcript, "info depth"))
         lines[fieldOf(line, "depth")][fieldOf(line, "multipv")] = line;
       ASSERT_EQ(lines.size(), 5u);
       for (const auto& [depth, numbered] : lines) {
         ASSERT_EQ(numbered.size(), 3u) << "depth " << depth;
         std::set<std::string> firstMoves;
         // Starts at the largest value so that the first line always passes. The map yields the
         // numbers in rising order, so each score is compared with that of the better line before
         // it.
         long long previousScore = std::numeric_limits<long long>::max();
         for (const auto& [number, line] : numbered) {
           ASSERT_FALSE(lineMoves(line).empty()) << line;
           firstMoves.insert(lineMoves(line)[0]);
           EXPECT_LE(fieldOf(line, "cp"), previousScore) << line;
           previousScore = fieldOf(line, "cp");
         }
         // A set drops duplicates, so a size of 3 means that the three lines start with different
         // moves.
         EXPECT_EQ(firstMoves.size(), 3u) << "depth " << depth;
       }
     }},
    {"AnOutOfRangeValueKeepsTheOldOne",
     {"setoption name MultiPV value 2", "setoption name MultiPV value 257", "setoption name Hash value 0",
      "position startpos", "go depth 3"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       // One remark each for 257 lines and for a hash of 0. The valid value 2 must pass without
       // one, and the second line seen below shows that it survived the refused change.
       EXPECT_EQ(linesStarting(transcript, "info string").size(), 2u);
       bool second = false, third = false;
       for (const std::string& line : transcript) {
         second |= fieldOf(line, "multipv") == 2;
         third |= fieldOf(line, "multipv") == 3;
       }
       EXPECT_TRUE(second);
       EXPECT_FALSE(third);
     }},
    {"StopAnswersAnInfiniteSearch",
     {"position startpos", "go infinite", "stop"},
     "bestmove",
     1,
     [](const std::vector<std::string>& transcript) {
       expectLegalBestMove(linesStarting(transcript, "bestmove")[0], Position());
     }},
    {"GoPerftCountsPerMoveAndInAll",
     {"position startpos", "go perft 3"},
     "Nodes searched",
     1,
     [](const std::vector<std::string>& transcript) {
       EXPECT_EQ(linesStarting(transcript, "Nodes searched")[0], "Nodes searched: 8902");
       int moves = 0;
       // Counts lines such as "a2a3: 380", where the colon follows a move of four characters. In
       // the line of the total it stands much further on, so that line is not counted. The start
       // position has 20 moves.
       for (const std::string& line : transcript) moves += line.find(": ") == 4 ? 1 : 0;
       EXPECT_EQ(moves, 20);
     }},
    {"OwnBookAnswersFromTheBookAndSaysSo",
     {"setoption name OwnBook value true", "position startpos", "go wtime 60000 btime 60000"},
     "bestmove",
     1,
     expectBookMoveShown},
    {"OwnBookAnswersAnAnalysisPaneWithALine",
     {"setoption name OwnBook value true", "position startpos", "go movetime 1000"},
     "bestmove",
     1,
     expectBookMoveShown},
};

// The name of an exchange becomes part of the test's name, so it must be unique in the table and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Gui, UciExchange, testing::ValuesIn(GUI_EXCHANGES),
                         [](const testing::TestParamInfo<GuiExchange>& info) { return info.param.name; });

// One process goes through a whole session, so each step meets the state the previous one left.
// Every search must have given its "bestmove" before the next begins, or a late answer would be
// taken for the new one.
TEST(UciCommand, HandshakeSearchesStopAndPonder) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());

  engine.send("uci");
  ASSERT_FALSE(engine.waitFor("uciok").empty());
  bool named = false, hash = false;
  // The transcript is complete at this point, because the engine's name and options come before
  // "uciok".
  for (const std::string& line : engine.seen) {
    named |= line == "id name Tarn 3.0";
    hash |= line.rfind("option name Hash type spin", 0) == 0;
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(hash);
  engine.send("setoption name Hash value 8");
  engine.send("ucinewgame");
  engine.send("isready");
  ASSERT_FALSE(engine.waitFor("readyok").empty());

  // A fixed time per move.
  engine.send("position startpos moves e2e4");
  engine.send("go movetime 200");
  std::string best = engine.waitFor("bestmove");
  expectLegalBestMove(best, afterMoves({"e2e4"}));
  bool sawInfo = false;
  for (const std::string& line : engine.seen)
    sawInfo |= line.rfind("info depth ", 0) == 0 && line.find(" score ") != std::string::npos &&
               line.find(" pv ") != std::string::npos;
  EXPECT_TRUE(sawInfo);

  // An infinite search answers only after stop, and answers isready meanwhile.
  engine.send("position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  engine.send("go infinite");
  engine.send("isready");
  ASSERT_FALSE(engine.waitFor("readyok").empty());
  // Looks only at what is read from here on; lines that came before "readyok" were taken by the
  // wait above.
  EXPECT_TRUE(engine.silentFor("bestmove", 300));
  engine.send("stop");
  best = engine.waitFor("bestmove", HANG_BOUND_MS);
  Position italian;
  ASSERT_TRUE(SetFromFen(italian, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
  expectLegalBestMove(best, italian);

  // Pondering: nothing until ponderhit, then a move within the clock.
  engine.send("position startpos moves d2d4 d7d5");
  engine.send("go ponder wtime 2000 btime 2000 winc 50 binc 50");
  EXPECT_TRUE(engine.silentFor("bestmove", 300));
  engine.send("ponderhit");
  best = engine.waitFor("bestmove", HANG_BOUND_MS);
  expectLegalBestMove(best, afterMoves({"d2d4", "d7d5"}));

  // A search that finds mate at once still waits for stop when infinite.
  engine.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  engine.send("go infinite");
  EXPECT_TRUE(engine.silentFor("bestmove", 300));
  engine.send("stop");
  // The first 13 characters are exactly "bestmove a1a8", so a ponder move behind it would not
  // matter. If no answer came, the comparison simply fails.
  EXPECT_EQ(engine.waitFor("bestmove", HANG_BOUND_MS).substr(0, 13), "bestmove a1a8");

  engine.send("quit");
  EXPECT_EQ(engine.finish(), 0);
}

// All the bad lines go to the same process, so each must be refused without upsetting what
// follows. Waiting for the remark after each line ties every answer to its own command, since
// waitFor uses it up.
TEST(UciCommand, MalformedLinesGetAnInfoStringAndNothingBreaks) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());
  for (const char* line :
       {"hello there", "position", "position fen 8/8/8 w - - 0 1", "position startpos moves e2e5", "go depth x",
        "go depth 5 sideways", "go searchmoves", "go searchmoves e2e5", "go perft 0", "debug maybe",
        "setoption name Hash value lots", "setoption name Nonsense value 1", "setoption name Ponder value yes"}) {
    engine.send(line);
    const std::string answer = engine.waitFor("info string", HANG_BOUND_MS);
    EXPECT_FALSE(answer.empty()) << line;
  }
  // The illegal move left the start position in place.
  engine.send("go depth 2");
  // A legal move for White from the start position shows that none of the refused lines changed
  // the board and that the engine can still search.
  expectLegalBestMove(engine.waitFor("bestmove", 10000), Position());
  engine.send("quit");
  EXPECT_EQ(engine.finish(), 0);
}

} // namespace
} // namespace tarn
