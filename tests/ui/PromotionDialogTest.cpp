/*
 * Drives a PromotionDialog through its child widgets, as a player would, and checks what it shows
 * and what it reports once it ends. Buttons are looked up by their label text, so the tests need
 * no access to the dialog's members. A run has two outcomes to compare: result() tells whether the
 * dialog was accepted, and choice() tells which piece was taken.
 */
#include "ui/PromotionDialog.h"

#include "board/Types.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Compares the whole text, so the mnemonic's ampersand must be given: "&Rook", not "Rook". The
// dialog keeps ownership of the button returned.
QToolButton* pieceButton(const PromotionDialog& dialog, const QString& text) {
  for (QToolButton* button : dialog.findChildren<QToolButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

QPushButton* okButton(const PromotionDialog& dialog) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Ok")) return button;
  return nullptr;
}

TEST(PromotionDialog, OpensWithQueenCheckedAndFourPictures) {
  PromotionDialog dialog(WHITE);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Promotion"));
  const auto groups = dialog.findChildren<QGroupBox*>();
  // Stops the test here on a mismatch, since front() on an empty list is undefined.
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups.front()->title(), QStringLiteral("Promote pawn to:"));

  const struct {
    const char* label;
    const char* accessibleName;
  } pieces[] = {{"&Queen", "Queen"}, {"&Rook", "Rook"}, {"&Bishop", "Bishop"}, {"&Knight", "Knight"}};
  for (const auto& piece : pieces) {
    QToolButton* button = pieceButton(dialog, piece.label);
    ASSERT_NE(button, nullptr) << piece.label;
    EXPECT_EQ(button->isChecked(), QString(piece.label) == "&Queen") << piece.label;
    EXPECT_FALSE(button->icon().isNull()) << piece.label;
    EXPECT_EQ(button->accessibleName(), QString(piece.accessibleName));
  }
  ASSERT_NE(okButton(dialog), nullptr);
  EXPECT_EQ(dialog.choice(), PromotionDialog::QUEEN_CHOICE);
}

// The pictures are the promoting side's pieces.
TEST(PromotionDialog, PicturesAreInTheSidesColour) {
  PromotionDialog white(WHITE), black(BLACK);
  // One size for every picture, so that the images compared below differ by their pixels and not
  // by their dimensions.
  const QSize size(40, 40);
  const QImage whiteQueen = pieceButton(white, "&Queen")->icon().pixmap(size).toImage();
  const QImage blackQueen = pieceButton(black, "&Queen")->icon().pixmap(size).toImage();
  EXPECT_NE(whiteQueen, blackQueen);
  // The colour check alone would also pass if all pieces of a side shared one picture.
  EXPECT_NE(whiteQueen, pieceButton(white, "&Knight")->icon().pixmap(size).toImage());
}

enum class Way { Click, Key, CheckThenOk, Escape, Reject };

// A click or a key chooses at once; "Ok" takes the checked piece; any other
// way out leaves a queen.
TEST(PromotionDialog, EveryWayOfChoosing) {
  const struct {
    const char* name;
    Way way;
    // Null for the cases that work by key; those that work by button carry Qt::Key_unknown
    // instead.
    const char* button; // clicked or checked
    Qt::Key key;
    int expectedType;
    bool accepted;
  } cases[] = {
      {"ClickKnight", Way::Click, "&Knight", Qt::Key_unknown, KNIGHT, true},
      {"ClickRook", Way::Click, "&Rook", Qt::Key_unknown, ROOK, true},
      {"KeyB", Way::Key, nullptr, Qt::Key_B, BISHOP, true},
      {"KeyN", Way::Key, nullptr, Qt::Key_N, KNIGHT, true},
      {"KeyR", Way::Key, nullptr, Qt::Key_R, ROOK, true},
      {"KeyQ", Way::Key, nullptr, Qt::Key_Q, QUEEN, true},
      {"EnterTakesTheQueenPreset", Way::Key, nullptr, Qt::Key_Return, QUEEN, true},
      {"CheckedBishopThenOk", Way::CheckThenOk, "&Bishop", Qt::Key_unknown, BISHOP, true},
      {"EscapeGivesAQueen", Way::Escape, nullptr, Qt::Key_Escape, QUEEN, false},
      {"CheckedKnightThenClosed", Way::Reject, "&Knight", Qt::Key_unknown, QUEEN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PromotionDialog dialog(BLACK);
    dialog.show();
    // A failure here ends the whole test, not just this case, because ASSERT returns from the
    // function.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    switch (c.way) {
    case Way::Click: pieceButton(dialog, c.button)->click(); break;
    case Way::Key:
    case Way::Escape: QTest::keyClick(&dialog, c.key); break;
    case Way::CheckThenOk:
      // setChecked() does not emit clicked(), so the piece is only marked and "Ok" makes the
      // choice.
      pieceButton(dialog, c.button)->setChecked(true);
      okButton(dialog)->click();
      break;
    case Way::Reject:
      // The knight is checked first so that the expected queen proves a rejected dialog ignores
      // the checked piece.
      pieceButton(dialog, c.button)->setChecked(true);
      dialog.reject();
      break;
    }
    EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(promotionTypeOfChoice(dialog.choice()), c.expectedType);
  }
}

} // namespace
} // namespace tarn
