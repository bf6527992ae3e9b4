// tarn-cli's engine protocol, driven line by line as a GUI would drive it.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Position.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Bounds that only catch a search that never ends; a loaded machine stays far below them.
constexpr int HANG_BOUND_MS = 20000;

// tarn-cli with no arguments, its standard input and output on pipes.
class EngineProcess {
public:
  EngineProcess() {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      execl(TARN_CLI_PATH, TARN_CLI_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
  }
  ~EngineProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
  }
  bool started() const { return pid_ > 0; }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(in_, text.data(), text.size()), ssize_t(text.size()));
  }

  // Reads lines until one starts with `prefix`; every line read is kept in `seen`.
  // Empty when none came within the bound (the engine is stuck) or the pipe closed.
  std::string waitFor(const std::string& prefix, int milliseconds = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      std::size_t end;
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
    waitFor("\x01never", milliseconds);
    for (std::size_t i = before; i < seen.size(); ++i)
      if (seen[i].rfind(prefix, 0) == 0) return false;
    return true;
  }

  int finish() {
    close(in_);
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
  for (const std::string& text : moves) MakeMove(position, ParseEngineMove(position, text));
  return position;
}

// The move of a "bestmove" line is legal in the position, and so is the ponder move after it.
void expectLegalBestMove(const std::string& line, Position position) {
  std::istringstream words(line);
  std::string keyword, best, ponderWord, ponder;
  words >> keyword >> best >> ponderWord >> ponder;
  ASSERT_EQ(keyword, "bestmove") << line;
  const Move move = ParseEngineMove(position, best);
  ASSERT_FALSE(move.isNull()) << line;
  if (ponderWord == "ponder") {
    MakeMove(position, move);
    EXPECT_FALSE(ParseEngineMove(position, ponder).isNull()) << line;
  }
}

TEST(UciSession, HandshakeSearchesStopAndPonder) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());

  engine.send("uci");
  ASSERT_FALSE(engine.waitFor("uciok").empty());
  bool named = false, hash = false;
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
  EXPECT_EQ(engine.waitFor("bestmove", HANG_BOUND_MS).substr(0, 13), "bestmove a1a8");

  engine.send("quit");
  EXPECT_EQ(engine.finish(), 0);
}

TEST(UciSession, MalformedLinesGetAnInfoStringAndNothingBreaks) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());
  for (const char* line : {"hello there", "position", "position fen 8/8/8 w - - 0 1", "position startpos moves e2e5",
                           "go depth x", "setoption name Hash value lots", "setoption name Nonsense value 1"}) {
    engine.send(line);
    const std::string answer = engine.waitFor("info string", HANG_BOUND_MS);
    EXPECT_FALSE(answer.empty()) << line;
  }
  // The illegal move left the start position in place.
  engine.send("go depth 2");
  expectLegalBestMove(engine.waitFor("bestmove", 10000), Position());
  engine.send("quit");
  EXPECT_EQ(engine.finish(), 0);
}

} // namespace
} // namespace tarn
