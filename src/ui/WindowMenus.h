#pragma once

// The main window's menu bar, built from the menu table: an action per
// command, and the recent files between two lines above Exit.

#include "ui/MenuTable.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace tarn {

class WindowMenus {
public:
  // Builds the menus into `window`'s menu bar; choosing an item calls `run`
  // with its command. The actions belong to the window.
  WindowMenus(QMainWindow& window, std::function<void(Command)> run);

  // The command's action; null for a command without one.
  QAction* action(Command command) const;
  // The menu of that title in the table ("Play"); null for none.
  QMenu* menu(std::string_view title) const;
  QMenu* fileMenu() const { return fileMenu_; }
  // Makes the command's item a checkbox, checked or not.
  void setCheckable(Command command, bool checked);

  // The File menu lists `paths` (newest first); choosing one calls `open` with it.
  void showRecentFiles(const std::vector<std::string>& paths, const std::function<void(const QString&)>& open);
  QList<QAction*> recentFileActions() const { return recentActions_; }

private:
  std::map<Command, QAction*> actions_;
  std::map<std::string_view, QMenu*> menus_;
  QMenu* fileMenu_ = nullptr;
  QAction* recentEnd_ = nullptr; // the separator after the recent files
  QAction* recentPlaceholder_ = nullptr;
  QList<QAction*> recentActions_;
};

} // namespace tarn
