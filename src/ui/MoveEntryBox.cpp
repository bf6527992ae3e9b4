#include "ui/MoveEntryBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace tarn {

namespace {

// Room beside the placeholder's text for the frame and the clear button, in line heights.
constexpr int BOX_PADDING_LINES = 3;

// The window's keys a line edit keeps even with nothing typed: the steps
// through the game, and the shortcuts with Ctrl, Alt or Meta. Plain letters
// stay the box's, so that typing a move never runs a command.
bool isWindowKey(const QKeyEvent& key) {
  constexpr Qt::KeyboardModifiers COMMAND_MODIFIERS = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (key.modifiers() & COMMAND_MODIFIERS) return true;
  switch (key.key()) {
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Home:
  case Qt::Key_End: return true;
  default: return false;
  }
}

// An empty box gives the window's keys back to the window: stepping through
// the game and the menu shortcuts then work as they do elsewhere.
class MoveLineEdit final : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && text().isEmpty() && isWindowKey(*static_cast<QKeyEvent*>(event))) {
      event->ignore();
      return true;
    }
    return QLineEdit::event(event);
  }
};

} // namespace

MoveEntryBox::MoveEntryBox(QWidget* parent) : QWidget(parent), edit_(new MoveLineEdit(this)) {
  auto* label = new QLabel(tr("&Move:"), this);
  label->setBuddy(edit_);
  edit_->setObjectName(QStringLiteral("moveEntry"));
  edit_->setAccessibleName(tr("Move"));
  edit_->setAccessibleDescription(tr("Type a move and press Enter"));
  edit_->setPlaceholderText(tr("Type a move: Nf3 or g1f3"));
  edit_->setToolTip(tr("Type a move (Nf3, exd5, O-O, e8=N, or g1f3, e7e8n) and press Enter"));
  edit_->setClearButtonEnabled(true);
  // The whole placeholder shows, with room for the frame and the clear button.
  const QFontMetrics metrics = edit_->fontMetrics();
  edit_->setMinimumWidth(metrics.horizontalAdvance(edit_->placeholderText()) + metrics.height() * BOX_PADDING_LINES);
  connect(edit_, &QLineEdit::returnPressed, this, &MoveEntryBox::enter);

  // One line high, however the window is stretched.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addStretch(1);
}

void MoveEntryBox::setMoveEntered(std::function<bool(const QString&)> entered) { entered_ = std::move(entered); }

void MoveEntryBox::enter() {
  const QString text = edit_->text();
  if (text.trimmed().isEmpty() || !entered_) return;
  if (entered_(text)) edit_->clear();
}

} // namespace tarn
