/*
 * Gives assistive software the painted panel as child objects of the board. Qt asks the installed
 * factory for an interface to a BoardView; that interface makes a child per panel line on demand
 * and remembers its id. A child holds a line index and asks the view for the text at each read, so
 * a changed panel needs no update here. The child count follows the lines shown now, while ids
 * already made are kept.
 */
#include "ui/BoardViewAccessible.h"

#include "ui/BoardView.h"

#include <QPointer>

namespace tarn {

namespace {

// One line of the panel: static text that reads what the panel shows on it now.
class PanelLineAccessible final : public QAccessibleInterface {
public:
  PanelLineAccessible(BoardView* view, int line) : view_(view), line_(line) {}

  bool isValid() const override { return !view_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text kind) const override {
    if (!view_ || (kind != QAccessible::Name && kind != QAccessible::Value)) return {};
    // value() gives an empty string once the panel has fewer lines than this index, as can happen
    // to a child made for a longer panel.
    return view_->panelLines().value(line_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  // The panel's column beside the board, where the lines are drawn.
  QRect rect() const override {
    if (!view_) return {};
    // A QRect made from two points includes both corners, hence the minus ones: an 800 by 600 view
    // with the panel at 600 spans 600 to 799, which is 200 wide.
    const QRect panel(view_->mapToGlobal(QPoint(view_->mainDrawer().panelLeft(), 0)),
                      QPoint(view_->mapToGlobal(QPoint(view_->width() - 1, view_->height() - 1))));
    return panel;
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    state.invisible = !view_ || !view_->isVisible();
    return state;
  }

private:
  QPointer<BoardView> view_;
  int line_;
};

QAccessibleInterface* boardViewFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("tarn::BoardView") && object && object->isWidgetType())
    return new BoardViewAccessible(static_cast<BoardView*>(object));
  return nullptr;
}

} // namespace

void installBoardViewAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&boardViewFactory);
    return true;
  }();
  (void)installed;
}

BoardViewAccessible::BoardViewAccessible(BoardView* view) : QAccessibleWidget(view, QAccessible::Canvas) {}

BoardViewAccessible::~BoardViewAccessible() {
  for (const QAccessible::Id id : lineIds_) QAccessible::deleteAccessibleInterface(id);
}

BoardView* BoardViewAccessible::view() const { return static_cast<BoardView*>(widget()); }

int BoardViewAccessible::childCount() const { return int(view()->panelLines().size()); }

QAccessibleInterface* BoardViewAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  while (int(lineIds_.size()) <= index)
    lineIds_.push_back(QAccessible::registerAccessibleInterface(new PanelLineAccessible(view(), int(lineIds_.size()))));
  return QAccessible::accessibleInterface(lineIds_[std::size_t(index)]);
}

int BoardViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // A line made earlier but no longer shown answers -1, in step with childCount().
  for (std::size_t i = 0; i < lineIds_.size(); ++i)
    if (QAccessible::accessibleInterface(lineIds_[i]) == child) return int(i) < childCount() ? int(i) : -1;
  return -1;
}

QAccessibleInterface* BoardViewAccessible::childAt(int, int) const { return nullptr; }

} // namespace tarn
