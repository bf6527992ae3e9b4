// The Move box under the board: a move typed in SAN or coordinates and
// Enter play it as a drag would; refused text stays with the reason in the
// status bar; View > Move Entry shows or hides the box and is kept.

#include "ui/MainFrame.h"

#include "board/Fen.h"
#include "ui/MoveEntryBox.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTestFixture.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace tarn {
namespace {

constexpr int WAIT_MS = 20000;

class MoveEntryTest : public test::WindowTest {
protected:
  QLineEdit& box() { return frame().moveEntry().edit(); }
  bool openPosition(const char* fen) {
    const QString path = folder.filePath("position.fen");
    std::ofstream(path.toStdString()) << fen << "\n";
    return frame().openFile(path);
  }
  // Types the text into the box as keys, then Enter.
  void type(const QString& text) {
    box().setFocus();
    box().selectAll();
    QTest::keyClicks(&box(), text);
    QTest::keyClick(&box(), Qt::Key_Return);
  }
  bool settled() { return !frame().display().moveAnimationRunning() && !game().searchInProgress(); }
};

struct TypedCase {
  const char* name;
  const char* fen; // nullptr: the start position
  const char* text;
  const char* played;  // the move as the engine writes it; nullptr when refused
  int promotion;       // the piece promoted to, NO_PIECE_TYPE for none
  const char* refusal; // the status bar's text when refused
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class TypedMove : public MoveEntryTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedMove, IsPlayedOrRefusedWithItsReason) {
  const TypedCase& c = GetParam();
  frame().show();
  if (c.fen) {
    ASSERT_TRUE(openPosition(c.fen));
  }
  const std::string before = WriteFen(game().position(), false);
  type(QString::fromLatin1(c.text));
  if (c.played) {
    ASSERT_GE(game().gameLog().count(), 1);
    EXPECT_EQ(record().front(), c.played);
    EXPECT_EQ(game().gameLog().record(0).move.promotion, c.promotion);
    EXPECT_TRUE(box().text().isEmpty()) << "a move played clears the box";
  } else {
    EXPECT_EQ(game().gameLog().count(), 0);
    EXPECT_EQ(WriteFen(game().position(), false), before);
    EXPECT_EQ(frame().statusText(), QString::fromLatin1(c.refusal));
    EXPECT_EQ(box().text(), QString::fromLatin1(c.text)) << "refused text stays for correction";
  }
  EXPECT_TRUE(answers.unexpected.empty());
}

constexpr const char* PROMOTING = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
constexpr const char* CASTLING = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
constexpr const char* AFTER_E4_D5 = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2";

INSTANTIATE_TEST_SUITE_P(
    MoveEntry, TypedMove,
    ::testing::Values(
        TypedCase{"San", nullptr, "Nf3", "g1f3", NO_PIECE_TYPE, ""},
        TypedCase{"Coordinates", nullptr, "g1f3", "g1f3", NO_PIECE_TYPE, ""},
        TypedCase{"SpacesAround", nullptr, "  e4 ", "e2e4", NO_PIECE_TYPE, ""},
        TypedCase{"PawnCapture", AFTER_E4_D5, "exd5", "e4d5", NO_PIECE_TYPE, ""},
        TypedCase{"CastlingShort", CASTLING, "O-O", "e1g1", NO_PIECE_TYPE, ""},
        TypedCase{"CastlingLongWithZeros", CASTLING, "0-0-0", "e1c1", NO_PIECE_TYPE, ""},
        TypedCase{"PromotionToAKnightInSan", PROMOTING, "e8=N", "e7e8n", KNIGHT, ""},
        TypedCase{"PromotionToAKnightInCoordinates", PROMOTING, "e7e8n", "e7e8n", KNIGHT, ""},
        TypedCase{"PromotionWithoutAPieceTakesAQueen", PROMOTING, "e8", "e7e8q", QUEEN, ""},
        TypedCase{"BadText", nullptr, "xyz", nullptr, NO_PIECE_TYPE, "Not a legal move here: xyz"},
        TypedCase{"IllegalMove", nullptr, "Ke4", nullptr, NO_PIECE_TYPE, "Not a legal move here: Ke4"},
        TypedCase{"IllegalCoordinates", nullptr, "e2e5", nullptr, NO_PIECE_TYPE, "Not a legal move here: e2e5"},
        TypedCase{"NoKingPromotion", PROMOTING, "e8=K", nullptr, NO_PIECE_TYPE, "Not a legal move here: e8=K"}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine answers a typed move, and the refusal of an earlier try goes once a move is played.
TEST_F(MoveEntryTest, ACorrectedMoveIsPlayedAndTheEngineAnswers) {
  frame().show();
  type("Ke4");
  EXPECT_EQ(frame().statusText(), "Not a legal move here: Ke4");
  type("e4");
  EXPECT_EQ(record(), std::vector<std::string>{"e2e4"});
  EXPECT_NE(frame().statusText(), "Not a legal move here: Ke4");
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameLog().count() == 2 && settled(); }, WAIT_MS));
  EXPECT_EQ(frame().view().shownPosition().sideToMove, WHITE);
  EXPECT_TRUE(answers.unexpected.empty());
}

// Not the person's turn, or a finished game: the box refuses as the board does and keeps the text.
TEST_F(MoveEntryTest, RefusesWhenTarnHasTheMoveOrTheGameIsOver) {
  const PlayerSettings person = state->settings.players[WHITE];
  state->preferences.tarnMovesAtOnce = 0;
  state->settings.players[WHITE] = test::engineAtDepth(1);
  frame().show();
  type("e4");
  EXPECT_EQ(frame().statusText(), "It is Tarn's move");
  EXPECT_EQ(box().text(), "e4");
  EXPECT_EQ(game().gameLog().count(), 0);

  // A person mates Black, played by the engine, which finds itself mated.
  frame_.reset();
  state->settings.players[WHITE] = person;
  frame().show();
  ASSERT_TRUE(openPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"));
  type("Ra8#");
  ASSERT_TRUE(QTest::qWaitFor([&] { return game().gameOver() && settled(); }, WAIT_MS));
  const int plies = game().gameLog().count();
  ASSERT_FALSE(game().gameOverText().empty());
  // The game's reason comes first, though Black, mated, is Tarn's side.
  type("Kh8");
  EXPECT_EQ(frame().statusText().toStdString(), game().gameOverText());
  EXPECT_EQ(box().text(), "Kh8");
  EXPECT_EQ(game().gameLog().count(), plies);
  EXPECT_TRUE(answers.unexpected.empty());
}

// Home, Left, Right and End step through the game from an empty box; once
// something is typed they move the cursor, and the game stays.
TEST_F(MoveEntryTest, AnEmptyBoxLeavesTheWindowsKeysToTheWindow) {
  frame().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
  openGame("[Event \"t\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n");
  frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
  box().setFocus();
  ASSERT_TRUE(box().hasFocus());
  QTest::keyClick(frame().windowHandle(), Qt::Key_Left);
  EXPECT_EQ(game().gameLog().index(), 3);
  QTest::keyClick(frame().windowHandle(), Qt::Key_Home);
  EXPECT_EQ(game().gameLog().index(), 0);

  QTest::keyClicks(&box(), "Nf3");
  QTest::keyClick(frame().windowHandle(), Qt::Key_End);
  QTest::keyClick(frame().windowHandle(), Qt::Key_Left);
  EXPECT_EQ(game().gameLog().index(), 0) << "the keys edit the text typed";
  EXPECT_EQ(box().cursorPosition(), 2);
  EXPECT_EQ(box().text(), "Nf3");
  EXPECT_TRUE(answers.unexpected.empty());
}

TEST_F(MoveEntryTest, TheViewOptionShowsOrHidesTheBoxAndIsKeptInTheProfile) {
  QAction* option = frame().action(Command::MoveEntry);
  ASSERT_NE(option, nullptr);
  ASSERT_TRUE(option->isCheckable());
  EXPECT_TRUE(option->isChecked());
  EXPECT_FALSE(frame().moveEntryDock()->isHidden());
  EXPECT_EQ(box().accessibleName(), "Move");
  EXPECT_FALSE(box().placeholderText().isEmpty());

  frame().run(Command::MoveEntry);
  EXPECT_FALSE(option->isChecked());
  EXPECT_TRUE(frame().moveEntryDock()->isHidden());
  EXPECT_EQ(state->preferences.showMoveEntry, 0);

  // Shut-down writes the preference to the profile; the next start reads it back.
  state->preferences.save(profile);
  state->preferences = ProfilePreferences::load(profile);
  frame_.reset();
  EXPECT_TRUE(frame().moveEntryDock()->isHidden());
  EXPECT_FALSE(frame().action(Command::MoveEntry)->isChecked());
  frame().run(Command::MoveEntry);
  EXPECT_FALSE(frame().moveEntryDock()->isHidden());
  EXPECT_EQ(state->preferences.showMoveEntry, 1);
}

} // namespace
} // namespace tarn
