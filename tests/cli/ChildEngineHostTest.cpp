// An outside engine run as a child of tarn-cli: a fake engine (a shell
// script written for each test) plays through OutsideEnginePlayer on an
// EventQueue, or fails in each way an engine can, and no process or queued
// task outlives the host. And the splitting of the command a person types.

#include "cli/ChildEngineHost.h"

#include "board/EngineMoveText.h"
#include "game/OutsideEngine.h"
#include "platform/TaskQueue.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tarn::cli {
namespace {

constexpr std::uint32_t ENGINE_WAIT_MS = 10000;

struct SplitCase {
  const char* name;
  const char* command;
  std::vector<std::string> words; // empty: refused
};

class SplitEngineCommandTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitEngineCommandTest, SplitsAsAShellWouldWithoutExpandingAnything) {
  EXPECT_EQ(SplitEngineCommand(GetParam().command), GetParam().words);
}

const SplitCase SPLIT_CASES[] = {
    {"Empty", "", {}},
    {"OnlyBlanks", " \t ", {}},
    {"PlainPath", "/usr/games/stockfish", {"/usr/games/stockfish"}},
    {"Arguments", "engine --threads 2", {"engine", "--threads", "2"}},
    {"RunsOfBlanks", "  engine \t -x  ", {"engine", "-x"}},
    {"SingleQuotes", "'my engine' -x", {"my engine", "-x"}},
    {"DoubleQuotes", "\"my engine\" -x", {"my engine", "-x"}},
    {"QuotesInsideAWord", "a'b c'\"d e\"f", {"ab cd ef"}},
    {"EmptyQuotesAreAWord", "engine '' \"\"", {"engine", "", ""}},
    {"EscapedBlank", "my\\ engine", {"my engine"}},
    {"EscapedQuote", "\\'x", {"'x"}},
    {"BackslashLiteralInSingleQuotes", "'a\\b'", {"a\\b"}},
    {"BackslashInDoubleQuotes", "\"a\\\"b\\\\c\\d\"", {"a\"b\\c\\d"}},
    {"NothingExpanded", "$HOME * ; `x` | y", {"$HOME", "*", ";", "`x`", "|", "y"}},
    {"OpenSingleQuote", "'my engine -x", {}},
    {"OpenDoubleQuote", "engine \"-x", {}},
    {"TrailingBackslash", "engine \\", {}},
};

INSTANTIATE_TEST_SUITE_P(Commands, SplitEngineCommandTest, testing::ValuesIn(SPLIT_CASES),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// The fake engine. Its argument says what it does at "go": "answer", "exit"
// (code 3), "signal" (killed), "hang" (never moves), "stubborn" (answers but
// ignores "quit" and the end of its input); "lines" ends the handshake with
// odd lines instead. It first writes its process id to standard error.
constexpr const char* FAKE_ENGINE_SCRIPT = R"(#!/bin/sh
echo "pid $$" >&2
while read -r line; do
  case "$line" in
  uci)
    if [ "$1" = lines ]; then
      echo "id name Fake"
      printf '%070000d\n' 0 >&2
      printf 'after\r\n' >&2
      printf uciok
      exit 0
    fi
    echo "id name Fake"
    echo uciok ;;
  isready) echo readyok ;;
  go*)
    echo "info depth 1 score cp 12 pv e2e4"
    case "$1" in
    exit) exit 3 ;;
    signal) kill -KILL $$ ;;
    hang) ;;
    *) echo "bestmove e2e4" ;;
    esac ;;
  quit) [ "$1" = stubborn ] || exit 0 ;;
  esac
done
[ "$1" = stubborn ] && exec sleep 30
)";

class FakeEngineScript {
public:
  FakeEngineScript() {
    test::writeFile(path_, FAKE_ENGINE_SCRIPT);
    ::chmod(path_.c_str(), 0755);
  }
  // Quoted, as a person would type a path that might hold a blank.
  std::string command(const std::string& behaviour) const { return "'" + path_.string() + "' " + behaviour; }
  const test::TempFolder& folder() const { return folder_; }

private:
  test::TempFolder folder_;
  std::filesystem::path path_ = folder_ / "fake engine";
};

// True when `pid` is no child of ours any more: reaped, no zombie left.
bool reaped(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// The files this process holds open: a host leaves none of its pipes behind.
int openFiles() {
  const std::filesystem::directory_iterator files("/proc/self/fd");
  return int(std::distance(begin(files), end(files)));
}

// What an OutsideEnginePlayer running `command` hands on. The queue is
// declared first, so that it outlives the player and its host.
struct EngineGame {
  explicit EngineGame(const std::string& command) {
    OutsideEnginePlayer::Events events;
    events.info = [this](const AnalysisLine& line) { infos.push_back(line); };
    events.bestMove = [this](const Move& move) { moves.push_back(MoveToEngineText(move)); };
    events.fault = [this](const std::string& text) { faults.push_back(text); };
    events.errorLine = [this](const std::string& line) { errors.push_back(line); };
    player = std::make_unique<OutsideEnginePlayer>("fake", events);
    player->launch(ChildEngineLauncher(command, queue));
  }
  void search(EngineGoLimits::Kind kind = EngineGoLimits::Kind::MoveTime, int depth = 0) {
    Position start;
    start.SetStartPosition();
    EngineGoLimits limits;
    limits.kind = kind;
    limits.moveTimeMs = 1;
    limits.depth = depth;
    player->search(start, {}, limits);
  }
  bool runUntilAnswered() {
    return queue.runUntil([this] { return !moves.empty() || !faults.empty(); }, ENGINE_WAIT_MS);
  }
  // The engine's process id, from the first line of its standard error.
  pid_t enginePid() {
    if (!queue.runUntil([this] { return !errors.empty(); }, ENGINE_WAIT_MS)) return -1;
    return errors[0].rfind("pid ", 0) == 0 ? pid_t(std::stol(errors[0].substr(4))) : -1;
  }

  EventQueue queue;
  std::vector<AnalysisLine> infos;
  std::vector<std::string> moves, faults, errors;
  std::unique_ptr<OutsideEnginePlayer> player;
};

TEST(ChildEngineHost, AnEnginePlaysItsMoveAndQuitsWhenTheHostGoes) {
  FakeEngineScript script;
  EngineGame game(script.command("answer"));
  game.search();
  ASSERT_TRUE(game.runUntilAnswered());
  EXPECT_TRUE(game.faults.empty()) << game.faults[0];
  EXPECT_EQ(game.moves, std::vector<std::string>{"e2e4"});
  ASSERT_EQ(game.infos.size(), 1u);
  EXPECT_EQ(game.infos[0].depth, 1);
  const pid_t pid = game.enginePid();
  ASSERT_GT(pid, 0);

  const auto before = std::chrono::steady_clock::now();
  game.player.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(ChildEngineHost::QUIT_WAIT_MS))
      << "an engine that quits is not waited for to the end";
  EXPECT_TRUE(reaped(pid));
  game.queue.runPending();
  EXPECT_TRUE(game.faults.empty()) << "a quit asked for is no crash";
}

TEST(ChildEngineHost, AProgramThatCannotStartIsAFault) {
  FakeEngineScript script;
  const std::string notExecutable = (script.folder() / "not-executable").string();
  test::writeFile(notExecutable, "#!/bin/sh\n");
  const struct {
    std::string command;
    std::string fault;
  } cases[] = {
      {"/nonexistent/engine -x", "fake: stopped running (cannot start /nonexistent/engine: No such file or directory)"},
      {"tarn-no-such-engine", "fake: stopped running (cannot start tarn-no-such-engine: No such file or directory)"},
      {notExecutable, "fake: stopped running (cannot start " + notExecutable + ": Permission denied)"},
  };
  const int filesBefore = openFiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EngineGame game(c.command);
    game.search();
    ASSERT_TRUE(game.runUntilAnswered());
    EXPECT_EQ(game.faults, std::vector<std::string>{c.fault});
    EXPECT_TRUE(game.moves.empty());
  }
  EXPECT_EQ(openFiles(), filesBefore);
}

TEST(ChildEngineHost, AnEngineThatDiesMidSearchIsACrash) {
  const struct {
    const char* behaviour;
    const char* fault;
  } cases[] = {
      {"exit", "Fake: stopped running (exited with code 3)"},
      {"signal", "Fake: stopped running (killed by signal 9)"},
  };
  FakeEngineScript script;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    EngineGame game(script.command(c.behaviour));
    const pid_t pid = game.enginePid();
    game.search();
    ASSERT_TRUE(game.runUntilAnswered());
    EXPECT_EQ(game.faults, std::vector<std::string>{c.fault});
    EXPECT_TRUE(game.moves.empty());
    EXPECT_TRUE(reaped(pid));
  }
}

// The client's clock runs on its own: a search that never ends is found out
// by the ticks, a little after the move's time and the margin.
TEST(ChildEngineHost, AnEngineThatNeverMovesIsFoundHungAndKilled) {
  FakeEngineScript script;
  EngineGame game(script.command("hang"));
  const pid_t pid = game.enginePid();
  game.search();
  ASSERT_TRUE(game.runUntilAnswered());
  EXPECT_EQ(game.faults, std::vector<std::string>{"Fake: did not move in its time"});
  game.player->kill();
  EXPECT_TRUE(reaped(pid));
}

// Lines may end in "\r\n", be too long (cut, the rest of the line dropped)
// or lack their end when the engine stops.
TEST(ChildEngineHost, OddLinesAreReadWhole) {
  FakeEngineScript script;
  EventQueue queue;
  int readies = 0;
  std::vector<std::string> faults, errors;
  UciEngineClient::Callbacks callbacks;
  callbacks.ready = [&] { ++readies; };
  callbacks.fault = [&](EngineFault, const std::string& text) { faults.push_back(text); };
  ChildEngineHost host(SplitEngineCommand(script.command("lines")), "fake", callbacks, queue);
  host.setErrorSink([&](const std::string& line) { errors.push_back(line); });
  host.start();
  ASSERT_TRUE(queue.runUntil([&] { return !faults.empty(); }, ENGINE_WAIT_MS));
  EXPECT_EQ(readies, 1) << "the last line, without its end, still counts";
  EXPECT_EQ(host.client().name(), "Fake");
  EXPECT_EQ(faults, std::vector<std::string>{"Fake: stopped running (exited with code 0)"});
  EXPECT_FALSE(host.running());
  ASSERT_TRUE(queue.runUntil([&] { return errors.size() == 3; }, ENGINE_WAIT_MS));
  EXPECT_EQ(errors[1], std::string(64 * 1024, '0'));
  EXPECT_EQ(errors[2], "after");
}

// The host goes with the engine's answer and ticks still queued: they do
// nothing, and the engine is reaped whether it quits or must be killed.
TEST(ChildEngineHost, GoingAwayLeavesNoProcessAndNoLiveTask) {
  const struct {
    const char* behaviour;
    bool killed; // after QUIT_WAIT_MS
  } cases[] = {{"answer", false}, {"stubborn", true}};
  FakeEngineScript script;
  const int filesBefore = openFiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    EngineGame game(script.command(c.behaviour));
    const pid_t pid = game.enginePid();
    ASSERT_GT(pid, 0);
    game.search();
    ASSERT_TRUE(game.runUntilAnswered());
    game.search();
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * ChildEngineHost::TICK_MS));
    ASSERT_FALSE(game.queue.empty());

    const auto before = std::chrono::steady_clock::now();
    game.player.reset();
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(took >= std::chrono::milliseconds(ChildEngineHost::QUIT_WAIT_MS), c.killed);
    EXPECT_TRUE(reaped(pid));
    game.queue.runPending();
    EXPECT_EQ(game.moves.size(), 1u);
    EXPECT_EQ(game.infos.size(), 1u);
    EXPECT_TRUE(game.faults.empty());
  }
  EXPECT_EQ(openFiles(), filesBefore);
}

TEST(ChildEngineHost, ACommandThatCannotBeSplitLaunchesNothing) {
  EventQueue queue;
  EXPECT_EQ(ChildEngineLauncher("'my engine", queue)("fake", {}, {}).host, nullptr);
  EXPECT_NE(ChildEngineLauncher("my\\ engine", queue)("fake", {}, {}).host, nullptr);
}

TEST(ChildEngineHost, PlaysAgainstARealEngine) {
  const char* program = "/usr/games/stockfish";
  if (::access(program, X_OK) != 0) GTEST_SKIP() << program << " is not installed";
  EngineGame game(program);
  game.search(EngineGoLimits::Kind::Depth, 5);
  ASSERT_TRUE(game.runUntilAnswered());
  EXPECT_TRUE(game.faults.empty()) << game.faults[0];
  EXPECT_EQ(game.moves.size(), 1u);
  ASSERT_FALSE(game.infos.empty());
  EXPECT_EQ(game.infos.back().depth, 5);
}

} // namespace
} // namespace tarn::cli
