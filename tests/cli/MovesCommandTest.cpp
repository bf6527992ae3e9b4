// tarn-cli moves, run as a program.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs tarn-cli moves with lists of arguments and compares status, output and errors exactly.
// runCli quotes each argument for the shell, reads standard output through a pipe and sends
// standard error to a temporary file, so the two streams stay apart. The parameterized test puts
// "moves" in front of each case's arguments, and the cases cover move notation, FEN input, the
// board drawing and the ways a run can fail.
struct CliRun {
  int status;
  std::string out, err;
};

// Inside single quotes the shell takes every character as it is except the quote itself, which has
// to close the string, add an escaped quote and open it again: a'b becomes 'a'\''b'.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

CliRun runCli(const std::vector<std::string>& args) {
  // The process id keeps test programs that run at the same time from writing to the same file.
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("tarn-moves-test-" + std::to_string(getpid()) + ".err");
  std::string command = quoted(TARN_CLI_PATH);
  for (const std::string& arg : args) command += ' ' + quoted(arg);
  command += " 2>" + quoted(errFile.string());
  CliRun run{-1, {}, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, read);
  // pclose waits for the program to end, so the error file is complete when it is read below.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  std::filesystem::remove(errFile);
  return run;
}

struct MovesCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MovesCase. It makes failure messages show the case's name.
void PrintTo(const MovesCase& c, std::ostream* out) { *out << c.name; }

class MovesCommandTest : public ::testing::TestWithParam<MovesCase> {};

TEST_P(MovesCommandTest, PrintsMovesAndFen) {
  const MovesCase& c = GetParam();
  std::vector<std::string> args{"moves"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const CliRun run = runCli(args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

// Status 1 means a move was refused, 2 that the options or the FEN were. A refused move keeps the
// lines of the moves before it but prints no final FEN: "e4 e5 Ke3" gives two lines and an error.
// Nd7 is refused because the knights on b8 and f6 can both go there. An unquoted FEN arrives as
// several arguments, and its counters "3 40" do not reach the output, which ends in "0 1".
INSTANTIATE_TEST_SUITE_P(
    Cases, MovesCommandTest,
    ::testing::Values(
        MovesCase{"NoMoves", {}, 0, "fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", ""},
        MovesCase{"SanAndCoordinates",
                  {"e4", "e7e5", "Ng1-f3", "b8-c6", "Bb5", "a6", "Bxc6", "dxc6", "0-0"},
                  0,
                  "e2e4 e4\ne7e5 e5\ng1f3 Nf3\nb8c6 Nc6\nf1b5 Bb5\na7a6 a6\nb5c6 Bxc6\nd7c6 dxc6\ne1g1 O-O\n"
                  "fen: r1bqkbnr/1pp2ppp/p1p5/4p3/4P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 0 1\n",
                  ""},
        MovesCase{"QuotedFenPromotionAndMate",
                  {"--fen", "3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "exd8=Q"},
                  0,
                  "e7d8q exd8=Q#\nfen: 3Q3k/6pp/8/8/8/8/8/4K3 b - - 0 1\n",
                  ""},
        MovesCase{"UnquotedFenAndEnPassant",
                  {"--fen", "4k3/8/8/3pP3/8/8/8/4K3", "w", "-", "d6", "3", "40", "ed6", "Kd7"},
                  0,
                  "e5d6 exd6\ne8d7 Kd7\nfen: 8/3k4/3P4/8/8/8/8/4K3 w - - 0 1\n",
                  ""},
        MovesCase{"MoveOfAbsentPieceStops",
                  {"--board", "--fen", "4k3/8/8/8/8/8/8/4K2R w K -", "e7e8q"},
                  1,
                  "",
                  "illegal move: e7e8q\n"},
        MovesCase{"BoardDrawing",
                  {"--fen", "4k3/8/8/8/8/8/8/4K2R w K -", "--board", "O-O"},
                  0,
                  "e1g1 O-O\nfen: 4k3/8/8/8/8/8/8/5RK1 b - - 0 1\n"
                  "  --------------- \n8| | | | |k| | | |\n7| | | | | | | | |\n6| | | | | | | | |\n"
                  "5| | | | | | | | |\n4| | | | | | | | |\n3| | | | | | | | |\n2| | | | | | | | |\n"
                  "1| | | | | |R|K| |\n  --------------- \n  a b c d e f g h \n",
                  ""},
        MovesCase{"IllegalMoveStops", {"e4", "e5", "Ke3"}, 1, "e2e4 e4\ne7e5 e5\n", "illegal move: Ke3\n"},
        MovesCase{
            "AmbiguousMoveStops", {"--fen", "1n2k3/8/5n2/8/8/8/8/4K3 b - -", "Nd7"}, 1, "", "illegal move: Nd7\n"},
        MovesCase{"WrongSideStops", {"e5"}, 1, "", "illegal move: e5\n"},
        MovesCase{"BadFen",
                  {"--fen", "8/8/8/8/8/8/8/8 w - -", "e4"},
                  2,
                  "",
                  "moves: Invalid FEN: each side must have exactly one king.\n"},
        MovesCase{"MissingFen", {"--fen"}, 2, "", "moves: --fen needs a FEN\n"},
        MovesCase{"UnknownOption",
                  {"--fast", "e4"},
                  2,
                  "",
                  "moves: unknown option '--fast' (usage: moves [--fen FEN] [--board] MOVE...)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
