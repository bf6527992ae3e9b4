/*
 * Asks which piece a pawn becomes, with one checkable button for each row of CHOICES; the row's
 * index is also the button's id in the group. A click on a figure or its letter key goes through
 * choose, which checks the button and accepts at once, while Ok accepts whatever is checked.
 * accept stores the checked id in choice_, and askPromotionPiece turns that into a piece type
 * after exec returns.
 */
#include "ui/PromotionDialog.h"

#include "board/Types.h"
#include "ui/PieceImages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn {

namespace {

// The figures are drawn at this size in pixels: large enough to tell a bishop
// from a pawn at a glance, small enough to keep the dialog compact.
constexpr int FIGURE_SIZE = 56;

struct PieceChoice {
  int type;
  const char* label; // the button's text, with its mnemonic
  const char* name;  // what a screen reader says
  Qt::Key key;       // chooses the piece at once
};

// Indexed by the dialog's choice constants, so the rows must stay in the order from QUEEN_CHOICE
// to KNIGHT_CHOICE.
constexpr PieceChoice CHOICES[] = {
    {QUEEN, "&Queen", "Queen", Qt::Key_Q},
    {ROOK, "&Rook", "Rook", Qt::Key_R},
    {BISHOP, "&Bishop", "Bishop", Qt::Key_B},
    {KNIGHT, "&Knight", "Knight", Qt::Key_N},
};

} // namespace

PromotionDialog::PromotionDialog(int side, QWidget* parent) : QDialog(parent), buttons_(new QButtonGroup(this)) {
  setWindowTitle(QStringLiteral("Promotion"));
  auto* group = new QGroupBox(QStringLiteral("Promote pawn to:"), this);
  auto* groupLayout = new QHBoxLayout(group);
  for (int choice = QUEEN_CHOICE; choice <= KNIGHT_CHOICE; ++choice) {
    const PieceChoice& piece = CHOICES[choice];
    auto* button = new QToolButton(group);
    button->setText(QString::fromLatin1(piece.label));
    button->setIcon(QPixmap::fromImage(pieceImage(makePiece(side, piece.type), FIGURE_SIZE)));
    button->setIconSize(QSize(FIGURE_SIZE, FIGURE_SIZE));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setAutoRaise(false);
    // Qt's key codes for letters equal their character codes, so the key itself gives the letter
    // in the tool tip.
    button->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(piece.name), QChar(piece.key)));
    button->setAccessibleName(QString::fromLatin1(piece.name));
    buttons_->addButton(button, choice);
    groupLayout->addWidget(button);
  }
  buttons_->setExclusive(true);
  // One button is checked from the start, so Ok without a pick means a queen and checkedId has a
  // button to report.
  buttons_->button(QUEEN_CHOICE)->setChecked(true);
  // idClicked comes from clicks and not from setChecked, so checking a button in code does not
  // close the dialog.
  connect(buttons_, &QButtonGroup::idClicked, this, &PromotionDialog::choose);

  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &PromotionDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  buttons_->button(QUEEN_CHOICE)->setFocus();
}

void PromotionDialog::choose(int choice) {
  buttons_->button(choice)->setChecked(true);
  accept();
}

// The choice is stored before the base class ends the dialog, because the caller reads it as soon
// as exec returns.
void PromotionDialog::accept() {
  choice_ = buttons_->checkedId();
  QDialog::accept();
}

void PromotionDialog::keyPressEvent(QKeyEvent* event) {
  // Shift is let through so that a capital letter works too. Other modifiers, and keys such as
  // Escape, go to QDialog.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier) {
    for (int choice = QUEEN_CHOICE; choice <= KNIGHT_CHOICE; ++choice) {
      if (event->key() == CHOICES[choice].key) {
        choose(choice);
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

// An id outside the table, such as the -1 of a group with nothing checked, gives a queen.
int promotionTypeOfChoice(int choice) {
  return choice >= PromotionDialog::QUEEN_CHOICE && choice <= PromotionDialog::KNIGHT_CHOICE ? CHOICES[choice].type
                                                                                             : QUEEN;
}

// The result of exec is not looked at: a dismissed dialog still yields a piece, from the value
// choice_ had before, as only accept writes it here.
int askPromotionPiece(QWidget* parent, int side) {
  PromotionDialog dialog(side, parent);
  dialog.exec();
  return promotionTypeOfChoice(dialog.choice());
}

} // namespace tarn
