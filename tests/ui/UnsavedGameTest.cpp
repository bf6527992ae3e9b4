// A game's changes are never lost unasked: the caption shows them, New game,
// Open, Paste and Exit ask to save them (and only then), and a game in
// progress comes back after a crash.

#include "board/Fen.h"
#include "game/GameController.h"
#include "ui/WindowTestFixture.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <fstream>

namespace tarn {
namespace {

class UnsavedGameTest : public test::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    state->settings.players[BLACK].whoPlays = PlayerSettings::PERSON; // two people at the board
    frame().askSaveChanges = [this] {
      ++asked;
      return answer;
    };
    frame().chooseSavePath = [this] { return folder.filePath("saved.pgn"); };
  }
  bool closeWindow() {
    QCloseEvent event;
    QCoreApplication::sendEvent(&frame(), &event);
    return event.isAccepted();
  }

  int asked = 0;
  MainFrame::SaveChangesAnswer answer = MainFrame::SaveChangesAnswer::Cancel;
};

TEST_F(UnsavedGameTest, TheCaptionNamesTheFileAndMarksChanges) {
  EXPECT_EQ(frame().windowTitle(), "Tarn 3.0");
  openGame("[Event \"t\"]\n\n1. e4 e5 *\n");
  EXPECT_EQ(frame().windowTitle(), "Tarn 3.0 - game.pgn");
  drag(G1, F3);
  EXPECT_EQ(frame().windowTitle(), "Tarn 3.0 - game.pgn *");
  frame().run(Command::SaveGame);
  EXPECT_EQ(frame().windowTitle(), "Tarn 3.0 - game.pgn");
  // Stepping through the game changes nothing to save.
  frame().run(Command::TakeBackLast);
  EXPECT_EQ(frame().windowTitle(), "Tarn 3.0 - game.pgn");
}

// Each command that replaces the game asks only when something would be lost.
TEST_F(UnsavedGameTest, TheQuestionComesOnlyWithUnsavedMoves) {
  QGuiApplication::clipboard()->setText("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  const std::pair<const char*, std::function<bool()>> commands[] = {
      {"New game", [this] { return frame().run(Command::NewGame), true; }},
      {"Paste", [this] { return frame().run(Command::Paste), true; }},
      {"Exit", [this] { return closeWindow(); }},
  };
  for (const auto& [name, run] : commands) {
    SCOPED_TRACE(name);
    frame().run(Command::NewGame);
    asked = 0;
    // Untouched: goes without a question.
    EXPECT_TRUE(run());
    EXPECT_EQ(asked, 0);

    frame().run(Command::NewGame);
    drag(E2, E4);
    answer = MainFrame::SaveChangesAnswer::Cancel;
    asked = 0;
    run();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(game().gameLog().count(), 1) << "Cancel keeps the game";

    // Discard lets it go; the next command asks nothing more.
    answer = MainFrame::SaveChangesAnswer::Discard;
    EXPECT_TRUE(run());
    EXPECT_EQ(asked, 2);
  }
}

TEST_F(UnsavedGameTest, SaveAnsweredSavesThenGoesOn) {
  drag(D2, D4);
  answer = MainFrame::SaveChangesAnswer::Save;
  frame().run(Command::NewGame);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(game().gameLog().count(), 0);
  QFile saved(folder.filePath("saved.pgn"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("1. d4 *"));

  // A finished and saved game is not asked about either.
  openGame("[Event \"t\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n");
  asked = 0;
  EXPECT_TRUE(closeWindow());
  EXPECT_EQ(asked, 0);
}

TEST_F(UnsavedGameTest, SaveAsOntoAGameFileAsksToReplaceItOrAddTheGame) {
  const QString other = folder.filePath("other.pgn");
  const std::string kept = "[Event \"Kept\"]\n\n1. c4 *\n";
  const auto contents = [&other] {
    QFile file(other);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  };
  std::ofstream(other.toStdString(), std::ios::binary) << kept;
  frame().chooseSavePath = [&other] { return other; };
  drag(D2, D4);
  MainFrame::ExistingFileAnswer choice = MainFrame::ExistingFileAnswer::Cancel;
  int asked = 0;
  frame().askExistingFile = [&](const QString&) {
    ++asked;
    return choice;
  };

  frame().run(Command::SaveGameAs);
  EXPECT_EQ(contents(), kept) << "Cancel writes nothing";
  choice = MainFrame::ExistingFileAnswer::AddGame;
  frame().run(Command::SaveGameAs);
  const std::string added = contents();
  EXPECT_EQ(added.rfind(kept, 0), 0u) << added;
  EXPECT_NE(added.find("1. d4 *"), std::string::npos) << added;
  EXPECT_FALSE(game().gameLog().hasUnsavedChanges());

  // The file is now the game's own: Save puts it back into its place, asking nothing.
  drag(D7, D5);
  frame().run(Command::SaveGame);
  EXPECT_EQ(asked, 2);
  const std::string saved = contents();
  EXPECT_EQ(saved.rfind(kept, 0), 0u) << saved;
  EXPECT_NE(saved.find("1. d4 d5 *"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("1. d4 *"), std::string::npos) << saved;

  frame().chooseSavePath = [this] { return folder.filePath("third.pgn"); };
  std::ofstream(folder.filePath("third.pgn").toStdString(), std::ios::binary) << kept;
  choice = MainFrame::ExistingFileAnswer::Replace;
  frame().run(Command::SaveGameAs);
  QFile third(folder.filePath("third.pgn"));
  ASSERT_TRUE(third.open(QIODevice::ReadOnly));
  const std::string replaced = third.readAll().toStdString();
  EXPECT_EQ(replaced.find("Kept"), std::string::npos) << replaced;
  EXPECT_NE(replaced.find("1. d4 d5 *"), std::string::npos) << replaced;
}

TEST_F(UnsavedGameTest, AGameInProgressComesBackAfterACrash) {
  frame().offerRecovery(); // as at every start: nothing to offer yet
  drag(E2, E4);
  drag(C7, C5);
  const QString kept = frame().recoveryFile();
  ASSERT_TRUE(QFile::exists(kept));
  const std::string fen = WriteFen(game().position(), false);
  // A crash: the window goes without closing. The next start, with a fresh record, offers the game.
  frame_.reset();
  state->gameRecord.Clear();
  bool offered = false;
  frame().askRestore = [&offered] { return offered = true; };
  frame().offerRecovery();
  EXPECT_TRUE(offered);
  EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();

  EXPECT_EQ(record(), (std::vector<std::string>{"e2e4", "c7c5"}));
  EXPECT_EQ(WriteFen(game().position(), false), fen);
  EXPECT_TRUE(game().gameLog().hasUnsavedChanges()) << "restored, it is still not saved";

  // A normal exit removes it; the next start offers nothing.
  answer = MainFrame::SaveChangesAnswer::Discard;
  frame().askSaveChanges = [this] { return answer; };
  ASSERT_TRUE(closeWindow());
  EXPECT_FALSE(QFile::exists(kept));
  frame_.reset();
  state->gameRecord.Clear();
  offered = false;
  frame().askRestore = [&offered] { return offered = true; };
  frame().offerRecovery();
  EXPECT_FALSE(offered);
}

// Two people on the clock: the mate ends the game, and the game kept in
// progress holds its result; after a crash it comes back being played, with
// the time each side had left and the file it belongs to.
TEST_F(UnsavedGameTest, AGameKeptInProgressComesBackWithItsResultClocksAndFile) {
  for (PlayerSettings& player : state->settings.players) {
    player.whoPlays = PlayerSettings::PERSON;
    player.searchMode = PlayerSettings::CLOCK;
    player.clockMinutes = 1;
    player.clockIncrement = 0;
  }
  frame().offerRecovery();
  frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
  const QString kept = frame().recoveryFile();
  drag(F2, F3);
  drag(E7, E5);
  QTest::qWait(300); // White's clock runs
  drag(G2, G4);
  drag(D8, H4);
  ASSERT_TRUE(game().gameOver());
  QFile mated(kept);
  ASSERT_TRUE(mated.open(QIODevice::ReadOnly));
  const std::string text = mated.readAll().toStdString();
  EXPECT_NE(text.find("[Result \"0-1\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("Qh4# 0-1"), std::string::npos) << text;

  // A new game played on the clock, then a crash: it comes back being played, with its clocks.
  frame().run(Command::NewGame);
  drag(E2, E4);
  drag(E7, E5);
  QTest::qWait(300);
  drag(G1, F3);
  const std::int64_t whiteLeft = game().countdown()->remaining(WHITE, game().now());
  ASSERT_LT(whiteLeft, 60000);
  frame_.reset();
  state->gameRecord.Clear();
  frame().askRestore = [] { return true; };
  frame().offerRecovery();
  EXPECT_EQ(record(), (std::vector<std::string>{"e2e4", "e7e5", "g1f3"}));
  EXPECT_EQ(game().mode(), GameMode::Playing);
  ASSERT_NE(game().countdown(), nullptr);
  EXPECT_NEAR(double(game().countdown()->remaining(WHITE, game().now())), double(whiteLeft), 50.0);

  // A game of a file, a move added to it, then a crash: it comes back looked at, and still its file's.
  const QString path = folder.filePath("one.pgn");
  std::ofstream(path.toStdString(), std::ios::binary) << "[Event \"One\"]\n\n1. e4 *\n";
  frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
  ASSERT_TRUE(frame().openFile(path));
  drag(C7, C5);
  frame_.reset();
  state->gameRecord.Clear();
  frame().askRestore = [] { return true; };
  frame().offerRecovery();
  EXPECT_EQ(record(), (std::vector<std::string>{"e2e4", "c7c5"}));
  EXPECT_EQ(game().mode(), GameMode::LookedAt);
  EXPECT_EQ(QFileInfo(frame().gameFile()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
  EXPECT_EQ(game().gameSource().offset, 0);
}

} // namespace
} // namespace tarn
