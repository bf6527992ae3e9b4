// tarn-cli eval, run as a person would run it.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <sys/wait.h>

namespace {

// Runs tarn-cli eval through a pipe and checks the scores it prints. Most tests turn the output
// into a map of names to values with fields(), then test relations between the numbers, such as
// the total being the sum of its parts, so that few exact scores are fixed here. The last test
// merges standard error into the captured text, because there the message is what counts.
struct CliRun {
  int status;
  std::string out;
};

// Runs tarn-cli with the arguments (already quoted for the shell); stderr goes
// to stdout when `withErrors` is set, else it is dropped.
CliRun runCli(const std::string& arguments, bool withErrors = false) {
  const std::string command = std::string(TARN_CLI_PATH) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
  CliRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// The "name: value" lines of the output.
std::map<std::string, std::string> fields(const std::string& text) {
  std::map<std::string, std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) {
      // Leading spaces are skipped so that indented lines get plain names: "  pieces: 12" is
      // stored as "pieces" with the value "12". Lines without ": " are left out.
      const std::size_t first = line.find_first_not_of(' ');
      result[line.substr(first, colon - first)] = line.substr(colon + 2);
    }
    // When the last line has no newline, end is the text's size, so this goes one past it and ends
    // the loop.
    start = end + 1;
  }
  return result;
}

TEST(EvalCommandTest, StartPositionWithoutFen) {
  const CliRun run = runCli("eval");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "material: 0\npositional: 0\ntotal: 0\ndraw: no\n");
}

TEST(EvalCommandTest, ScoresFromTheSideToMove) {
  const CliRun white = runCli("eval '4k3/8/8/8/8/8/8/R3K3 w - -'");
  const CliRun black = runCli("eval 4k3/8/8/8/8/8/8/R3K3 b - -"); // an unquoted FEN works too
  ASSERT_EQ(white.status, 0);
  ASSERT_EQ(black.status, 0);
  // The two scores are not exact opposites: they are 320 + 32 and -320 + 32, so swapping the side
  // to move does more than turn the sign.
  EXPECT_EQ(fields(white.out)["material"], "352");
  EXPECT_EQ(fields(black.out)["material"], "-288");
  for (const CliRun* run : {&white, &black}) {
    auto values = fields(run->out);
    EXPECT_EQ(std::stoi(values["total"]), std::stoi(values["material"]) + std::stoi(values["positional"]));
    EXPECT_EQ(values["draw"], "no");
  }
}

TEST(EvalCommandTest, ReportsDrawnMaterial) {
  // The last position still has a pawn on the board, so the answer cannot come from counting
  // pieces alone.
  for (const char* fen : {"4k3/8/8/8/8/8/8/1NN1K3 w - -", "4k3/8/8/8/8/8/8/2B1K3 b - -", "8/1k6/8/8/P7/2K5/8/8 w - -"})
    EXPECT_EQ(fields(runCli(std::string("eval '") + fen + "'").out)["draw"], "yes") << fen;
}

TEST(EvalCommandTest, TermsAddUpToThePositionalScore) {
  // White to move: the terms (White's view) add up to the positional score;
  // Black to move: to its negation.
  for (const char* fen :
       {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ -", "8/pp3k2/8/3P4/8/8/5PPP/6K1 b - -"}) {
    const CliRun run = runCli(std::string("eval --terms '") + fen + "'");
    ASSERT_EQ(run.status, 0) << fen;
    auto values = fields(run.out);
    int sum = 0;
    for (const char* term :
         {"pawn structure", "passed pawns", "king safety", "king placement", "pieces", "castling", "endgame"}) {
      // This must come before the lookup: operator[] would add an empty string for a missing term,
      // and std::stoi throws on that.
      ASSERT_TRUE(values.count(term)) << fen << " lacks " << term;
      sum += std::stoi(values[term]);
    }
    EXPECT_EQ(std::stoi(values["sum"]), sum) << fen;
    const int sign = std::string(fen).find(" w ") != std::string::npos ? 1 : -1;
    EXPECT_EQ(sign * sum, std::stoi(values["positional"])) << fen;
  }
}

TEST(EvalCommandTest, BadInputExitsWithStatusTwo) {
  for (const char* arguments :
       {"eval 'not a fen'", "eval '4k3/8/8/8/8/8/8/8 w - -'", "eval '4k3/8/8/8/8/8/8/R3K3 x - -'", "eval --colour"}) {
    const CliRun run = runCli(arguments, true);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.out.find("eval: "), std::string::npos) << arguments << ": " << run.out;
    // Rejected input must not print a partial score beside its message.
    EXPECT_EQ(run.out.find("material:"), std::string::npos) << arguments;
  }
}

} // namespace
