#include "app/StartUp.h"

#include "board/Tables.h"
#include "platform/FilePaths.h"

namespace tarn {

// Start-up, in this order:
//   1. build the board tables (nothing in the board or the engine runs before them)
//   2. read the profile preferences
//   3. read the settings file over the built-in defaults
//   4. open the game log and write its header (the game record and the
//      position history start empty)
//   5. open the opening book
// Shut-down, in this order:
//   1. write the settings file, when asked to
//   2. close the book, empty the position history
//   3. write the profile preferences back
//   4. close the game log
//   5. free the board tables

namespace {

void readSettingsFile(ProgramState& state) { loadIniFile(state.settings, settingsFilePath(state.folder)); }

void openGameLog(ProgramState& state, const StartUpOptions& options) {
  if (state.gameLog.open(gameLogPath(state.folder))) {
    state.gameLog.writeHeader();
  } else if (options.showMessage) {
    options.showMessage(GameLogFile::OPEN_FAILED_TEXT);
  }
}

} // namespace

std::filesystem::path settingsFilePath(const std::filesystem::path& folder) {
  return programFile(folder, SETTINGS_FILE_NAME);
}

std::filesystem::path gameLogPath(const std::filesystem::path& folder) {
  return folder.empty() ? std::filesystem::path() : programFile(folder, GameLogFile::FILE_NAME);
}

std::unique_ptr<ProgramState> startUp(const StartUpOptions& options) {
  BuildSquareTables();
  BuildAttackTables();

  auto state = std::make_unique<ProgramState>();
  state->folder = options.folder;
  state->profile = options.profile ? options.profile : &state->ownProfile;
  state->preferences = ProfilePreferences::load(*state->profile);
  // The engine's strength is a preference of the person, not of the settings file; the game reads it there.
  state->settings.strengthElo = state->preferences.strengthElo;
  state->engines = EngineList::load(*state->profile);
  readSettingsFile(*state);
  for (PlayerSettings& player : state->settings.players) {
    const std::size_t side = std::size_t(&player - state->settings.players.data());
    player.engine = state->preferences.playerEngines[side];
    player.clockMinutes = state->preferences.clockMinutes[side];
    player.clockIncrement = state->preferences.clockIncrements[side];
  }
  openGameLog(*state, options);
  const std::filesystem::path& bookFolder = options.bookFolder.empty() ? state->folder : options.bookFolder;
  state->book = std::make_unique<OpeningBook>(bookFolder, options.showMessage, options.bookRandom);
  return state;
}

void shutDown(std::unique_ptr<ProgramState> state) {
  if (!state) return;
  if (state->settings.saveSettingsOnExit) saveIniFile(state->settings, settingsFilePath(state->folder));
  state->book.reset();
  state->history.Clear();
  state->preferences.strengthElo = state->settings.strengthElo;
  for (std::size_t side = 0; side < state->settings.players.size(); ++side) {
    const PlayerSettings& player = state->settings.players[side];
    state->preferences.playerEngines[side] = player.engine;
    state->preferences.clockMinutes[side] = player.clockMinutes;
    state->preferences.clockIncrements[side] = player.clockIncrement;
  }
  state->preferences.save(*state->profile);
  state->engines.save(*state->profile);
  state->gameLog.close();
  state.reset();
  FreeTables();
}

} // namespace tarn
