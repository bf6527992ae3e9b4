#include "game/GameFileLoader.h"

#include "board/MakeMove.h"
#include "game/GameFilePaths.h"
#include "game/PgnReader.h"
#include "game/PositionFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

namespace tarn {

namespace {

constexpr const char* MESSAGE_CAPTION = "Tarn";

void showMessage(GameDisplay& display, const std::string& text) {
  display.messageBox(text, MESSAGE_CAPTION, MessageButtons::Ok, MessageIcon::Warning);
}

// The offset of the game to read: the one chosen in the dialog when the file
// holds several, the only one's, or the file's start. -1 on Cancel.
std::streamoff chooseGame(std::istream& in, GameDisplay& display, bool& listed) {
  display.beginWait();
  const std::vector<std::string> games = ScanGames(in);
  display.endWait();
  listed = !games.empty();
  if (games.empty()) return 0;
  if (games.size() == 1) return GameEntryOffset(games[0]);
  std::vector<std::string> descriptions;
  descriptions.reserve(games.size());
  for (const std::string& entry : games) descriptions.push_back(GameEntryDescription(entry));
  const int chosen = display.selectGame(descriptions);
  if (chosen < 0 || std::size_t(chosen) >= games.size()) return -1;
  return GameEntryOffset(games[std::size_t(chosen)]);
}

// source names where the text comes from in messages ("File game.pgn");
// playersPath is the players file beside a game file, empty for none.
bool loadPgn(GameController& controller, std::istream& in, const std::string& source,
             const std::filesystem::path& playersPath) {
  GameDisplay& display = controller.display();
  bool listed = false;
  const std::streamoff offset = chooseGame(in, display, listed);
  if (offset < 0) return false;

  // The game is read aside: the current game stays until the file has given one.
  LoadedGame game;
  GameLog read;
  PgnMessages messages;
  display.beginWait();
  const bool loaded = LoadPgnGame(game.start, in, read, offset, messages);
  display.endWait();
  // Neither a game header nor a single move nor a result: whatever the file
  // holds, it is no game, and the current one stays.
  if (loaded && !listed && read.count() == 0 && read.LastResult().empty()) {
    showMessage(display, source + " does not contain a valid pgn game.");
    return false;
  }
  for (const std::string& text : messages.boxes())
    display.messageBox(text, "", MessageButtons::Ok, MessageIcon::Warning);
  if (!loaded) return false;

  for (int i = 0; i < read.count(); ++i) game.moves.push_back({read.record(i).move, read.record(i).text});
  game.result = read.LastResult();
  std::ifstream playersFile;
  if (!playersPath.empty()) playersFile.open(playersPath, std::ios::binary);
  if (playersFile.is_open()) {
    Players players = controller.settings().players;
    readPlayers(playersFile, players);
    game.players = players;
  }
  controller.LoadGame(game);
  return true;
}

// loggedPath is noted in the game log when not empty.
bool loadPosition(GameController& controller, std::istream& in, const std::string& source, const std::string& extension,
                  const std::string& loggedPath) {
  Position position = controller.position();
  if (!LoadFenFile(in, position)) {
    showMessage(controller.display(), source + " does not contain a valid " + extension + " position description.");
    return false;
  }
  controller.LoadPosition(position, loggedPath);
  return true;
}

// A FEN placement has eight ranks, so seven "/" in its first field.
constexpr int FEN_RANK_SEPARATORS = 7;

bool startsWithFenPlacement(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const std::size_t end = text.find_first_of(" \t\r\n", first);
  const std::string_view word = std::string_view(text).substr(first, end == std::string::npos ? end : end - first);
  return std::count(word.begin(), word.end(), '/') == FEN_RANK_SEPARATORS;
}

} // namespace

bool LoadGameFile(GameController& controller, const std::filesystem::path& path) {
  GameDisplay& display = controller.display();
  const std::string pathText = path.string();
  const std::string extension = PathExtension(pathText);

  std::ifstream in;
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    showMessage(display, "Can't open file \"" + pathText + "\".");
    return false;
  }
  const std::string source = "File " + pathText;
  if (extension == "pgn") return loadPgn(controller, in, source, PlayersFilePath(path));
  if (extension == "fen" || extension == "epd") return loadPosition(controller, in, source, extension, pathText);
  showMessage(display, "Unknown file type.  Please enter a .pgn, .epd, or .fen file.");
  return false;
}

bool OpenGameFile(GameController& controller, const std::filesystem::path& path) {
  if (!LoadGameFile(controller, path)) return false;
  if (!controller.display().moveAnimationRunning()) controller.ReplayAll();
  return true;
}

bool LoadGameText(GameController& controller, const std::string& text, const std::string& source) {
  std::istringstream in(text);
  if (startsWithFenPlacement(text)) return loadPosition(controller, in, source, "fen", {});
  return loadPgn(controller, in, source, {});
}

bool OpenGameText(GameController& controller, const std::string& text, const std::string& source) {
  if (!LoadGameText(controller, text, source)) return false;
  if (!controller.display().moveAnimationRunning()) controller.ReplayAll();
  return true;
}

} // namespace tarn
