// Outside engines in the window: a game against Debian's stockfish at its
// weakest through the window's controller, and the message when an engine's
// process dies mid-game, after which the game stays and the side is the person's.

#include "WindowTestFixture.h"
#include "game/GameRecord.h"
#include "game/PgnTag.h"

#include <QFileInfo>

namespace tarn::test {
namespace {

constexpr const char* DEBIAN_STOCKFISH = "/usr/games/stockfish";
constexpr int TEN_MOVES = 20; // plies

class OutsideEngineWindowTest : public WindowTest {
protected:
  // Black is played by the listed engine at `program`, a tenth of a second a move.
  void blackPlayedBy(const std::string& program, const std::string& name, EngineOptionValues options) {
    state->engines.engines = {{program, name, std::move(options)}};
    PlayerSettings& black = state->settings.players[BLACK];
    black.whoPlays = PlayerSettings::ENGINE;
    black.engine = name;
    black.searchMode = PlayerSettings::FIXED_TIME;
    black.timeLimit = 10;
  }
};

TEST_F(OutsideEngineWindowTest, TenMovesAgainstStockfishAtSkillLevelZero) {
  if (!QFileInfo(DEBIAN_STOCKFISH).isExecutable()) GTEST_SKIP() << DEBIAN_STOCKFISH << " is not installed";
  blackPlayedBy(DEBIAN_STOCKFISH, "Stockfish", {{"Skill Level", "0"}, {"Threads", "1"}, {"Hash", "16"}});
  state->settings.players[WHITE] = engineAtDepth(2);
  ModalAnswerer answerer;
  frame().run(Command::TarnToMove);
  const GameLog& log = game().gameLog();
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.count() >= TEN_MOVES || game().gameOver(); }, 60000))
      << log.count() << " plies played";
  EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
  EXPECT_TRUE(answerer.unexpected.empty());
  EXPECT_GE(log.count(), TEN_MOVES);
  EXPECT_EQ(state->settings.players[BLACK].whoPlays, PlayerSettings::ENGINE);
  EXPECT_TRUE(game().outsideEngineRunning(BLACK));
  EXPECT_EQ(TagValue(log.tags(), "Black"), "Stockfish (0.1s/move)");
}

TEST_F(OutsideEngineWindowTest, AnEngineThatDiesMidGameIsNamedAndTheSideIsThePersons) {
  blackPlayedBy(TARN_FAKE_ENGINE_PATH, "Fake Engine", {});
  ModalAnswerer answerer;
  answerer.thenPress(QMessageBox::Ok);
  frame();
  // The fake engine's "crash" dies at its first "go"; a script passes it the argument.
  const QString script = folder.filePath("crashing-engine.sh");
  {
    std::ofstream out(script.toStdString());
    out << "#!/bin/sh\nexec '" << TARN_FAKE_ENGINE_PATH << "' crash\n";
  }
  QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
  state->engines.engines[0].path = script.toStdString();

  drag(E2, E4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.texts.empty(); }, 10000));
  EXPECT_NE(answerer.texts[0].find("Fake Engine: stopped running"), std::string::npos) << answerer.texts[0];
  EXPECT_EQ(game().gameLog().count(), 1); // the game stays as it was
  EXPECT_EQ(state->settings.players[BLACK].whoPlays, PlayerSettings::PERSON);
  EXPECT_FALSE(game().searchInProgress());
  // Black is the person's now.
  drag(E7, E5);
  EXPECT_EQ(game().gameLog().count(), 2);
}

} // namespace
} // namespace tarn::test
