#pragma once

// A main window over a program state of its own, in a folder of its own: no
// book there, so the engine searches; the settings file is never written.
// By default a person plays White and the engine Black at one ply, without
// thinking on the person's time. The window is made on first use, so a test
// can change the settings before.

#include "app/StartUp.h"
#include "board/EngineMoveText.h"
#include "board/Tables.h"
#include "ui/BoardDrawer.h"
#include "ui/BoardView.h"
#include "ui/MainFrame.h"
#include "ui/ModalAnswerer.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tarn::test {

inline PlayerSettings engineAtDepth(int plies) {
  PlayerSettings player;
  player.whoPlays = PlayerSettings::ENGINE;
  player.searchMode = PlayerSettings::FIXED_DEPTH;
  player.plyLimit = plies;
  player.playsOpeningBook = 0;
  return player;
}

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    StartUpOptions options;
    options.folder = folder.path().toStdString();
    options.profile = &profile;
    options.showMessage = [](const std::string&) {}; // the folder has no book files
    state = startUp(options);
    state->settings.saveSettingsOnExit = 0;
    state->settings.deepThinking = 0;
    state->settings.players[BLACK] = engineAtDepth(1);
  }
  void TearDown() override {
    frame_.reset();
    shutDown(std::move(state));
    // shutDown frees the board tables, which the other tests of this program still need.
    BuildSquareTables();
    BuildAttackTables();
  }

  MainFrame& frame() {
    if (!frame_) frame_ = std::make_unique<MainFrame>(*state);
    return *frame_;
  }
  const GameController& game() { return frame().controller(); }

  // Writes the text as game.pgn in the folder and opens it as File > Open would.
  void openGame(const std::string& pgn) {
    const QString path = folder.filePath("game.pgn");
    std::ofstream(path.toStdString(), std::ios::binary) << pgn;
    ASSERT_TRUE(frame().openFile(path));
  }
  // A person's move dragged on the main board, from square to square.
  void drag(int from, int to) {
    BoardView& view = frame().view();
    const QPoint start = view.mainDrawer().squareRect(from).center(), end = view.mainDrawer().squareRect(to).center();
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    QTest::mouseMove(&view, (start + end) / 2);
    QTest::mouseMove(&view, end);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, end);
  }
  // The game's record as engine moves ("e2e4"), taken-back moves included.
  std::vector<std::string> record() {
    std::vector<std::string> moves;
    for (int i = 0; i < game().gameLog().count(); ++i)
      moves.push_back(MoveToEngineText(game().gameLog().record(i).move));
    return moves;
  }

  QTemporaryDir folder;
  MemoryProfileStore profile;
  std::unique_ptr<ProgramState> state;
  std::unique_ptr<MainFrame> frame_;
  ModalAnswerer answers;
};

} // namespace tarn::test
