// tarn-cli play, run as a program in a folder of its own (no settings, no book).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct PlayRun {
  int status = -1;
  std::vector<std::string> lines;
};

// Runs `input | TARN_HOME=folder tarn-cli play ARGS` and collects standard output.
PlayRun runPlay(const std::string& args, const std::string& input) {
  const auto folder = std::filesystem::temp_directory_path() / ("tarn-play-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string command =
      "(" + input + ") | TARN_HOME='" + folder.string() + "' '" + TARN_CLI_PATH + "' play " + args + " 2>/dev/null";
  PlayRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string out;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, read);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  std::filesystem::remove_all(folder);
  return run;
}

// Engine against engine at depth 3 plays a whole game and announces a result
// that agrees with the message shown before it.
TEST(PlayCommand, EngineAgainstEngineFinishesWithTheRightResult) {
  const PlayRun run = runPlay("--white engine:depth=3 --black engine:depth=3", "true");
  ASSERT_EQ(run.status, 0);
  ASSERT_GE(run.lines.size(), 3u);
  const std::string& result = run.lines.back();
  const std::string& announcement = run.lines[run.lines.size() - 2];
  ASSERT_EQ(result.rfind("Result: ", 0), 0u) << result;
  const std::string score = result.substr(8);
  struct Expectation {
    const char* announcement;
    const char* score;
  };
  const Expectation expectations[] = {
      {"White wins", "1-0"},
      {"Black wins", "0-1"},
      {"White resigns", "0-1"},
      {"Black resigns", "1-0"},
      {"Stalemate", "1/2-1/2"},
      {"Draw", "1/2-1/2"},
      {"Draw by repetition", "1/2-1/2"},
      {"Draw: insufficient material", "1/2-1/2"},
  };
  bool matched = false;
  for (const auto& e : expectations)
    if (announcement == e.announcement) {
      EXPECT_EQ(score, e.score) << announcement;
      matched = true;
    }
  if (announcement.rfind("Draw: adjudicated", 0) == 0) {
    EXPECT_EQ(score, "1/2-1/2");
    matched = true;
  }
  EXPECT_TRUE(matched) << "unexpected announcement: " << announcement;
  EXPECT_EQ(run.lines.front().rfind("1. ", 0), 0u) << run.lines.front();
}

TEST(PlayCommand, PersonMovesAndTheEngineAnswers) {
  // The pauses give the engine time to answer even in the sanitizer build on a loaded machine.
  const PlayRun run = runPlay("--black engine:depth=2 --no-ponder",
                              "printf 'e4\\n'; sleep 4; printf 'xx9\\nundo\\nredo\\n'; sleep 2; printf 'quit\\n'");
  ASSERT_EQ(run.status, 0);
  ASSERT_GE(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[0], "1. e4");
  EXPECT_EQ(run.lines[1].rfind("1... ", 0), 0u) << run.lines[1];
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "illegal move: xx9"), run.lines.end());
  // undo takes the engine's reply back (the last move shown is e4 again), redo
  // plays it again: the move alone, as its search's figures are gone.
  const auto undone = std::find(run.lines.begin() + 2, run.lines.end(), "1. e4");
  ASSERT_NE(undone, run.lines.end());
  const std::string reply = run.lines[1].substr(0, run.lines[1].find(' ', std::string("1... ").size()));
  EXPECT_NE(std::find(undone, run.lines.end(), reply), run.lines.end()) << reply;
}

TEST(PlayCommand, BadPlayerIsRejected) {
  for (const char* player : {"engine:speed=9", "human:clock=0+1", "human:clock=5", "human:", "engine:clock=3+x"}) {
    const PlayRun run = runPlay(std::string("--white ") + player, "true");
    EXPECT_EQ(run.status, 2) << player;
  }
}

// A person plays on a clock of their own: both countdowns are shown, and the
// person's first move, made before their clock started, costs nothing.
TEST(PlayCommand, APersonPlaysOnTheClock) {
  const PlayRun run = runPlay("--white human:clock=2+0 --black engine:clock=1+0 --no-book --no-ponder",
                              "printf 'e4\n'; sleep 3; printf 'quit\n'");
  ASSERT_EQ(run.status, 0);
  const auto clocks = std::find_if(run.lines.begin(), run.lines.end(),
                                   [](const std::string& line) { return line.rfind("Clocks: ", 0) == 0; });
  ASSERT_NE(clocks, run.lines.end());
  EXPECT_EQ(clocks->rfind("Clocks: White 2:00, Black ", 0), 0u) << *clocks;
}

} // namespace
