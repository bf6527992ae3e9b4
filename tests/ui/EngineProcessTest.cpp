// An outside engine run as a child process: a scripted fake engine built
// with the tests plays its move, or commits each fault, and every fault is
// reported once while the window's thread never waits.

#include "ui/EngineProcess.h"

#include "board/EngineMoveText.h"
#include "board/Tables.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarn {
namespace {

// An upper limit, not a delay: qWaitFor runs the event loop and returns as soon as its condition
// holds.
constexpr int ENGINE_WAIT_MS = 10000;

// Runs one fake engine and records what it reports. The behaviour word is the program's only
// argument and chooses what it does. The callbacks keep a pointer to this object, so it must stay
// where it was built.
struct Session {
  explicit Session(const QString& program, const QString& behaviour = "good") {
    UciEngineClient::Callbacks callbacks;
    callbacks.ready = [this] { ++readies; };
    callbacks.info = [this](const AnalysisLine& line) { infos.push_back(line); };
    // Kept as text, so that moves can be compared with strings such as "e2e4".
    callbacks.bestMove = [this](const Move& move) { moves.push_back(MoveToEngineText(move)); };
    callbacks.fault = [this](EngineFault fault, const std::string& text) {
      faults.push_back(fault);
      faultText = text;
    };
    engine = std::make_unique<EngineProcess>(program, QStringList{behaviour}, "fake", callbacks);
    engine->setErrorSink([this](const std::string& line) { errors.push_back(line); });
    start.SetStartPosition();
  }
  // Asks for a move from the start position in 100 ms. The time comes from the engine's own clock,
  // the one the fault test later moves ahead. Call it only after ready; the result is the client's
  // answer to the request.
  bool go() {
    EngineGoLimits limits;
    limits.kind = EngineGoLimits::Kind::MoveTime;
    limits.moveTimeMs = 100;
    return engine->client().go(start, {}, limits, engine->now());
  }

  std::unique_ptr<EngineProcess> engine;
  Position start;
  int readies = 0;
  std::vector<AnalysisLine> infos;
  std::vector<std::string> moves, errors;
  std::vector<EngineFault> faults;
  std::string faultText;
};

TEST(EngineProcess, AnEngineIsStartedAsksForItsMoveAndQuits) {
  Session session(TARN_FAKE_ENGINE_PATH);
  session.engine->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return session.readies == 1; }, ENGINE_WAIT_MS));
  EXPECT_EQ(session.engine->client().name(), "Fake Engine");
  EXPECT_EQ(session.engine->client().options().size(), 2u);
  ASSERT_TRUE(session.go());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session.moves.empty(); }, ENGINE_WAIT_MS));
  EXPECT_EQ(session.moves, std::vector<std::string>{"e2e4"});
  // The info line comes before the move, so it is already here once the move has arrived.
  ASSERT_EQ(session.infos.size(), 1u);
  EXPECT_EQ(session.infos[0].depth, 5);
  // Standard error is a separate channel with no fixed order against the move, so it gets a wait
  // of its own.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !session.errors.empty(); }, ENGINE_WAIT_MS));
  EXPECT_EQ(session.errors.front(), "fake engine good started") << "standard error reaches the sink";
  EXPECT_TRUE(session.faults.empty()) << session.faultText;

  // Going away tells the engine to quit, which it does: no fault.
  session.engine.reset();
  // Only the engine was destroyed. The session still lives, so a fault reported during the
  // shutdown would have been recorded here.
  EXPECT_TRUE(session.faults.empty());
}

TEST(EngineProcess, EveryFaultIsReportedOnce) {
  struct Case {
    const char* behaviour;
    bool handshakes; // the fault comes after "uciok"
    bool timePasses; // the fault needs the engine's time to run out
    EngineFault fault;
    const char* text;
  };
  // The texts also show which name is used: "fake", given by the caller, until the handshake is
  // done, and then "Fake Engine", which the program gives itself.
  const Case cases[] = {
      {"silent", false, true, EngineFault::NoUciOk, "fake: did not answer \"uci\" within 10 seconds"},
      {"crash", true, false, EngineFault::Crashed, "Fake Engine: stopped running"},
      {"illegal", true, false, EngineFault::IllegalBestMove, "Fake Engine: played an illegal move (e2e5)"},
      {"malformed", true, false, EngineFault::MalformedBestMove,
       "Fake Engine: sent a malformed move (bestmove castle)"},
      {"hang", true, true, EngineFault::Hung, "Fake Engine: did not move in its time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    Session session(TARN_FAKE_ENGINE_PATH, c.behaviour);
    session.engine->start();
    if (c.handshakes) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return session.readies == 1; }, ENGINE_WAIT_MS));
      ASSERT_TRUE(session.go());
    } else {
      // A silent engine sends nothing to wait for, so it gets a short fixed time to start.
      QTest::qWait(200);
    }
    // One sum serves both cases. It goes past the handshake wait for "silent", and for "hang" past
    // the 100 ms of the move plus the margin, so neither has to be waited out.
    if (c.timePasses) {
      // The engine's time runs out sooner than the test's: the client is told it has.
      session.engine->client().tick(session.engine->now() + EngineWaits::HANDSHAKE_MS + EngineWaits::HANG_MARGIN_MS);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.faults.empty(); }, ENGINE_WAIT_MS));
    // Ending the process after the fault could itself look like a crash. The short wait lets such
    // a second report arrive before the count is checked.
    session.engine->kill();
    QTest::qWait(100);
    ASSERT_EQ(session.faults.size(), 1u);
    EXPECT_EQ(session.faults[0], c.fault);
    EXPECT_EQ(session.faultText, c.text);
    // A bad move must end as a fault alone and never reach the bestMove callback.
    EXPECT_TRUE(session.moves.empty());
  }
}

TEST(EngineProcess, AProgramThatCannotStartIsAFault) {
  Session session("/nonexistent/engine");
  session.engine->start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session.faults.empty(); }, ENGINE_WAIT_MS));
  // A failed start shares its fault kind with a crash, so only the text tells the two apart.
  EXPECT_EQ(session.faults[0], EngineFault::Crashed);
  EXPECT_NE(session.faultText.find("could not be started"), std::string::npos) << session.faultText;
}

} // namespace
} // namespace tarn
