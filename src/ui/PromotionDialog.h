#pragma once

// The modal question a pawn asks when it reaches its last rank.

#include <QDialog>

class QButtonGroup;

namespace tarn {

class PromotionDialog : public QDialog {
  Q_OBJECT
public:
  // Choice indexes, in the order of the radio buttons.
  static constexpr int QUEEN_CHOICE = 0;
  static constexpr int ROOK_CHOICE = 1;
  static constexpr int BISHOP_CHOICE = 2;
  static constexpr int KNIGHT_CHOICE = 3;

  explicit PromotionDialog(QWidget* parent = nullptr);

  // The button checked when "Ok" was pressed (0 Queen .. 3 Knight); 0 while
  // the dialog was not confirmed, so closing it any other way gives a queen.
  int choice() const { return choice_; }

  void accept() override;

private:
  QButtonGroup* buttons_;
  int choice_ = QUEEN_CHOICE;
};

// The piece type of a choice index: QUEEN, ROOK, BISHOP or KNIGHT.
int promotionTypeOfChoice(int choice);

// Runs the dialog modally over parent and returns the chosen piece type
// (QUEEN when closed without "Ok"). Blocks in a nested event loop.
int askPromotionPiece(QWidget* parent);

} // namespace tarn
