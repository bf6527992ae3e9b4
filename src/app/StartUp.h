#pragma once

// Creating and destroying the program's long-lived objects, in a fixed order,
// once per run: startUp before any window or worker thread exists, shutDown
// after the window has stopped and waited for its workers.

#include "game/GameLogFile.h"
#include "game/GameRecord.h"
#include "game/OpeningBook.h"
#include "game/PositionHistory.h"
#include "platform/ProfileStore.h"
#include "settings/EngineList.h"
#include "settings/IniSettings.h"
#include "settings/ProfilePreferences.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarn {

struct StartUpOptions {
  // Folder of the settings, log and book files, normally programFolders().files.
  // Empty: the settings file is looked for in the current directory and no log is written.
  std::filesystem::path folder;
  // Folder of the opening book files when they are elsewhere (an install
  // keeps them in share/tarn: programFolders().book). Empty: `folder`.
  std::filesystem::path bookFolder;
  // The profile of the preferences; it must outlive the program state. When
  // null, the state keeps the preferences in a store of its own in memory.
  ProfileStore* profile = nullptr;
  // Shows a message a person must see (a file that cannot be created). May be empty.
  std::function<void(const std::string&)> showMessage;
  // Draws of the opening book (values 0 to 32767). Empty: the book's own generator, seeded with the time.
  RandomSource bookRandom;
};

// Everything that lives from startUp to shutDown.
struct ProgramState {
  std::filesystem::path folder;
  ProfileStore* profile = nullptr;
  MemoryProfileStore ownProfile; // the profile when the caller gave none
  ProfilePreferences preferences;
  IniSettings settings;
  GameLogFile gameLog;          // the log file "TARN.LOG"
  GameLog gameRecord{&gameLog}; // the moves of the game, each logged to gameLog
  PositionHistory history;      // the keys of the game's positions
  std::unique_ptr<OpeningBook> book;
  EngineList engines; // the outside engines added (Settings > Engines...), kept in the profile
};

// Builds the board tables, reads the profile preferences, reads the settings
// file over the defaults (a missing or unreadable file is no error), opens
// the game log and writes its header (a log that cannot be created is reported
// through showMessage, and the program runs on without it), and opens the
// opening book files of the folder (problems reported through showMessage).
// The killer and history tables belong to each search and start empty there.
std::unique_ptr<ProgramState> startUp(const StartUpOptions& options);

// Writes the settings file when saveSettingsOnExit is set (a failure is
// silent), closes the book, empties the position history, writes the profile
// preferences back, closes the game log, destroys the state and frees the
// board tables.
void shutDown(std::unique_ptr<ProgramState> state);

// The settings file of a program folder (see StartUpOptions::folder).
std::filesystem::path settingsFilePath(const std::filesystem::path& folder);
// The game log of a program folder; empty (no log) when the folder is empty.
std::filesystem::path gameLogPath(const std::filesystem::path& folder);

} // namespace tarn
