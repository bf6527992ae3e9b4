#include "ui/PromotionDialog.h"

#include "board/Types.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace tarn {
namespace {

QRadioButton* radioButton(const PromotionDialog& dialog, const QString& text) {
  for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

QPushButton* okButton(const PromotionDialog& dialog) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Ok")) return button;
  return nullptr;
}

TEST(PromotionDialog, OpensWithQueenChecked) {
  PromotionDialog dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Promotion"));
  const auto groups = dialog.findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups.front()->title(), QStringLiteral("Promote pawn to:"));

  const QString labels[] = {"&Queen", "&Rook", "&Bishop", "&Knight"};
  for (const QString& label : labels) {
    QRadioButton* button = radioButton(dialog, label);
    ASSERT_NE(button, nullptr) << label.toStdString();
    EXPECT_EQ(button->isChecked(), label == "&Queen") << label.toStdString();
  }
  ASSERT_NE(okButton(dialog), nullptr);
  EXPECT_EQ(dialog.choice(), PromotionDialog::QUEEN_CHOICE);
}

// Only "Ok" confirms; any other way out leaves a queen.
TEST(PromotionDialog, ChoiceCountsOnlyWhenConfirmed) {
  const struct {
    const char* button; // checked before closing
    bool pressOk;
    int expectedChoice;
    int expectedType;
  } cases[] = {
      {"&Knight", true, 3, KNIGHT}, {"&Rook", true, 1, ROOK},     {"&Bishop", true, 2, BISHOP},
      {"&Queen", true, 0, QUEEN},   {"&Knight", false, 0, QUEEN},
  };
  for (const auto& c : cases) {
    PromotionDialog dialog;
    dialog.show();
    QRadioButton* button = radioButton(dialog, c.button);
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(button->isChecked());
    if (c.pressOk)
      okButton(dialog)->click();
    else
      dialog.reject();
    EXPECT_EQ(dialog.result(), c.pressOk ? QDialog::Accepted : QDialog::Rejected) << c.button;
    EXPECT_EQ(dialog.choice(), c.expectedChoice) << c.button << " ok=" << c.pressOk;
    EXPECT_EQ(promotionTypeOfChoice(dialog.choice()), c.expectedType) << c.button;
  }
}

} // namespace
} // namespace tarn
