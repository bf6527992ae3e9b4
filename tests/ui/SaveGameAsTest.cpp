// File > Save writes the game's own file again; Save As always asks.

#include "ui/MainFrame.h"

#include "ui/WindowTestFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tarn {
namespace {

class SaveGameAsTest : public test::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    frame().chooseSavePath = [this] {
      ++asked;
      return nextPath;
    };
  }
  QString path(const char* name) { return folder.filePath(name); }
  std::string contents(const QString& file) {
    std::ifstream in(file.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool holdsMove(const QString& file, const std::string& move) {
    return contents(file).find(move) != std::string::npos;
  }
  void playFromFile(const char* name, const std::string& pgn) {
    std::ofstream(path(name).toStdString(), std::ios::binary) << pgn;
    ASSERT_TRUE(frame().openFile(path(name)));
  }

  int asked = 0;
  QString nextPath;
};

TEST_F(SaveGameAsTest, SaveAsThenSaveWritesToTheNewFile) {
  playFromFile("start.pgn", "[Event \"t\"]\n\n1. e4 e5 *\n");
  nextPath = path("copy.pgn");
  frame().run(Command::SaveGameAs);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(frame().gameFile(), nextPath);

  playFromFile("longer.pgn", "[Event \"t\"]\n\n1. e4 e5 2. Nf3 *\n");
  // The opened file is now the game's: Save writes it without asking for a
  // path, but it has changed on disk since, so it asks before writing.
  std::ofstream(path("longer.pgn").toStdString(), std::ios::trunc) << "";
  answers.thenPress(QMessageBox::Yes);
  frame().run(Command::SaveGame);
  EXPECT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(holdsMove(path("longer.pgn"), "2. Nf3"));
  EXPECT_FALSE(holdsMove(path("copy.pgn"), "Nf3"));

  nextPath = path("third.pgn");
  frame().run(Command::SaveGameAs);
  frame().run(Command::SaveGame);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(holdsMove(path("third.pgn"), "2. Nf3"));
  EXPECT_EQ(frame().gameFile(), path("third.pgn"));
}

TEST_F(SaveGameAsTest, APositionFileANewGameAndACancelLeaveNoFileToSaveTo) {
  playFromFile("game.pgn", "[Event \"t\"]\n\n1. d4 d5 *\n");
  // A position saved aside: the game keeps its file.
  nextPath = path("position.fen");
  frame().run(Command::SaveGameAs);
  EXPECT_TRUE(QFile::exists(nextPath));
  EXPECT_EQ(frame().gameFile(), path("game.pgn"));
  // Cancelled: nothing written, the file kept.
  nextPath.clear();
  frame().run(Command::SaveGameAs);
  EXPECT_EQ(frame().gameFile(), path("game.pgn"));

  // A new game has no file yet: Save asks. The game was saved: New game asks nothing.
  frame().run(Command::NewGame);
  EXPECT_TRUE(frame().gameFile().isEmpty());
  asked = 0;
  nextPath = path("new.pgn");
  frame().run(Command::SaveGame);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(QFile::exists(nextPath));

  // Nor has a game read from a position file.
  ASSERT_TRUE(frame().openFile(path("position.fen")));
  EXPECT_TRUE(frame().gameFile().isEmpty());
  EXPECT_TRUE(answers.unexpected.empty());
}

// Keeping the old game when asked "Save changes to the game?" keeps its file too.
TEST_F(SaveGameAsTest, CancelToNewGameKeepsTheGameAndItsFile) {
  playFromFile("kept.pgn", "[Event \"t\"]\n\n1. c4 *\n");
  state->settings.players[BLACK].whoPlays = PlayerSettings::PERSON;
  drag(E7, E5);
  ASSERT_EQ(game().gameLog().count(), 2);
  answers.thenPress(QMessageBox::Cancel);
  frame().run(Command::NewGame);
  EXPECT_EQ(frame().gameFile(), path("kept.pgn"));
  EXPECT_EQ(game().gameLog().count(), 2);
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
