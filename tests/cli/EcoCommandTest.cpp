// tarn-cli eco, run as a separate program.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs tarn-cli eco through the shell for each row of a case table and compares exit status,
// standard output and standard error exactly. runEco builds the command and catches both streams
// in temporary files; the parameterized test hands it a row's arguments and checks the three
// results. A new case needs only a new row, with its arguments written as shell text.
struct CliResult {
  int status;
  std::string out, err;
};

std::string readFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs "tarn-cli eco ARGS" (ARGS already quoted for the shell).
CliResult runEco(const std::string& args) {
  // mkstemp fills in the X's in place, so these must be writable arrays, and creates each file
  // under an unused name. The shell reopens the files by path, so the descriptors can be closed
  // first.
  char outPath[] = "/tmp/tarn-eco-outXXXXXX";
  char errPath[] = "/tmp/tarn-eco-errXXXXXX";
  const int outFd = mkstemp(outPath), errFd = mkstemp(errPath);
  EXPECT_GE(outFd, 0);
  EXPECT_GE(errFd, 0);
  close(outFd);
  close(errFd);
  const std::string command = std::string("'") + TARN_CLI_PATH + "' eco " + args + " >" + outPath + " 2>" + errPath;
  const int raw = std::system(command.c_str());
  // A run ended by a signal has no exit code and gives -1, which no case expects.
  CliResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(outPath), readFile(errPath)};
  std::remove(outPath);
  std::remove(errPath);
  return result;
}

struct EcoCommandCase {
  const char* label;
  const char* args;
  int status;
  const char* out;
  const char* err;
};

class EcoCommand : public ::testing::TestWithParam<EcoCommandCase> {};

TEST_P(EcoCommand, PrintsTheOpeningOrRejectsTheMove) {
  const EcoCommandCase& c = GetParam();
  const CliResult result = runEco(c.args);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
}

// A rejected move leaves standard output empty, even after good moves.
constexpr EcoCommandCase ECO_COMMAND_CASES[] = {
    {"EngineMoves", "e2e4 c7c5", 0, "B20 Sicilian Defense\n", ""},
    {"MoveNumbers", "1.d2d4 g8f6 2. c2c4 g7g6 3.b1c3 f8g7", 0, "E61 King's Indian Defense\n", ""},
    {"SanMoves", "e4 e5 Nf3 Nc6 Bb5", 0, "C60 Ruy Lopez\n", ""},
    {"SanWithNumbersAndChecks", "1.e4 c5 2.Nf3 d6 3.Bb5+", 0, "B51 Sicilian Defense, Rossolimo Variation\n", ""},
    {"MixedForms", "d2d4 Nf6 c2c4 e6 Nc3 f8b4", 0, "E20 Nimzo-Indian Defense\n", ""},
    {"CodeWithoutName", "e2e4 e7e5", 0, "C20\n", ""},
    {"NothingKnown", "", 0, "(no ECO code)\n", ""},
    {"IllegalMove", "e2e4 e2e4", 1, "", "illegal move: e2e4\n"},
    {"IllegalSan", "e4 e5 Ke3", 1, "", "illegal move: Ke3\n"},
    {"Gibberish", "e2e4 'x?'", 1, "", "illegal move: x?\n"},
};

INSTANTIATE_TEST_SUITE_P(Cli, EcoCommand, ::testing::ValuesIn(ECO_COMMAND_CASES),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
