#pragma once

// The window's file commands: Open, Save, Save As, the recent files, Next and
// Previous game through the Select Game browser's list, and the game in
// progress kept in the program's folder against a crash.

#include "ui/GameBrowser.h"

#include <QString>

#include <filesystem>
#include <functional>

class QWidget;

namespace tarn {

class GameController;
class QtTaskPoster;
class RecentFiles;
class WindowDisplay;
struct ProgramState;

// The questions the file commands ask. The window fills them with its
// dialogs (askWithDialogs); tests put their own.
struct FileQuestions {
  // Where File > Open and File > Save ask for a path; an empty text means cancelled.
  std::function<QString()> chooseOpenPath;
  std::function<QString()> chooseSavePath;
  enum class SaveChangesAnswer { Save, Discard, Cancel };
  std::function<SaveChangesAnswer()> askSaveChanges;
  enum class ExistingFileAnswer { Replace, AddGame, Cancel };
  std::function<ExistingFileAnswer(const QString& path)> askExistingFile;
  std::function<bool()> askRestore; // restore the game a crash left behind?
};

// Fills every question with a file dialog or message box over `parent`; the
// poster's tasks wait while one is open. Both must outlive the questions.
void askWithDialogs(FileQuestions& questions, QWidget* parent, QtTaskPoster& poster);

// The program's folder name of the game in progress, kept until a normal exit.
constexpr const char* RECOVERY_FILE_NAME = "game-in-progress.pgn";
// Beside it: the game's file, whether it was being played and its clocks.
constexpr const char* RECOVERY_NOTE_NAME = "game-in-progress.note";
constexpr const char* OPEN_FILE_FILTER = "Game Files (*.pgn);;Position Files (*.fen);;EPD Files (*.epd)";

class GameFileCommands {
public:
  // What the commands work on; every reference must outlive the commands.
  struct Services {
    ProgramState& state;
    GameController& controller;
    WindowDisplay& display;
    QtTaskPoster& poster;
    QWidget* window; // the parent of the dialogs
    const FileQuestions& questions;
    RecentFiles& recent;
    std::function<void(const QString&)> showStatus; // a line in the status bar
    std::function<void()> gameChanged;              // after every load, save or refusal
    std::function<void()> recentChanged;            // the list of recent files changed
  };
  explicit GameFileCommands(Services services);

  // Loads the game or position of `path` and shows it. True when loaded.
  bool openFile(const QString& path);
  // Writes the game (a .pgn path) or the position (.fen, .epd) to `path`.
  // True when written; a .pgn file written becomes the game's file.
  bool saveFile(const QString& path);
  // Save (askPath false: the game's file again) or Save As (askPath true: asks where).
  bool saveGame(bool askPath);
  // Asks "Save changes to the game?" when the game has changes not saved, and
  // saves when asked to. True when the game may go: nothing to lose, saved, or discarded.
  bool confirmDiscard();
  // A file of the recent files list; one that can no longer be read leaves the list.
  void openRecentFile(const QString& path);
  // File > Next game (forward) and Previous game in the browser's list of the game's file.
  void openNeighbourGame(bool forward);
  // The Select Game browser over a file; its list stays for Next and Previous game.
  ChosenGame browseGames(const std::filesystem::path& file);

  // The .pgn file the game was opened from or last saved to; empty for none.
  const QString& gameFile() const { return gameFile_; }
  // The game has no file from now on (a new game, a position set up, a paste).
  void forgetGameFile() { gameFile_.clear(); }

  // Where the game in progress is kept.
  QString recoveryFile() const;
  // Offers the game a crash left behind, and loads it when wanted; from then on the game in progress is kept.
  void offerRecovery();
  // Keeps the game in progress when it has something to lose, else removes the kept one.
  void keepGameInProgress();
  // A normal exit: the kept game goes and nothing brings it back.
  void stopKeepingGame();

private:
  std::string recoveryNoteFile() const;
  void removeKeptGame();
  void rememberFile(const QString& path);

  Services services_;
  GameBrowserState gameBrowser_;
  QString gameFile_;
  bool keepingGame_ = false; // the game in progress is kept (see offerRecovery)
};

} // namespace tarn
