#include "ui/MoveDocks.h"

#include "game/GameController.h"
#include "settings/ProfilePreferences.h"
#include "ui/MoveEntryBox.h"
#include "ui/MoveListActions.h"
#include "ui/MoveListView.h"
#include "ui/MoveNavigation.h"
#include "ui/NavigationButtons.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QVBoxLayout>

namespace tarn {

MoveDocks::MoveDocks(Services services) {
  buildMoveList(services);
  buildMoveEntry(services);
}

void MoveDocks::buildMoveList(const Services& services) {
  GameController& controller = services.controller;
  moveList_ = new MoveListView;
  moveList_->setAccessibleName(QObject::tr("Move list"));
  moveList_->setMoveChosen([&controller](const GameNode& node) { goToNode(controller, node); });
  moveList_->setTaskPoster(&services.poster);
  QWidget* window = &services.window;
  moveList_->setMoveMenu([&controller, window, edited = services.gameEdited](QMenu& menu, const GameNode& node) {
    addMoveCommands(menu, node, {controller, window, edited});
  });
  moveListDock_ = new QDockWidget(QObject::tr("Moves"), &services.window);
  moveListDock_->setObjectName("moveList");
  // Shown and hidden only through View > Move List, so the menu and the profile always agree.
  moveListDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  // The buttons under the list step as Home, Left, Right and End do.
  navigation_ = new NavigationButtons;
  navigation_->setStepChosen([&controller](NavigationStep step) {
    switch (step) {
    case NavigationStep::First: goToStart(controller); break;
    case NavigationStep::Previous: stepBack(controller); break;
    case NavigationStep::Next: stepForward(controller); break;
    case NavigationStep::Last: goToEnd(controller); break;
    }
  });
  auto* listAndButtons = new QWidget;
  auto* dockLayout = new QVBoxLayout(listAndButtons);
  dockLayout->setContentsMargins(0, 0, 0, 0);
  dockLayout->addWidget(moveList_, 1);
  dockLayout->addWidget(navigation_);
  moveListDock_->setWidget(listAndButtons);
  services.window.addDockWidget(Qt::RightDockWidgetArea, moveListDock_);
  moveListDock_->setHidden(services.preferences.showMoveList == 0);
}

// The Move box stands under the board in a dock of its own, without a title:
// the board stays the central widget, laid out by the window itself.
void MoveDocks::buildMoveEntry(const Services& services) {
  moveEntry_ = new MoveEntryBox;
  moveEntry_->setMoveEntered(services.moveTyped);
  moveEntryDock_ = new QDockWidget(QObject::tr("Move entry"), &services.window);
  moveEntryDock_->setObjectName("moveEntry");
  // Shown and hidden only through View > Move Entry, as the move list is.
  moveEntryDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  moveEntryDock_->setTitleBarWidget(new QWidget(moveEntryDock_));
  moveEntryDock_->setWidget(moveEntry_);
  // The move list keeps the right side from top to bottom; the box is under the board alone.
  services.window.setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  services.window.addDockWidget(Qt::BottomDockWidgetArea, moveEntryDock_);
  moveEntryDock_->setHidden(services.preferences.showMoveEntry == 0);
}

void MoveDocks::showGame(const GameLog& log) {
  moveList_->showGame(log);
  navigation_->showPlace(log.index(), log.count());
}

} // namespace tarn
