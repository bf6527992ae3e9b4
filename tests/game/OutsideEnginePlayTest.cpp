// Games against an outside engine through the game controller, with a
// scripted engine and a clock of the test's own: the engine's moves and
// lines, its options and new games, a take back that drops its move, and
// each fault it can commit, after which the game stays as it was and the
// side is the person's. Also games on countdown clocks: flag falls, pause.

#include "game/GameController.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "game/GameFileLoader.h"
#include "game/PgnWriter.h"
#include "game/QuietDisplay.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarn {
namespace {

// The engine of a test: what it is sent is kept; it answers through the
// event queue, as a process's lines come, or commits the fault it is given.
class ScriptedHost final : public EngineHost {
public:
  enum class Behaviour { Good, Silent, Crash, Illegal, Malformed, Hang };

  // `slot` points at the host while it lives; `kills` counts the kills of every host.
  ScriptedHost(EventQueue& queue, const std::int64_t& clock, Behaviour behaviour, ScriptedHost*& slot, int& kills,
               UciEngineClient::Callbacks callbacks)
      : queue_(queue), clock_(clock), behaviour_(behaviour), slot_(slot), kills_(kills), client_("Scripted", [&] {
          callbacks.send = [this](const std::string& line) { heard(line); };
          return callbacks;
        }()) {}
  ~ScriptedHost() override {
    *alive = false;
    if (slot_ == this) slot_ = nullptr;
  }

  void start() override { client_.start(clock_); }
  // From the next "go" on, the engine behaves so.
  void behave(Behaviour behaviour) { behaviour_ = behaviour; }
  void kill() override {
    killed = true;
    ++kills_;
  }
  UciEngineClient& client() override { return client_; }
  std::int64_t now() const override { return clock_; }

  std::vector<std::string> sent;
  bool killed = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

private:
  void reply(std::vector<std::string> lines) {
    queue_.post([this, lines, alive = alive] {
      if (!*alive || killed) return;
      for (const std::string& line : lines) client_.receive(line, clock_);
    });
  }
  void heard(const std::string& line) {
    sent.push_back(line);
    if (line == "uci" && behaviour_ != Behaviour::Silent) {
      reply({"id name Scripted 2.0", "option name Skill Level type spin default 20 min 0 max 20", "uciok"});
    } else if (line == "isready") {
      reply({"readyok"});
    } else if (line.rfind("position", 0) == 0) {
      position_ = line;
    } else if (line.rfind("go", 0) == 0) {
      switch (behaviour_) {
      case Behaviour::Crash:
        queue_.post([this, alive = alive] {
          if (*alive) client_.processEnded("it crashed");
        });
        break;
      case Behaviour::Illegal: reply({"bestmove e7e4"}); break;
      case Behaviour::Malformed: reply({"bestmove castle"}); break;
      case Behaviour::Silent:
      case Behaviour::Hang: break;
      case Behaviour::Good: {
        // Black answers 1. e4 with e5 and 2. Nf3 with Nc6.
        const std::string move = position_.find("g1f3") != std::string::npos ? "b8c6" : "e7e5";
        reply({"info depth 7 score cp -21 nodes 5000 pv " + move + " g1f3", "bestmove " + move});
        break;
      }
      }
    }
  }

  EventQueue& queue_;
  const std::int64_t& clock_;
  Behaviour behaviour_;
  ScriptedHost*& slot_;
  int& kills_;
  UciEngineClient client_;
  std::string position_;
};

class OutsideEngineDisplay final : public QuietDisplay {
public:
  explicit OutsideEngineDisplay(TaskPoster& poster) : QuietDisplay(&poster) {}
  void showBestLine(const SearchStats& progress) override { bestLines.push_back(progress.best_line_text); }
  void showMessageLine(const std::string& text) override { messageLine = text; }
  MessageAnswer messageBox(const std::string& text, const std::string&, MessageButtons, MessageIcon) override {
    messages.push_back(text);
    if (whileMessageOpen) whileMessageOpen();
    return MessageAnswer::Ok;
  }
  bool selectPlayers(Players& players) override {
    if (!chosenPlayers) return false;
    players = *chosenPlayers;
    return true;
  }
  std::optional<Players> chosenPlayers;   // what Select players answers; none: Cancel
  std::function<void()> whileMessageOpen; // the person reads the message meanwhile
  std::vector<std::string> bestLines, messages;
  std::string messageLine;
};

class OutsideEnginePlayTest : public ::testing::Test {
protected:
  OutsideEnginePlayTest() : display(queue), log(nullptr) {
    settings.players[WHITE].whoPlays = PlayerSettings::PERSON;
    PlayerSettings& black = settings.players[BLACK];
    black.whoPlays = PlayerSettings::ENGINE;
    black.engine = "Scripted";
    black.searchMode = PlayerSettings::FIXED_TIME;
    black.timeLimit = 100; // a second a move
    settings.bestLineAnimation = 0;
    settings.deepThinking = 0;
  }

  GameController& controller() {
    if (!controller_) {
      GameServices services{settings, log, history, display, queue, {}, {}, [] { return 1u; }, {}};
      services.launchEngine = [this](const std::string& name, UciEngineClient::Callbacks callbacks,
                                     std::function<void(const std::string&)>) {
        EngineLaunch launch;
        if (name != "Scripted") return launch;
        auto made = std::make_unique<ScriptedHost>(queue, clock, behaviour, host, kills, std::move(callbacks));
        host = made.get();
        ++launches;
        launch.host = std::move(made);
        launch.options = {{"Skill Level", "3"}};
        return launch;
      };
      services.now = [this] { return clock; };
      controller_ = std::make_unique<GameController>(std::move(services));
    }
    return *controller_;
  }

  void Play(const std::string& text) {
    Position position = controller().position();
    const Move move = ParseEngineMove(position, text);
    ASSERT_FALSE(move.isNull()) << text;
    controller().OnLButtonUp(move);
  }
  void Settle() { queue.runPending(); }
  // The test's clock moves on, and the engine's waits are looked at.
  void Advance(std::int64_t ms) {
    clock += ms;
    if (host && !host->killed) host->client().tick(clock);
    controller().OnClockTick();
    Settle();
  }
  std::string Fen() const { return WriteFen(controller_->position(), false); }

  IniSettings settings;
  EventQueue queue;
  OutsideEngineDisplay display;
  GameLog log;
  PositionHistory history;
  std::unique_ptr<GameController> controller_;
  std::int64_t clock = 1000;
  ScriptedHost::Behaviour behaviour = ScriptedHost::Behaviour::Good;
  ScriptedHost* host = nullptr;
  int launches = 0;
  int kills = 0;
};

TEST_F(OutsideEnginePlayTest, TheEnginePlaysItsMovesWithItsOptionsAndLines) {
  Play("e2e4");
  Settle();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(log.index(), 2);
  EXPECT_EQ(controller().lastMove().to, E5);
  Play("g1f3");
  Settle();
  EXPECT_EQ(log.index(), 4);
  EXPECT_EQ(launches, 1); // one process for the whole game

  // The handshake, the options kept for it, a new game, then each search from the game's start.
  const std::vector<std::string> expected = {"uci",
                                             "setoption name Skill Level value 3",
                                             "ucinewgame",
                                             "isready",
                                             "position startpos moves e2e4",
                                             "go movetime 1000",
                                             "position startpos moves e2e4 e7e5 g1f3",
                                             "go movetime 1000"};
  EXPECT_EQ(host->sent, expected);
  ASSERT_FALSE(display.bestLines.empty());
  EXPECT_EQ(display.bestLines.front(), "e5 Nf3 ");
  EXPECT_TRUE(display.messages.empty());
  EXPECT_EQ(settings.players[BLACK].whoPlays, PlayerSettings::ENGINE);
}

TEST_F(OutsideEnginePlayTest, TheLimitsOfEachTiming) {
  struct Case {
    std::int32_t searchMode;
    std::string go;
  };
  const Case cases[] = {{PlayerSettings::FIXED_TIME, "go movetime 1000"},
                        {PlayerSettings::FIXED_DEPTH, "go depth 6"},
                        // White's first move is free: its clock starts with it.
                        {PlayerSettings::CLOCK, "go wtime 180000 btime 180000 winc 2000 binc 2000"}};
  for (const Case& c : cases) {
    controller_.reset();
    host = nullptr;
    PlayerSettings& black = settings.players[BLACK];
    black.searchMode = c.searchMode;
    black.plyLimit = 6;
    black.clockMinutes = 3;
    black.clockIncrement = 2;
    PlayerSettings& white = settings.players[WHITE];
    white.searchMode = c.searchMode == PlayerSettings::CLOCK ? PlayerSettings::CLOCK : PlayerSettings::FIXED_TIME;
    white.clockMinutes = 3;
    white.clockIncrement = 2;
    controller().StartNewGame();
    Play("e2e4"); // at once: White's clock has spent nothing
    Settle();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->sent.back(), c.go);
  }
}

TEST_F(OutsideEnginePlayTest, ATakeBackDropsTheMoveTheEngineWasThinkingOf) {
  Play("e2e4");
  // The engine's move is on its way when the person takes back.
  ASSERT_TRUE(queue.runUntil([&] { return host && host->sent.back().rfind("go", 0) == 0; }, 1000));
  controller().TakeBackLast();
  EXPECT_EQ(host->sent.back(), "stop");
  Settle();
  EXPECT_EQ(log.index(), 0);
  EXPECT_FALSE(controller().searchInProgress());
  // The next search is the engine's again.
  Play("e2e4");
  Settle();
  EXPECT_EQ(log.index(), 2);
}

TEST_F(OutsideEnginePlayTest, AFaultKeepsTheGameAndGivesTheSideToThePerson) {
  struct Case {
    ScriptedHost::Behaviour behaviour;
    std::int64_t waitMs; // the test's clock moves on this much
    std::string says;
  };
  const Case cases[] = {
      {ScriptedHost::Behaviour::Crash, 0, "Scripted 2.0: stopped running (it crashed)"},
      {ScriptedHost::Behaviour::Silent, EngineWaits::HANDSHAKE_MS + 1, "Scripted: did not answer \"uci\""},
      {ScriptedHost::Behaviour::Illegal, 0, "Scripted 2.0: played an illegal move (e7e4)"},
      {ScriptedHost::Behaviour::Malformed, 0, "Scripted 2.0: sent a malformed move (bestmove castle)"},
      {ScriptedHost::Behaviour::Hang, 1000 + EngineWaits::HANG_MARGIN_MS + 1, "Scripted 2.0: did not move in its time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    controller_.reset();
    host = nullptr;
    display.messages.clear();
    kills = 0;
    settings.players[BLACK].whoPlays = PlayerSettings::ENGINE;
    behaviour = c.behaviour;
    controller().StartNewGame();
    Play("e2e4");
    Settle();
    if (c.waitMs > 0) Advance(c.waitMs);

    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_NE(display.messages[0].find(c.says), std::string::npos) << display.messages[0];
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(host, nullptr);  // the engine is gone
    EXPECT_EQ(log.index(), 1); // the game stays as it was
    EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    EXPECT_EQ(settings.players[BLACK].whoPlays, PlayerSettings::PERSON);
    EXPECT_EQ(settings.players[BLACK].name, "Player");
    EXPECT_FALSE(controller().searchInProgress());
    EXPECT_FALSE(controller().outsideEngineRunning(BLACK));
    // The person plays Black on.
    Play("e7e5");
    EXPECT_EQ(log.index(), 2);
  }
}

TEST_F(OutsideEnginePlayTest, AnEngineNotInTheListIsAFaultToo) {
  settings.players[BLACK].engine = "Gone";
  Play("e2e4");
  Settle();
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].find("Gone: is not in the list of engines"), std::string::npos);
  EXPECT_EQ(settings.players[BLACK].whoPlays, PlayerSettings::PERSON);
  EXPECT_EQ(log.index(), 1);
}

// Games on the clock between two people: the clock's time runs out.
class ClockGameTest : public OutsideEnginePlayTest {
protected:
  ClockGameTest() {
    for (PlayerSettings& player : settings.players) {
      player.whoPlays = PlayerSettings::PERSON;
      player.searchMode = PlayerSettings::CLOCK;
      player.clockMinutes = 1;
      player.clockIncrement = 2;
    }
  }
};

TEST_F(ClockGameTest, TheIncrementIsAddedAfterEachMoveAndPauseStopsTheTime) {
  controller().StartNewGame();
  const CountdownClock* countdown = controller().countdown();
  ASSERT_NE(countdown, nullptr);
  // Each side's clock starts with its first move.
  EXPECT_EQ(countdown->running(), CountdownClock::NO_SIDE);
  Advance(10000);
  Play("e2e4");
  EXPECT_EQ(countdown->running(), CountdownClock::NO_SIDE);
  Advance(10000);
  Play("e7e5");
  EXPECT_EQ(countdown->remaining(WHITE, clock), 60000);
  EXPECT_EQ(countdown->remaining(BLACK, clock), 60000);
  EXPECT_EQ(countdown->running(), WHITE);
  Advance(10000);
  Play("g1f3");
  EXPECT_EQ(countdown->remaining(WHITE, clock), 60000 - 10000 + 2000);
  EXPECT_EQ(countdown->running(), BLACK);
  controller().PauseClocks(true);
  Advance(30000);
  EXPECT_EQ(countdown->remaining(BLACK, clock), 60000);
  controller().PauseClocks(false);
  Advance(5000);
  EXPECT_EQ(countdown->remaining(BLACK, clock), 55000);
  // Clock > Restart: the whole time again for both, and Black's clock runs on.
  controller().RestartClocks();
  Advance(1000);
  EXPECT_EQ(countdown->remaining(WHITE, clock), 60000);
  EXPECT_EQ(countdown->remaining(BLACK, clock), 59000);
}

TEST_F(ClockGameTest, SelectPlayersPutsTheGameOnTheClockWithThePersonsClockRunning) {
  Players fixedTime = settings.players;
  for (PlayerSettings& player : fixedTime) player.searchMode = PlayerSettings::FIXED_TIME;
  settings.players = fixedTime;
  controller().StartNewGame();
  EXPECT_EQ(controller().countdown(), nullptr);
  Play("e2e4");
  Play("e7e5");
  Players onTheClock = fixedTime;
  for (PlayerSettings& player : onTheClock) {
    player.searchMode = PlayerSettings::CLOCK;
    player.clockMinutes = 3;
  }
  display.chosenPlayers = onTheClock;
  controller().OnSelectPlayers();
  const CountdownClock* countdown = controller().countdown();
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->running(), WHITE);
  Advance(4000);
  EXPECT_EQ(countdown->remaining(WHITE, clock), 180000 - 4000);
  // Back to a fixed time: no countdown any more.
  display.chosenPlayers = fixedTime;
  controller().OnSelectPlayers();
  EXPECT_EQ(controller().countdown(), nullptr);
}

TEST_F(ClockGameTest, AFallenFlagLosesOrDrawsWhenTheOtherSideCannotMate) {
  struct Case {
    const char* fen; // White to move, whose flag falls
    const char* result;
    const char* announced;
  };
  const Case cases[] = {
      {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", "0-1", "Black wins on time"},
      {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "1/2-1/2", "Draw: White's time ran out and Black cannot mate"},
      {"4k3/8/8/8/8/8/8/q3K3 w - - 0 1", "0-1", "Black wins on time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Position position;
    ASSERT_TRUE(SetFromFen(position, c.fen));
    controller().LoadPosition(position);
    Play("e1e2");
    Play("e8d7"); // White's clock runs from here
    Advance(59000);
    EXPECT_FALSE(controller().gameOver());
    Advance(1000);
    EXPECT_TRUE(controller().gameOver());
    EXPECT_EQ(log.LastResult(), c.result);
    EXPECT_EQ(display.messageLine, c.announced);
  }
}

// A game read is looked at, or over with its result: no clock runs on it, and
// a minute later it is as it was read.
TEST_F(ClockGameTest, AGameReadRunsNoClock) {
  struct Case {
    const char* pgn;
    GameMode mode;
    const char* result;
  };
  const Case cases[] = {
      {"[Event \"Match\"]\n\n1. e4 e5 2. Nf3 Nc6 1/2-1/2\n", GameMode::Over, "1/2-1/2"},
      {"[Event \"Match\"]\n\n1. e4 e5 2. Nf3 1-0\n", GameMode::Over, "1-0"},
      {"[Event \"Match\"]\n\n1. e4 e5 2. Nf3 *\n", GameMode::LookedAt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pgn);
    ASSERT_TRUE(OpenGameText(controller(), c.pgn, "test"));
    EXPECT_EQ(controller().mode(), c.mode);
    Advance(61000);
    EXPECT_EQ(controller().mode(), c.mode);
    EXPECT_EQ(GameResult(log), c.result);
    EXPECT_FALSE(log.hasUnsavedChanges());
    ASSERT_NE(controller().countdown(), nullptr);
    EXPECT_EQ(controller().countdown()->remaining(WHITE, clock), 60000);
    EXPECT_EQ(controller().countdown()->remaining(BLACK, clock), 60000);
  }
}

// A new game waits for its first move: no flag falls before it.
TEST_F(ClockGameTest, NoClockRunsBeforeTheFirstMove) {
  controller().StartNewGame();
  Advance(61000);
  EXPECT_FALSE(controller().gameOver());
  EXPECT_EQ(controller().countdown()->running(), CountdownClock::NO_SIDE);
  // Each side keeps its own control: time odds.
  Players odds = settings.players;
  odds[BLACK].clockMinutes = 3;
  display.chosenPlayers = odds;
  controller().OnSelectPlayers();
  EXPECT_EQ(controller().countdown()->remaining(WHITE, clock), 60000);
  EXPECT_EQ(controller().countdown()->remaining(BLACK, clock), 180000);
}

// A message of Tarn's over a game on the clock holds the clocks while it is
// open: the engine's fault gives Black to the person, whose time waits for OK.
TEST_F(OutsideEnginePlayTest, AFaultMessageHoldsTheClock) {
  for (PlayerSettings& player : settings.players) {
    player.searchMode = PlayerSettings::CLOCK;
    player.clockMinutes = 1;
    player.clockIncrement = 0;
  }
  controller().StartNewGame();
  Play("e2e4");
  Settle();
  ASSERT_EQ(log.count(), 2);
  host->behave(ScriptedHost::Behaviour::Crash);
  display.whileMessageOpen = [&] { Advance(120000); };
  Play("g1f3"); // the engine crashes while it thinks
  Settle();
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_FALSE(controller().gameOver()) << "no flag fell behind the message";
  EXPECT_EQ(controller().countdown()->remaining(BLACK, clock), 60000);
  EXPECT_EQ(settings.players[BLACK].whoPlays, PlayerSettings::PERSON);
  // Once it is closed, Black's time runs for the person.
  Advance(61000);
  EXPECT_TRUE(controller().gameOver());
  EXPECT_EQ(GameResult(log), "1-0");
}

} // namespace
} // namespace tarn
