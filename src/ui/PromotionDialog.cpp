#include "ui/PromotionDialog.h"

#include "board/Types.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarn {

PromotionDialog::PromotionDialog(QWidget* parent) : QDialog(parent), buttons_(new QButtonGroup(this)) {
  setWindowTitle(QStringLiteral("Promotion"));
  auto* group = new QGroupBox(QStringLiteral("Promote pawn to:"), this);
  auto* groupLayout = new QVBoxLayout(group);
  const QString labels[] = {QStringLiteral("&Queen"), QStringLiteral("&Rook"), QStringLiteral("&Bishop"),
                            QStringLiteral("&Knight")};
  for (int choice = QUEEN_CHOICE; choice <= KNIGHT_CHOICE; ++choice) {
    auto* button = new QRadioButton(labels[choice], group);
    buttons_->addButton(button, choice);
    groupLayout->addWidget(button);
  }
  buttons_->button(QUEEN_CHOICE)->setChecked(true);

  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &PromotionDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PromotionDialog::accept() {
  choice_ = buttons_->checkedId();
  QDialog::accept();
}

int promotionTypeOfChoice(int choice) {
  static constexpr int TYPES[] = {QUEEN, ROOK, BISHOP, KNIGHT};
  return choice >= PromotionDialog::QUEEN_CHOICE && choice <= PromotionDialog::KNIGHT_CHOICE ? TYPES[choice] : QUEEN;
}

int askPromotionPiece(QWidget* parent) {
  PromotionDialog dialog(parent);
  dialog.exec();
  return promotionTypeOfChoice(dialog.choice());
}

} // namespace tarn
