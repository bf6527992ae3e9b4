#pragma once

// The window's docks for the moves: the move list with the buttons that step
// through the game (View > Move List), and the Move box under the board
// where a move is typed (View > Move Entry).

#include <QString>

#include <functional>

class QDockWidget;
class QMainWindow;

namespace tarn {

struct ProfilePreferences;
class GameController;
class GameLog;
class MoveEntryBox;
class MoveListView;
class NavigationButtons;
class QtTaskPoster;

class MoveDocks {
public:
  struct Services {
    QMainWindow& window; // owns the docks
    GameController& controller;
    QtTaskPoster& poster;
    const ProfilePreferences& preferences;         // which docks are shown
    std::function<void()> gameEdited;              // a command of the list's menu changed the game
    std::function<bool(const QString&)> moveTyped; // Enter in the Move box; true when played
  };
  explicit MoveDocks(Services services);

  // The list and the buttons show the game and its current move.
  void showGame(const GameLog& log);

  MoveListView& moveList() { return *moveList_; }
  QDockWidget* moveListDock() const { return moveListDock_; }
  NavigationButtons& navigation() { return *navigation_; }
  MoveEntryBox& moveEntry() { return *moveEntry_; }
  QDockWidget* moveEntryDock() const { return moveEntryDock_; }

private:
  void buildMoveList(const Services& services);
  void buildMoveEntry(const Services& services);

  MoveListView* moveList_ = nullptr;        // owned by its dock
  QDockWidget* moveListDock_ = nullptr;     // owned by the window
  NavigationButtons* navigation_ = nullptr; // owned by the move list's dock
  MoveEntryBox* moveEntry_ = nullptr;       // owned by its dock
  QDockWidget* moveEntryDock_ = nullptr;    // owned by the window
};

} // namespace tarn
