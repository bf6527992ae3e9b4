/*
 * Builds the menu bar in one pass over the menu table, creating each menu and submenu when a row
 * first names it, and keeps the actions and menus for later lookup by command or title. The Exit
 * row also fixes where the recent files go, so refilling that list relies on the constructor
 * having met that row.
 */
#include "ui/WindowMenus.h"

#include "ui/RecentFiles.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tarn {

namespace {

// A view need not end in a zero byte, so its length is passed along.
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

WindowMenus::WindowMenus(QMainWindow& window, std::function<void(Command)> run) {
  std::map<std::pair<std::string_view, std::string_view>, QMenu*> submenus;
  for (const MenuItem& item : MENU_ITEMS) {
    // A new key gives a null slot, and the reference lets the next line fill it in place. The keys
    // are views, so the table's text must outlive this object.
    QMenu*& menu = menus_[item.menu];
    if (!menu) menu = window.menuBar()->addMenu(toQString(item.menu));
    QMenu* target = menu;
    if (!item.submenu.empty()) {
      // The key holds both titles, so equal submenu titles under two menus stay separate submenus.
      QMenu*& submenu = submenus[{item.menu, item.submenu}];
      if (!submenu) submenu = menu->addMenu(toQString(item.submenu));
      target = submenu;
    }
    if (item.command == Command::Exit) {
      // The recent files stand between two lines above Exit.
      fileMenu_ = menu;
      menu->addSeparator();
      recentPlaceholder_ = menu->addAction(QObject::tr("Recent File"));
      recentPlaceholder_->setEnabled(false);
      // Exit is added after this separator, so entries inserted before recentEnd_ stay above Exit.
      recentEnd_ = menu->addSeparator();
    } else if (item.separatorBefore) {
      target->addSeparator();
    }
    QAction* action = target->addAction(toQString(item.text));
    if (!item.shortcut.empty()) action->setShortcut(QKeySequence(toQString(item.shortcut)));
    action->setStatusTip(toQString(item.prompt));
    action->setEnabled(item.enabled);
    const Command command = item.command;
    // The lambda keeps its own copies of run and command, since both locals are gone when the item
    // is chosen.
    QObject::connect(action, &QAction::triggered, &window, [run, command] { run(command); });
    actions_[command] = action;
  }
}

QAction* WindowMenus::action(Command command) const {
  const auto found = actions_.find(command);
  return found == actions_.end() ? nullptr : found->second;
}

QMenu* WindowMenus::menu(std::string_view title) const {
  const auto found = menus_.find(title);
  return found == menus_.end() ? nullptr : found->second;
}

void WindowMenus::setCheckable(Command command, bool checked) {
  // Unlike action(), this throws std::out_of_range for a command that has no action.
  QAction* item = actions_.at(command);
  item->setCheckable(true);
  item->setChecked(checked);
}

void WindowMenus::showRecentFiles(const std::vector<std::string>& paths,
                                  const std::function<void(const QString&)>& open) {
  for (QAction* old : recentActions_) {
    fileMenu_->removeAction(old);
    // Deletion waits for the event loop: if open leads back here, the entry being removed is still
    // sending its triggered signal.
    old->deleteLater();
  }
  recentActions_.clear();
  recentPlaceholder_->setVisible(paths.empty());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const QString path = QString::fromStdString(paths[i]);
    auto* entry = new QAction(fileMenu_);
    entry->setStatusTip(QObject::tr("Open this document"));
    setRecentFileAction(*entry, int(i), paths);
    QObject::connect(entry, &QAction::triggered, fileMenu_, [open, path] { open(path); });
    // Each entry goes directly before the same separator, so the menu keeps the order of paths.
    fileMenu_->insertAction(recentEnd_, entry);
    recentActions_.append(entry);
  }
}

} // namespace tarn
