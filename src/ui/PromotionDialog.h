#pragma once

// The modal question a pawn asks when it reaches its last rank: four picture
// buttons, the pieces in the side's colour, Queen preset. A click on a piece
// or its key (Q, R, B, N) chooses it at once; "Ok" takes the checked one;
// any other way out (Escape, closing the window) gives a queen.

#include <QDialog>

class QButtonGroup;

namespace tarn {

class PromotionDialog : public QDialog {
  Q_OBJECT
public:
  // Choice indexes, in the order of the buttons.
  static constexpr int QUEEN_CHOICE = 0;
  static constexpr int ROOK_CHOICE = 1;
  static constexpr int BISHOP_CHOICE = 2;
  static constexpr int KNIGHT_CHOICE = 3;

  // side: the promoting side, whose colour the pieces are drawn in.
  explicit PromotionDialog(int side, QWidget* parent = nullptr);

  // The choice confirmed (0 Queen .. 3 Knight); 0 while the dialog was not
  // confirmed, so closing it any other way gives a queen.
  int choice() const { return choice_; }

  void accept() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void choose(int choice);

  QButtonGroup* buttons_;
  int choice_ = QUEEN_CHOICE;
};

// The piece type of a choice index: QUEEN, ROOK, BISHOP or KNIGHT.
int promotionTypeOfChoice(int choice);

// Runs the dialog modally over parent for the side promoting and returns the
// chosen piece type (QUEEN when closed without a choice). Blocks in a nested
// event loop.
int askPromotionPiece(QWidget* parent, int side);

} // namespace tarn
