/*
 * Opens, saves, browses and steps through game files for the controller's game, and keeps a copy
 * of an unsaved game to restore after an abnormal stop. Questions to the person go mostly through
 * the FileQuestions callbacks, which askWithDialogs fills with modal dialogs. Opening, saving and
 * restoring set gameFile_, the path a plain Save writes to; while it is empty, a path has to be
 * asked for. Copies are kept only between offerRecovery and stopKeepingGame.
 */
#include "ui/GameFileCommands.h"

#include "app/StartUp.h"
#include "game/GameController.h"
#include "game/GameFileLoader.h"
#include "game/GameFileSaver.h"
#include "game/KeptGameNote.h"
#include "platform/FilePaths.h"
#include "ui/QtTaskPoster.h"
#include "ui/RecentFiles.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowTitle.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace tarn {

namespace {

// Judges by the last suffix alone, in any case: "a.PGN" is a game file, "a.pgn.txt" is not. The
// contents are not read.
bool isGameFile(const QString& path) { return QFileInfo(path).suffix().compare("pgn", Qt::CaseInsensitive) == 0; }

// The dialog runs its own event loop, so held has to live until it closes. Cancel gives an empty
// path.
QString askOpenPath(QWidget* parent, QtTaskPoster& poster) {
  HeldTasks held(poster);
  return QFileDialog::getOpenFileName(parent, QObject::tr("Open game"), QString(), OPEN_FILE_FILTER);
}

QString askSavePath(QWidget* parent, QtTaskPoster& poster) {
  HeldTasks held(poster);
  QFileDialog dialog(parent, QObject::tr("Save game"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({"Game Files (*.pgn)", "Position Files (*.fen)", "EPD Files (*.epd)"});
  dialog.setDefaultSuffix("pgn");
  // An existing game file gets its own question (replace it, or add the game to it): see saveGame.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The suffix follows the type chosen, so "game" saved as a position becomes game.fen.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    // The pattern is looked for in the filter's text, so "Position Files (*.fen)" gives fen. The
    // name filters above must keep these patterns, as anything else falls back to pgn.
    dialog.setDefaultSuffix(filter.contains("*.fen") ? "fen" : filter.contains("*.epd") ? "epd" : "pgn");
  });
  // An empty path tells saveGame that nothing was chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

} // namespace

// The callbacks keep plain pointers to parent and poster, so both must outlive questions.
void askWithDialogs(FileQuestions& questions, QWidget* parent, QtTaskPoster& poster) {
  using SaveChangesAnswer = FileQuestions::SaveChangesAnswer;
  using ExistingFileAnswer = FileQuestions::ExistingFileAnswer;
  QtTaskPoster* tasks = &poster;
  questions.chooseOpenPath = [parent, tasks] { return askOpenPath(parent, *tasks); };
  questions.chooseSavePath = [parent, tasks] { return askSavePath(parent, *tasks); };
  questions.askSaveChanges = [parent, tasks] {
    HeldTasks held(*tasks);
    QMessageBox box(QMessageBox::Question, WINDOW_TITLE, QObject::tr("Save changes to the game?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    // Whatever is neither Save nor Discard, Escape included, counts as Cancel, so dismissing the
    // box keeps the game.
    return answer == QMessageBox::Save      ? SaveChangesAnswer::Save
           : answer == QMessageBox::Discard ? SaveChangesAnswer::Discard
                                            : SaveChangesAnswer::Cancel;
  };
  questions.askExistingFile = [parent, tasks](const QString& path) {
    HeldTasks held(*tasks);
    QMessageBox box(QMessageBox::Question, WINDOW_TITLE,
                    QObject::tr("%1 already exists.\n\nReplace the file with this game, or add the game at its end?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Cancel, parent);
    QPushButton* add = box.addButton(QObject::tr("&Add to the file"), QMessageBox::AcceptRole);
    QPushButton* replace = box.addButton(QObject::tr("&Replace the file"), QMessageBox::DestructiveRole);
    box.setDefaultButton(add);
    box.exec();
    // Buttons added with their own text have no standard button value to compare with exec's
    // result, so the clicked button itself is compared. Escape ends as Cancel.
    return box.clickedButton() == add       ? ExistingFileAnswer::AddGame
           : box.clickedButton() == replace ? ExistingFileAnswer::Replace
                                            : ExistingFileAnswer::Cancel;
  };
  questions.askRestore = [parent, tasks] {
    HeldTasks held(*tasks);
    // Closing the box counts as No, and offerRecovery then deletes the kept game.
    return QMessageBox::question(parent, WINDOW_TITLE,
                                 QObject::tr("Tarn did not stop normally last time.\n\nRestore the game that was in "
                                             "progress?")) == QMessageBox::Yes;
  };
}

GameFileCommands::GameFileCommands(Services services) : services_(std::move(services)) {}

// Does not ask about unsaved changes; a caller does that first, as openRecentFile does. When
// loading fails, gameFile_ and the recent list stay as they were.
bool GameFileCommands::openFile(const QString& path) {
  const bool loaded = OpenGameFile(services_.controller, path.toStdString());
  if (loaded) {
    rememberFile(path);
    // A position file clears gameFile_, so a later Save can't write over it without asking for a
    // path.
    gameFile_ = isGameFile(path) ? QFileInfo(path).absoluteFilePath() : QString();
  }
  services_.gameChanged();
  return loaded;
}

// Only returns the choice; opening the game is left to the caller. The window size goes in and
// comes back through setup.size, which points at the local size.
ChosenGame GameFileCommands::browseGames(const std::filesystem::path& file) {
  ProfilePreferences& preferences = services_.state.preferences;
  const GameFileSource& source = services_.controller.gameSource();
  std::error_code error;
  GameBrowserSetup setup;
  setup.parent = services_.window;
  setup.cacheFolder = services_.state.folder;
  setup.poster = &services_.poster;
  // With the error argument, equivalent returns false instead of throwing when a file is gone;
  // then no current game is given.
  if (!source.path.empty() && std::filesystem::equivalent(source.path, file, error))
    setup.currentGame = source.gameNumber;
  QSize size(preferences.gameListWidth, preferences.gameListHeight);
  // Qt counts a 0 by 0 size as valid, so unset preferences become QSize(), which is -1 by -1. The
  // isValid test below then stores a size only if the browser supplied one.
  if (size.width() <= 0 || size.height() <= 0) size = QSize();
  setup.size = &size;
  const ChosenGame chosen = browseGameFile(file, gameBrowser_, setup);
  if (size.isValid()) {
    preferences.gameListWidth = size.width();
    preferences.gameListHeight = size.height();
  }
  return chosen;
}

void GameFileCommands::openNeighbourGame(bool forward) {
  GameController& controller = services_.controller;
  const std::filesystem::path file = controller.gameSource().path;
  if (file.empty() || !isGameFile(QString::fromStdString(file.string()))) {
    services_.showStatus(QObject::tr("The game was not opened from a file of games."));
    return;
  }
  if (!confirmDiscard()) return;
  // Saving may have changed the file: its list is read again then, keeping the filter and order.
  const GameFileSource source = controller.gameSource();
  if (!gameBrowser_.holdsWholeFile(source.path)) {
    services_.display.beginWait();
    const bool read = readGameFileList(source.path, services_.state.folder, gameBrowser_);
    // Ended before the result is looked at, so a failed read doesn't leave the wait display on.
    services_.display.endWait();
    if (!read) {
      services_.showStatus(QObject::tr("Can't open file \"%1\".").arg(QString::fromStdString(source.path.string())));
      return;
    }
  }
  const std::optional<ChosenGame> neighbour = neighbourGame(gameBrowser_, source.path, source.gameNumber, forward);
  if (!neighbour) {
    services_.showStatus(forward ? QObject::tr("This is the last game of the list.")
                                 : QObject::tr("This is the first game of the list."));
    return;
  }
  // gameFile_ moves only if the game opened; otherwise Save keeps its earlier target.
  if (OpenGameInFile(controller, source.path, *neighbour))
    gameFile_ = QFileInfo(QString::fromStdString(source.path.string())).absoluteFilePath();
  services_.gameChanged();
}

// Picks how to write. For a game opened from a.pgn, saving to a.pgn puts it back in its place, an
// existing b.pgn that isn't empty brings the question, and a new or zero-byte c.pgn is written
// whole. Positions are always written whole.
bool GameFileCommands::saveFile(const QString& chosen) {
  const QString path = chosen.trimmed();
  SaveMode mode = SaveMode::WholeFile;
  if (isGameFile(path)) {
    // Into the game's own file the game goes back to its place; another
    // file of games is replaced only when the person says so.
    const std::filesystem::path source = services_.controller.gameSource().path;
    std::error_code error;
    const QFileInfo file(path);
    if (!source.empty() && std::filesystem::equivalent(source, path.toStdString(), error)) {
      mode = SaveMode::IntoItsPlace;
    } else if (file.exists() && file.size() > 0) {
      using ExistingFileAnswer = FileQuestions::ExistingFileAnswer;
      const ExistingFileAnswer answer = services_.questions.askExistingFile(path);
      if (answer == ExistingFileAnswer::Cancel) return false;
      mode = answer == ExistingFileAnswer::AddGame ? SaveMode::AddToFile : SaveMode::WholeFile;
    }
  }
  const bool saved = SaveGameFile(services_.controller, path.toStdString(), mode);
  // A position written to .fen or .epd leaves the game's own file as it was.
  if (saved && isGameFile(path)) gameFile_ = QFileInfo(path).absoluteFilePath();
  services_.gameChanged();
  return saved;
}

// Save writes the game's file again; Save As, and Save for a game without a file, ask where.
bool GameFileCommands::saveGame(bool askPath) {
  const QString path = askPath ? services_.questions.chooseSavePath() : gameFile_;
  if (path.isEmpty()) return false;
  const QFileInfo chosen(path.trimmed());
  // The save dialog doesn't confirm overwriting, so an existing .fen or .epd is asked about here.
  // A .pgn is left to saveFile, which offers adding as well.
  if (askPath && !isGameFile(chosen.filePath()) && chosen.exists()) {
    HeldTasks held(services_.poster);
    if (QMessageBox::question(services_.window, WINDOW_TITLE,
                              QObject::tr("%1 already exists.\n\nReplace it?").arg(chosen.fileName())) !=
        QMessageBox::Yes)
      return false;
  }
  return saveFile(path);
}

// True means the current game may be dropped.
bool GameFileCommands::confirmDiscard() {
  const GameLog& log = services_.controller.gameLog();
  if (!log.hasUnsavedChanges()) return true;
  using SaveChangesAnswer = FileQuestions::SaveChangesAnswer;
  const ClockHold clocksHeld = services_.controller.holdClocks(); // no time passes while the question is open
  switch (services_.questions.askSaveChanges()) {
  // A successful save isn't enough: if the log still has unsaved changes afterwards, the game is
  // not given up.
  case SaveChangesAnswer::Save: return saveGame(gameFile_.isEmpty()) && !log.hasUnsavedChanges();
  case SaveChangesAnswer::Discard: return true;
  case SaveChangesAnswer::Cancel: break;
  }
  return false;
}

// A file that is readable but refused stays in the list.
void GameFileCommands::openRecentFile(const QString& path) {
  if (!confirmDiscard()) return;
  if (openFile(path)) return;
  // A file that can no longer be read leaves the list.
  if (!QFileInfo(path).isReadable()) {
    services_.recent.remove(path.toStdString());
    services_.recentChanged();
  }
}

void GameFileCommands::rememberFile(const QString& path) {
  // Stored as an absolute path, so the entry doesn't depend on the working directory.
  services_.recent.add(QFileInfo(path).absoluteFilePath().toStdString());
  services_.recentChanged();
}

QString GameFileCommands::recoveryFile() const {
  return QString::fromStdString(programFile(services_.state.folder, RECOVERY_FILE_NAME).string());
}

// Only a game with something to lose is kept; one saved or untouched needs no copy.
void GameFileCommands::keepGameInProgress() {
  if (!keepingGame_) return;
  const GameLog& log = services_.controller.gameLog();
  if (!log.hasUnsavedChanges() || log.count() == 0) {
    removeKeptGame();
    return;
  }
  replaceFile(recoveryFile().toStdString(), GamePgnText(services_.controller));
  replaceFile(recoveryNoteFile(), WriteKeptGameNote(NoteOfGame(services_.controller)));
}

std::string GameFileCommands::recoveryNoteFile() const {
  return programFile(services_.state.folder, RECOVERY_NOTE_NAME).string();
}

// Game and note go together, so an old note can't be paired with a later game.
void GameFileCommands::removeKeptGame() {
  QFile::remove(recoveryFile());
  QFile::remove(QString::fromStdString(recoveryNoteFile()));
}

void GameFileCommands::stopKeepingGame() {
  removeKeptGame();
  keepingGame_ = false; // nothing after the close may bring it back
}

void GameFileCommands::offerRecovery() {
  // From now on the game in progress is kept; until the offer, a kept game is not touched.
  keepingGame_ = true;
  QFile file(recoveryFile());
  if (!file.exists()) return;
  // An unreadable file gives empty text, just like an empty one, and is removed below without a
  // question.
  const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  // Closed before removeKeptGame may delete it, since Windows refuses to delete a file held open
  // this way.
  file.close();
  if (text.isEmpty() || !services_.questions.askRestore()) {
    removeKeptGame();
    return;
  }
  QFile noteFile(QString::fromStdString(recoveryNoteFile()));
  // A missing note is read as an empty string, so the game can still be offered without one.
  const KeptGameNote note =
      ReadKeptGameNote(noteFile.open(QIODevice::ReadOnly) ? noteFile.readAll().toStdString() : std::string());
  if (TakeUpKeptGame(services_.controller, text.toStdString(), note)) {
    // It belongs to its file again, and is still not saved there.
    gameFile_ = QString::fromStdString(note.source.path.string());
    // While changes are marked, keepGameInProgress goes on keeping the copy instead of removing
    // it, and confirmDiscard asks before the game is dropped.
    services_.controller.editRecord().markChanged();
  }
  services_.gameChanged();
}

} // namespace tarn
