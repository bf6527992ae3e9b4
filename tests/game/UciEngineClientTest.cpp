// The client's side of a UCI conversation, driven by scripted engine lines
// and a clock of the test's own: the handshake, options, searches, info
// lines, and every fault an outside engine can commit.

#include "game/UciEngineClient.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "engine/Searcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarn {
namespace {

// A client whose engine is the test: what it sends and reports is kept.
struct ScriptedEngine {
  // The callbacks hold `this`, so a copy of this object would keep filling the original's lists.
  // The client is also built before the lists (members are built in the order they are declared),
  // so the callbacks can only be used once the constructor's initialisers are done.
  ScriptedEngine()
      : client("engine.exe", {[this](const std::string& line) { sent.push_back(line); }, [this] { ++readies; },
                              [this](const AnalysisLine& line) { infos.push_back(line); },
                              [this](const Move& move) { moves.push_back(MoveToEngineText(move)); },
                              [this](EngineFault fault, const std::string& text) {
                                // Fault and text are stored together, so faults[i] and
                                // faultTexts[i] describe the same report.
                                faults.push_back(fault);
                                faultTexts.push_back(text);
                              }}) {
    start.SetStartPosition();
  }

  // Through the handshake to a client ready for a search.
  void handshake() {
    // Times are milliseconds on the test's clock; nothing here waits for real time.
    client.start(0);
    // The id name line matters to later tests: fault texts start with "Fake 1.0" once it has
    // arrived, and with "engine.exe" before.
    for (const char* line : {"id name Fake 1.0", "id author Someone Else", "uciok"}) client.receive(line, 10);
    // A failed ASSERT leaves only this function; the calling test would run on.
    ASSERT_EQ(client.state(), UciEngineClient::State::Ready);
  }

  EngineGoLimits moveTime(std::int64_t ms) {
    EngineGoLimits limits;
    limits.kind = EngineGoLimits::Kind::MoveTime;
    limits.moveTimeMs = ms;
    return limits;
  }

  // Everything below is filled by the client's callbacks, except start, which searches are given
  // as their first position.
  UciEngineClient client;
  Position start;
  std::vector<std::string> sent, moves, faultTexts;
  std::vector<AnalysisLine> infos;
  std::vector<EngineFault> faults;
  // Counts both kinds of readiness: the uciok that ends the handshake and the readyok that answers
  // a new game.
  int readies = 0;
};

// GoogleTest builds a new fixture for each test, so every test has a client that has not started
// and empty lists.
class UciEngineClientTest : public ::testing::Test, public ScriptedEngine {};

TEST_F(UciEngineClientTest, HandshakeKeepsTheEnginesNamesAndOptions) {
  client.start(0);
  EXPECT_EQ(sent, std::vector<std::string>{"uci"});
  // The first line belongs to no UCI command and must do no harm. Seven options follow, and
  // "Broken" has a minimum that is no number.
  for (const char* line :
       {"Fake engine by someone", "id name Fake 1.0", "id author Someone Else",
        "option name Hash type spin default 16 min 1 max 1024",
        "option name Skill Level type spin default 20 min 0 max 20", "option name Ponder type check default false",
        "option name Style type combo default Normal var Solid var Normal var Risky",
        "option name Clear Hash type button", "option name Book File type string default <empty>",
        "option name Broken type spin default 3 min x max 9", "uciok"})
    client.receive(line, 50);
  EXPECT_EQ(client.state(), UciEngineClient::State::Ready);
  EXPECT_EQ(readies, 1);
  EXPECT_EQ(client.name(), "Fake 1.0");
  EXPECT_EQ(client.author(), "Someone Else");
  ASSERT_EQ(client.options().size(), 6u) << "the malformed option is left out";
  // Options keep the order in which the engine sent them: Hash is 0, Skill Level 1, Ponder 2,
  // Style 3, Clear Hash 4 and Book File 5. A name may contain blanks and runs up to the word
  // "type".
  const UciOption& skill = client.options()[1];
  EXPECT_EQ(skill.name, "Skill Level");
  EXPECT_EQ(skill.type, UciOption::Type::Spin);
  EXPECT_EQ(skill.defaultValue, "20");
  EXPECT_EQ(skill.min, 0);
  EXPECT_EQ(skill.max, 20);
  const UciOption& style = client.options()[3];
  EXPECT_EQ(style.type, UciOption::Type::Combo);
  // The choices come from the var words alone; the default does not add a second "Normal".
  EXPECT_EQ(style.choices, (std::vector<std::string>{"Solid", "Normal", "Risky"}));
  EXPECT_EQ(client.options()[4].type, UciOption::Type::Button);
  // UCI writes an empty string as <empty>, and the client turns it back into one.
  EXPECT_EQ(client.options()[5].defaultValue, "");
  // The handshake began at 0 and may take 10 seconds, so a wait still running would have expired
  // by now.
  client.tick(20000);
  EXPECT_TRUE(faults.empty()) << "no wait after uciok";

  client.setOption("Skill Level", "0");
  // A button has nothing to set, so its command ends after the name, without a "value" part.
  client.setOption("Clear Hash", "");
  EXPECT_EQ(sent, (std::vector<std::string>{"uci", "setoption name Skill Level value 0", "setoption name Clear Hash"}));
}

TEST_F(UciEngineClientTest, ASearchSendsThePositionAndTakesALegalBestMove) {
  handshake();
  // Sends ucinewgame and isready; the readyok below then gives the second ready report, after the
  // one from uciok.
  client.newGame(100);
  client.receive("readyok", 200);
  EXPECT_EQ(readies, 2);
  Position position = start;
  // The move is read in the starting position, and go gets that position plus the move. Replies
  // are therefore judged after 1. e4, with Black to move, which is what makes e7e5 legal.
  const Move e4 = ParseEngineMove(position, "e2e4");
  ASSERT_TRUE(client.go(start, {e4}, moveTime(1000), 300));
  EXPECT_EQ(sent, (std::vector<std::string>{"uci", "ucinewgame", "isready", "position startpos moves e2e4",
                                            "go movetime 1000"}));
  client.receive("info depth 1 score cp 20 nodes 20 pv e7e5", 400);
  // After 1. e4, g7g5 and d1h5 are legal in turn, while "xx" is no move and cuts the line there.
  client.receive("info depth 9 seldepth 14 multipv 2 score mate -3 nodes 12000 nps 240000 pv g7g5 d1h5 xx", 500);
  client.receive("info depth 9 score cp 10 lowerbound pv e7e5", 500);
  client.receive("info string pv e7e5 score cp 1", 500);
  // Only the move itself is reported; the ponder move is dropped.
  client.receive("bestmove e7e5 ponder g1f3", 900);
  EXPECT_EQ(moves, std::vector<std::string>{"e7e5"});
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(client.state(), UciEngineClient::State::Ready);

  ASSERT_EQ(infos.size(), 2u) << "a bound and free text are no lines";
  // Engines send hundredths of a pawn, while the client keeps 64 to a pawn: 20 * 64 / 100 is 12 in
  // whole numbers.
  EXPECT_EQ(infos[0].value, 20 * 64 / 100);
  EXPECT_EQ(infos[0].depth, 1);
  EXPECT_EQ(infos[1].rank, 2);
  // UCI counts mate in moves and the score counts half-moves, so 3 moves become 6. The minus sign
  // says that the side to move, Black, is the one mated.
  EXPECT_EQ(infos[1].value, -(MATE - 6)) << "mated in three moves";
  EXPECT_EQ(infos[1].moves.size(), 2u) << "the line stops at its first move that is not legal";
  // The stored value is from Black's side. Seen from White's it is a win, hence "#3" without a
  // minus.
  EXPECT_EQ(WhiteScoreText(infos[1].value, BLACK), "#3");
  EXPECT_EQ(infos[1].selectiveDepth, 14);
  EXPECT_EQ(infos[1].nodes, 12000u);
  EXPECT_EQ(infos[1].nodesPerSecond, 240000u);
  EXPECT_EQ(infos[0].nodesPerSecond, 0u) << "not given";
}

TEST(UciEngineClient, CommandsForAPositionAndTheClock) {
  Position position;
  ASSERT_TRUE(SetFromFen(position, "4k3/8/8/8/8/8/8/4K2R w K - 3 40"));
  // A position other than the starting one is sent as a FEN, and with no moves to add the word
  // "moves" is left out.
  EXPECT_EQ(UciPositionCommand(position, {}), "position fen " + WriteFen(position, true));
  EngineGoLimits clock;
  clock.kind = EngineGoLimits::Kind::Clock;
  clock.whiteMs = 180000;
  clock.blackMs = 175500;
  clock.whiteIncrementMs = clock.blackIncrementMs = 2000;
  EXPECT_EQ(UciGoCommand(clock), "go wtime 180000 btime 175500 winc 2000 binc 2000");
  EngineGoLimits depth;
  depth.kind = EngineGoLimits::Kind::Depth;
  depth.depth = 12;
  EXPECT_EQ(UciGoCommand(depth), "go depth 12");
  // The kind is left at its default here, and a move time alone gives a movetime command.
  EngineGoLimits timed;
  timed.moveTimeMs = 1000;
  EXPECT_EQ(UciGoCommand(timed), "go movetime 1000");
  timed.depth = 16; // whichever comes first
  EXPECT_EQ(UciGoCommand(timed), "go depth 16 movetime 1000");
}

// Each fault is reported once, with the engine's name and what it did, and the client says nothing more.
TEST(UciEngineClient, EveryFaultIsReportedOnceAndEndsTheConversation) {
  // A script drives one conversation up to its fault. EngineFault::None marks a script that must
  // cause none; its text is not looked at.
  struct Case {
    const char* name;
    std::function<void(ScriptedEngine&)> script;
    EngineFault fault;
    const char* text;
  };
  // Starts a search at 1000 with 1000 ms for the move. Scripts that use it capture it by
  // reference, so it has to outlive the table.
  const auto searching = [](ScriptedEngine& t) {
    t.handshake();
    ASSERT_TRUE(t.client.go(t.start, {}, t.moveTime(1000), 1000));
  };
  const Case cases[] = {
      {"no uciok",
       [](ScriptedEngine& t) {
         t.client.start(0);
         // The wait is counted from start(0), so this is one millisecond past the 10 seconds.
         t.client.tick(10001);
       },
       EngineFault::NoUciOk, "engine.exe: did not answer \"uci\" within 10 seconds"},
      {"uciok in time is no fault",
       [](ScriptedEngine& t) {
         t.client.start(0);
         t.client.tick(9000);
         t.client.receive("uciok", 9500);
         t.client.tick(30000);
       },
       EngineFault::None, ""},
      {"no readyok",
       [](ScriptedEngine& t) {
         t.handshake();
         t.client.newGame(100);
         // isready went out at 100, so the wait is over after 10100.
         t.client.tick(10101);
       },
       EngineFault::NoReadyOk, "Fake 1.0: did not answer \"isready\" within 10 seconds"},
      {"crash",
       [&](ScriptedEngine& t) {
         searching(t);
         t.client.processEnded();
       },
       EngineFault::Crashed, "Fake 1.0: stopped running"},
      {"quit is no crash",
       [](ScriptedEngine& t) {
         t.handshake();
         // After quit the end of the process is expected, so the same call that means a crash in
         // the case above reports nothing.
         t.client.quit();
         t.client.processEnded();
       },
       EngineFault::None, ""},
      {"illegal move",
       [&](ScriptedEngine& t) {
         searching(t);
         // Well formed, but no pawn can go three squares. The report names only the move, while a
         // malformed one is quoted with its whole line.
         t.client.receive("bestmove e2e5", 1500);
       },
       EngineFault::IllegalBestMove, "Fake 1.0: played an illegal move (e2e5)"},
      {"malformed move",
       [&](ScriptedEngine& t) {
         searching(t);
         t.client.receive("bestmove e2-e4", 1500);
       },
       EngineFault::MalformedBestMove, "Fake 1.0: sent a malformed move (bestmove e2-e4)"},
      {"no move at all",
       [&](ScriptedEngine& t) {
         searching(t);
         t.client.receive("bestmove", 1500);
       },
       EngineFault::MalformedBestMove, "Fake 1.0: sent a malformed move (bestmove)"},
      {"hang",
       [&](ScriptedEngine& t) {
         searching(t);
         // The search began at 1000 and may last 1000, and the client grants HANG_MARGIN_MS on
         // top. The second tick is one millisecond beyond that sum.
         t.client.tick(1000 + 1000 + EngineWaits::HANG_MARGIN_MS);
         t.client.tick(1000 + 1000 + EngineWaits::HANG_MARGIN_MS + 1);
       },
       EngineFault::Hung, "Fake 1.0: did not move in its time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed client stays failed, so each case needs its own.
    ScriptedEngine t;
    c.script(t);
    if (c.fault == EngineFault::None) {
      EXPECT_TRUE(t.faults.empty());
      continue;
    }
    // Stops here unless there is exactly one fault, since the lines below read element 0.
    ASSERT_EQ(t.faults.size(), 1u);
    EXPECT_EQ(t.faults[0], c.fault);
    EXPECT_EQ(t.faultTexts[0], c.text);
    EXPECT_EQ(t.client.state(), UciEngineClient::State::Failed);
    // Nothing more comes of it: later lines, ends and waits are ignored.
    t.client.receive("bestmove e2e4", 99999);
    t.client.processEnded();
    t.client.tick(999999);
    EXPECT_EQ(t.faults.size(), 1u);
    EXPECT_TRUE(t.moves.empty());
  }
}

} // namespace
} // namespace tarn
