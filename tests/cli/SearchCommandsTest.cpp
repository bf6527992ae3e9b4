// tarn-cli search and bench, run as a person would run them.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// The node count of `tarn-cli bench 5`. It changes only when the search or
// the evaluation is meant to behave differently; record the new one then.
constexpr unsigned long long BENCH_DEPTH_5_SIGNATURE = 444162;

// One finished run. The status is the program's exit code, or -1 when it could not be run or did
// not exit normally, and the text holds standard output and standard error together.
struct CliRun {
  int status;
  std::string out;
};

// The arguments reach the shell unquoted, so a FEN is split at its spaces and arrives as several
// arguments. Standard error is merged into the pipe because the tests for bad input look for
// messages in the same text.
CliRun runCli(const std::string& arguments) {
  const std::string command = std::string(TARN_CLI_PATH) + " " + arguments + " 2>&1";
  CliRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  // The buffer size does not limit a line: fgets hands a longer one over in pieces, which are
  // joined again here.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  // pclose waits for the program and returns a raw wait status, which must be taken apart before
  // it can be compared with an exit code.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Reads the number behind the first occurrence of the label: "Nodes searched: 500" gives 500. A
// missing label gives 0, which no recorded signature equals, but a label with no number behind it
// makes stoull throw.
unsigned long long numberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return 0;
  return std::stoull(text.substr(at + label.size()));
}

// Two separate processes must both reach the recorded count, so a count that varies from run to
// run fails here as well as one that has changed.
TEST(BenchCommand, NodeCountIsTheRecordedSignatureOnEveryRun) {
  const CliRun first = runCli("bench 5");
  const CliRun second = runCli("bench 5");
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(numberAfter(first.out, "Nodes searched: "), BENCH_DEPTH_5_SIGNATURE);
  EXPECT_EQ(numberAfter(second.out, "Nodes searched: "), BENCH_DEPTH_5_SIGNATURE);
  // The line of the last position shows that the bench went through its whole set.
  EXPECT_NE(first.out.find("Position 30/30: "), std::string::npos);
  EXPECT_NE(first.out.find("Nodes/second: "), std::string::npos);
}

TEST(SearchCommand, PrintsPlyLinesStatisticsAndTheBestMove) {
  const CliRun run = runCli("search --depth 4 --output 1 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  ASSERT_EQ(run.status, 0) << run.out;
  // The rook mates on the back rank because Black's own pawns block the king's way out. The tab
  // pins the end of the move's text, so nothing may follow the mate sign.
  EXPECT_NE(run.out.find("ply 1.  Ra8#\t"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" searches of hash table, "), std::string::npos);
  EXPECT_NE(run.out.find("bestmove a1a8\n"), std::string::npos);
}

TEST(SearchCommand, BadInputIsRefusedWithAMessage) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  // A depth and a time exclude each other, an option at the end of the line lacks its value, and a
  // board without kings is refused under the command's own name.
  for (const Case& c : {Case{"search --depth 0", "bad depth"}, Case{"search --depth 3 --time 2", "bad time"},
                        Case{"search --output 4", "bad output mode"}, Case{"search --fast", "missing value"},
                        Case{"search --depth 3 8/8/8/8/8/8/8/8 w - - 0 1", "search: "}, Case{"bench x", "bad depth"}}) {
    const CliRun run = runCli(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << ": " << run.out;
  }
}

// Black is already mated by the rook on a8. That is a valid question with no move as its answer,
// so the exit status is 0 and not 2.
TEST(SearchCommand, MatedPositionHasNoBestMove) {
  const CliRun run = runCli("search --depth 3 R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("bestmove (none)"), std::string::npos) << run.out;
}

// A mate in two: the best lines say "#2" from White's side and end in the mate.
TEST(AnalyseCommand, AMateInTwoIsShownWithItsLine) {
  const CliRun run = runCli("analyse --lines 2 --depth 6 k7/8/2K5/8/8/8/8/7R w - - 0 1");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string first = run.out.substr(0, run.out.find('\n'));
  EXPECT_EQ(first.rfind("1. #2  depth ", 0), 0u) << run.out;
  // Both king moves leave Black a single reply and mate on the next move, so either may be listed
  // first.
  EXPECT_TRUE(first.ends_with("1. Kb6 Kb8 2. Rh8#") || first.ends_with("1. Kc7 Ka7 2. Ra1#")) << first;
  EXPECT_NE(run.out.find("\n2. #2  depth "), std::string::npos) << "both mates are lines: " << run.out;
}

// Scores read from White's side and lines are numbered from the FEN's move,
// with "..." when Black is to move.
TEST(AnalyseCommand, ScoresFromWhitesSideAndNumberedLines) {
  const struct {
    const char* fen;
    const char* start; // of the first line
    const char* line;  // in the first line
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "1. #1  depth ", "  1. Ra8#"},
      {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 30", "1. -#1  depth ", "  30... Rd1#"},
      {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12", "1. +", "  12... "},
  };
  for (const auto& c : cases) {
    const CliRun run = runCli(std::string("analyse --lines 1 --depth 4 ") + c.fen);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string first = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(first.rfind(c.start, 0), 0u) << c.fen << ": " << first;
    EXPECT_NE(first.find(c.line), std::string::npos) << c.fen << ": " << first;
  }
}

// A game of a PGN file after some plies.
TEST(AnalyseCommand, APositionOfAGameFile) {
  const std::string file = ::testing::TempDir() + "analyse-game.pgn";
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before the program opens it.
  std::ofstream(file) << "[Event \"a\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n\n[Event \"b\"]\n\n1. d4 d5 *\n";
  const CliRun second = runCli("analyse --lines 1 --depth 3 --pgn " + file + " --game 2 --ply 1");
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find("depth 3  1... "), std::string::npos) << "Black's first move: " << second.out;
  // Without a game or a ply the end of the first game is taken: four plies are played, so White's
  // third move comes next.
  const CliRun end = runCli("analyse --lines 1 --depth 3 --pgn " + file);
  ASSERT_EQ(end.status, 0) << end.out;
  EXPECT_NE(end.out.find("depth 3  3. "), std::string::npos) << "after the whole first game: " << end.out;
  // Ply 9 lies beyond the four plies of the first game, which is an error and is not cut down to
  // the last position.
  const CliRun beyond = runCli("analyse --depth 3 --pgn " + file + " --ply 9");
  EXPECT_EQ(beyond.status, 2) << beyond.out;
  std::remove(file.c_str());
}

TEST(AnalyseCommand, BadInputIsRefusedWithAMessage) {
  for (const char* arguments :
       {"analyse --lines 6", "analyse --lines 0", "analyse --depth 3 --time 2", "analyse --pgn", "analyse --bogus 1",
        "analyse --depth 3 8/8/8/8/8/8/8/8 w - - 0 1", "analyse --pgn /nonexistent/file.pgn",
        "analyse --pgn x.pgn 8/8/8/4k3/8/8/8/4K3 w - - 0 1"}) {
    const CliRun run = runCli(arguments);
    EXPECT_EQ(run.status, 2) << arguments << ": " << run.out;
    // Only the presence of some message is asked for here, not its wording.
    EXPECT_FALSE(run.out.empty()) << arguments;
  }
}

} // namespace
