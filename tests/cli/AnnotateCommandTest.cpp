// tarn-cli annotate, run as a program: the review written into every game,
// the same with two jobs as with one at a fixed depth, a game that cannot be
// read copied as it was, bad arguments refused, and Ctrl+C leaving a valid
// file with the games done.

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace tarn {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

struct AnnotateRun {
  int status = -1;
  std::string err;
};

// Starts tarn-cli annotate with `args`, its standard error in `errFile`; the child's pid.
pid_t startAnnotate(const std::vector<std::string>& args, const std::filesystem::path& errFile) {
  std::vector<std::string> words{TARN_CLI_PATH, "annotate"};
  words.insert(words.end(), args.begin(), args.end());
  // argv holds pointers into the strings of words, so words must be complete before this loop and
  // live until posix_spawn returns. The list ends with a null pointer.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard error goes to a file, not a pipe: nobody has to drain it, and the Ctrl+C test can
  // read it while the program still runs.
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns an error number and may leave pid undefined, so a failure is turned into
  // -1 here.
  if (posix_spawn(&pid, TARN_CLI_PATH, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Blocks until the child ends and reaps it, so call it once per pid. Death by a signal gives -1,
// not an exit code.
int exitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

AnnotateRun annotate(const std::vector<std::string>& args, const TempFolder& folder) {
  AnnotateRun run;
  const std::filesystem::path errFile = folder / "annotate-stderr.txt";
  const pid_t pid = startAnnotate(args, errFile);
  if (pid < 0) return run;
  run.status = exitStatus(pid);
  run.err = readFile(errFile);
  return run;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// After 1. e4 the king on e1 can step only to e2, so 2. Ke3 is illegal and the game cannot be
// read. The blank line at the end is part of the text looked for in the output.
const std::string UNREADABLE_GAME = "[Event \"Broken\"]\n[White \"C\"]\n[Black \"D\"]\n\n1. e4 e5 2. Ke3 Nc6 *\n\n";
// Joins in the text above, so it must stay below it: constants like these are initialised in the
// order they are written in the file.
const std::string GAMES_TO_ANNOTATE =
    "[Event \"Fool\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"0-1\"]\n\n1. f3 e5 2. g4 {Oh no.} Qh4# 0-1\n\n" +
    UNREADABLE_GAME +
    "[Event \"Queen\"]\n[White \"E\"]\n[Black \"F\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 Qh4 3. d3 Nc6 *\n";

TEST(AnnotateCommand, TwoJobsMarkAsOneAndAnUnreadableGameIsCopiedAsItWas) {
  TempFolder folder;
  writeFile(folder / "in.pgn", GAMES_TO_ANNOTATE);
  const std::string in = (folder / "in.pgn").string();
  // A fixed depth, unlike a time limit, does not depend on how fast the machine is, so the two
  // files can be compared byte for byte.
  const AnnotateRun one = annotate({in, "--out", (folder / "one.pgn").string(), "--depth", "5", "--jobs", "1"}, folder);
  ASSERT_EQ(one.status, 0) << one.err;
  const AnnotateRun two = annotate({in, "--out", (folder / "two.pgn").string(), "--depth", "5", "--jobs", "2"}, folder);
  ASSERT_EQ(two.status, 0) << two.err;
  const std::string written = readFile(folder / "one.pgn");
  EXPECT_EQ(readFile(folder / "two.pgn"), written) << "two jobs review as one does";

  EXPECT_NE(written.find("2. g4?? {[%eval #-1] Oh"), std::string::npos)
      << "the move that allows mate, its score and the comment it had: " << written;
  EXPECT_NE(written.find("Qh4??"), std::string::npos) << "the queen left to the knight: " << written;
  EXPECT_NE(written.find("3. Nxh4"), std::string::npos) << "taking it, the best move missed: " << written;
  EXPECT_NE(written.find(UNREADABLE_GAME), std::string::npos) << "copied byte for byte: " << written;
  EXPECT_EQ(occurrences(written, "[Event "), 3u);
  EXPECT_NE(one.err.find("game 2 (C-D"), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("copied as it was"), std::string::npos) << one.err;
}

TEST(AnnotateCommand, BadArgumentsAreRefused) {
  TempFolder folder;
  writeFile(folder / "in.pgn", GAMES_TO_ANNOTATE);
  const std::string in = (folder / "in.pgn").string();
  const std::string out = (folder / "out.pgn").string();
  // Besides malformed values, two limits at once and an output that would overwrite the input are
  // refused; each case must end with status 2 and a message.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {in, "--depth", "0"},
      {in, "--time", "1", "--depth", "8"},
      {in, "--jobs", "0"},
      {in, "--jobs", "many"},
      {in, "--frobnicate"},
      {(folder / "missing.pgn").string()},
      {in, "--out", in},
      {in, "--engine", "'never closed"},
  };
  for (const auto& args : cases) {
    const AnnotateRun run = annotate(args, folder);
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    EXPECT_EQ(run.status, 2) << shown << run.err;
    EXPECT_FALSE(run.err.empty()) << shown;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(readFile(folder / "in.pgn"), GAMES_TO_ANNOTATE) << "the games read are never touched";
}

TEST(AnnotateCommand, CtrlCLeavesAValidFileWithTheGamesDone) {
  TempFolder folder;
  // Two short games, done in five searches by one job while the other takes the long one.
  std::string games = "[Event \"Short\"]\n\n1. e4 e5 *\n\n[Event \"Shorter\"]\n\n1. d4 *\n\n[Event \"Long\"]\n\n";
  // Counting positions, two plies give three and one ply gives two, the five searches above. These
  // twelve plies give thirteen, so the long game should still be under way when the signal comes.
  for (const char* move : {"1. d4 d5", "2. c4 e6", "3. Nc3 Nf6", "4. Bg5 Be7", "5. e3 O-O", "6. Nf3 h6"})
    games += std::string(move) + " ";
  writeFile(folder / "in.pgn", games + "*\n");
  const std::filesystem::path errFile = folder / "err.txt";
  const pid_t pid = startAnnotate(
      {(folder / "in.pgn").string(), "--out", (folder / "out.pgn").string(), "--time", "1", "--jobs", "2"}, errFile);
  // kill with pid -1 would signal every process the user may signal, so a failed start must end
  // the test here.
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The signal has to come after game 2 is reported and before the long game is done. The loop
  // ends on the report or on the deadline, and the check after it tells which.
  while (readFile(errFile).find("game 2") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(readFile(errFile).find("game 2"), std::string::npos) << readFile(errFile);
  kill(pid, SIGINT);
  // 130 is 128 + 2, the usual code for SIGINT. exitStatus gives -1 for a child killed by the
  // signal, so the program must have handled it and exited by itself.
  EXPECT_EQ(exitStatus(pid), 130) << readFile(errFile);

  const std::string written = readFile(folder / "out.pgn");
  EXPECT_EQ(occurrences(written, "[Event "), 2u) << written;
  EXPECT_NE(written.find("1. e4 {[%eval "), std::string::npos) << written;
  EXPECT_NE(written.find("1. d4 {[%eval "), std::string::npos) << written;
  EXPECT_EQ(written.find("Long"), std::string::npos) << written;
  EXPECT_NE(readFile(errFile).find("stopped"), std::string::npos);
  // rfind from position 0 matches only at the start, so this finds names beginning with .out.pgn
  // and lets out.pgn itself pass.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".out.pgn", 0), std::string::npos) << "no temporary file stays";
}

} // namespace
} // namespace tarn
