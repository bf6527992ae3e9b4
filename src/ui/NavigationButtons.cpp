/*
 * Builds a centred row of four tool buttons from one table and turns a click into a call of the
 * stored callback with that button's step. The row does not follow the game itself: a click leaves
 * the enabled states as they are, and they change only when showPlace is called with new counts.
 */
#include "ui/NavigationButtons.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QStyle>
#include <QToolButton>

namespace tarn {

namespace {

struct StepButton {
  NavigationStep step;
  const char* text; // shown when the style has no icon
  const char* name; // what a screen reader says
  const char* key;  // the window's key for the same step
  QStyle::StandardPixmap icon;
};

// Row order sets the order from left to right. Each step needs exactly one row, since showPlace
// dereferences the button of all four.
constexpr StepButton STEP_BUTTONS[] = {
    {NavigationStep::First, "|<", "First move", "Home", QStyle::SP_MediaSkipBackward},
    {NavigationStep::Previous, "<", "Previous move", "Left", QStyle::SP_MediaSeekBackward},
    {NavigationStep::Next, ">", "Next move", "Right", QStyle::SP_MediaSeekForward},
    {NavigationStep::Last, ">|", "Last move", "End", QStyle::SP_MediaSkipForward},
};

} // namespace

NavigationButtons::NavigationButtons(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  for (const StepButton& shown : STEP_BUTTONS) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromLatin1(shown.text));
    const QIcon icon = style()->standardIcon(shown.icon, nullptr, button);
    button->setIcon(icon);
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    const QString name = QString::fromLatin1(shown.name);
    button->setAccessibleName(name);
    const QString key = QKeySequence(QString::fromLatin1(shown.key)).toString(QKeySequence::NativeText);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(name, key));
    const NavigationStep step = shown.step;
    // chosen_ is read at the time of the click, so the callback may be set or replaced after
    // construction; until then a click does nothing.
    connect(button, &QToolButton::clicked, this, [this, step] {
      if (chosen_) chosen_(step);
    });
    buttons_[std::size_t(step)] = button;
    layout->addWidget(button);
  }
  layout->addStretch(1);
  // With 0 of 0 moves both ends are reached at once, so all four buttons start disabled.
  showPlace(0, 0);
}

void NavigationButtons::setStepChosen(std::function<void(NavigationStep)> chosen) { chosen_ = std::move(chosen); }

// With 3 of 3 moves on the board, First and Previous are enabled, Next and Last disabled.
void NavigationButtons::showPlace(int movesOnBoard, int movesInRecord) {
  const bool atStart = movesOnBoard <= 0;
  const bool atEnd = movesOnBoard >= movesInRecord;
  button(NavigationStep::First).setEnabled(!atStart);
  button(NavigationStep::Previous).setEnabled(!atStart);
  button(NavigationStep::Next).setEnabled(!atEnd);
  button(NavigationStep::Last).setEnabled(!atEnd);
}

} // namespace tarn
