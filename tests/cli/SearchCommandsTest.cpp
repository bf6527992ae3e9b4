// tarn-cli search and bench, run as a person would run them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// The node count of `tarn-cli bench 5`. It changes only when the search or
// the evaluation is meant to behave differently; record the new one then.
constexpr unsigned long long BENCH_DEPTH_5_SIGNATURE = 444162;

struct CliRun {
  int status;
  std::string out;
};

CliRun runCli(const std::string& arguments) {
  const std::string command = std::string(TARN_CLI_PATH) + " " + arguments + " 2>&1";
  CliRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

unsigned long long numberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return 0;
  return std::stoull(text.substr(at + label.size()));
}

TEST(BenchCommand, NodeCountIsTheRecordedSignatureOnEveryRun) {
  const CliRun first = runCli("bench 5");
  const CliRun second = runCli("bench 5");
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(numberAfter(first.out, "Nodes searched: "), BENCH_DEPTH_5_SIGNATURE);
  EXPECT_EQ(numberAfter(second.out, "Nodes searched: "), BENCH_DEPTH_5_SIGNATURE);
  EXPECT_NE(first.out.find("Position 30/30: "), std::string::npos);
  EXPECT_NE(first.out.find("Nodes/second: "), std::string::npos);
}

TEST(SearchCommand, PrintsPlyLinesStatisticsAndTheBestMove) {
  const CliRun run = runCli("search --depth 4 --output 1 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("ply 1.  Ra8#\t"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" searches of hash table, "), std::string::npos);
  EXPECT_NE(run.out.find("bestmove a1a8\n"), std::string::npos);
}

TEST(SearchCommand, BadInputIsRefusedWithAMessage) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  for (const Case& c : {Case{"search --depth 0", "bad depth"}, Case{"search --depth 3 --time 2", "bad time"},
                        Case{"search --output 4", "bad output mode"}, Case{"search --fast", "missing value"},
                        Case{"search --depth 3 8/8/8/8/8/8/8/8 w - - 0 1", "search: "}, Case{"bench x", "bad depth"}}) {
    const CliRun run = runCli(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << ": " << run.out;
  }
}

TEST(SearchCommand, MatedPositionHasNoBestMove) {
  const CliRun run = runCli("search --depth 3 R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("bestmove (none)"), std::string::npos) << run.out;
}

} // namespace
