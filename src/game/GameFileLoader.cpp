#include "game/GameFileLoader.h"

#include "board/MakeMove.h"
#include "game/GameFilePaths.h"
#include "game/PgnReader.h"
#include "game/PositionFile.h"

#include <fstream>

namespace tarn {

namespace {

constexpr const char* MESSAGE_CAPTION = "Tarn";

void showMessage(GameDisplay& display, const std::string& text) {
  display.messageBox(text, MESSAGE_CAPTION, MessageButtons::Ok, MessageIcon::Warning);
}

// The offset of the game to read: the one chosen in the dialog when the file
// holds several, the only one's, or the file's start. -1 on Cancel.
std::streamoff chooseGame(std::istream& in, GameDisplay& display) {
  const std::vector<std::string> games = ScanGames(in);
  if (games.empty()) return 0;
  if (games.size() == 1) return GameEntryOffset(games[0]);
  std::vector<std::string> descriptions;
  descriptions.reserve(games.size());
  for (const std::string& entry : games) descriptions.push_back(GameEntryDescription(entry));
  const int chosen = display.selectGame(descriptions);
  if (chosen < 0 || std::size_t(chosen) >= games.size()) return -1;
  return GameEntryOffset(games[std::size_t(chosen)]);
}

bool loadPgnFile(GameController& controller, std::istream& in, const std::filesystem::path& path) {
  const GameServices& services = controller.services();
  const std::streamoff offset = chooseGame(in, services.display);
  if (offset < 0) return false;

  // The game is read aside: the current game stays until the file has given one.
  Position start;
  GameLog read;
  PgnMessages messages;
  const bool loaded = LoadPgnGame(start, in, read, offset, messages);
  for (const std::string& text : messages.boxes())
    services.display.messageBox(text, "", MessageButtons::Ok, MessageIcon::Warning);
  if (!loaded) return false;

  controller.CancelSearch(WAIT_NEW_GAME);
  controller.position() = start;
  // Into the game record as the reader appends them: the log keeps only the
  // last move's line pending, written before the next header.
  GameLog& log = services.gameLog;
  log.Clear();
  Position board = start;
  for (int i = 0; i < read.count(); ++i) {
    const MoveRecord& record = read.record(i);
    log.AppendMove(board, record.move, record.text, nullptr, false);
    MakeMove(board, record.move);
  }
  if (!read.LastResult().empty()) log.SetLastResult(read.LastResult());

  std::ifstream players(PlayersFilePath(path), std::ios::binary);
  if (players.is_open()) services.settings.readPlayers(players);
  controller.ResetGame(RESET_PGN_LOADED);
  return true;
}

bool loadPositionFile(GameController& controller, std::istream& in, const std::string& path,
                      const std::string& extension) {
  const GameServices& services = controller.services();
  Position position = controller.position();
  if (!LoadFenFile(in, position)) {
    showMessage(services.display, "File " + path + " does not contain a valid " + extension + " position description.");
    return false;
  }
  controller.CancelSearch(WAIT_NEW_GAME);
  controller.position() = std::move(position);
  if (GameLogFile* file = services.gameLog.file()) file->writeLoadedFromDisk(path);
  controller.ResetGame(RESET_FEN_LOADED);
  return true;
}

} // namespace

bool LoadGameFile(GameController& controller, const std::filesystem::path& path) {
  GameDisplay& display = controller.services().display;
  const std::string pathText = path.string();
  const std::string extension = PathExtension(pathText);

  std::ifstream in;
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    showMessage(display, "Can't open file \"" + pathText + "\".");
    return false;
  }
  if (extension == "pgn") return loadPgnFile(controller, in, path);
  if (extension == "fen" || extension == "epd") return loadPositionFile(controller, in, pathText, extension);
  showMessage(display, "Unknown file type.  Please enter a .pgn, .epd, or .fen file.");
  return false;
}

bool OpenGameFile(GameController& controller, const std::filesystem::path& path) {
  if (!LoadGameFile(controller, path)) return false;
  if (!controller.services().display.moveAnimationRunning()) controller.ReplayAll();
  return true;
}

} // namespace tarn
