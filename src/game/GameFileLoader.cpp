#include "game/GameFileLoader.h"

#include "board/MakeMove.h"
#include "game/GameFilePaths.h"
#include "game/GameFileUpdate.h"
#include "game/PgnReader.h"
#include "game/PgnWriter.h"
#include "game/PositionFile.h"
#include "platform/FileStamp.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

namespace tarn {

namespace {

constexpr const char* MESSAGE_CAPTION = "Tarn";
constexpr const char* KEPT_GAME_SOURCE = "The game kept after the crash";

void showMessage(GameDisplay& display, const std::string& text) {
  display.messageBox(text, MESSAGE_CAPTION, MessageButtons::Ok, MessageIcon::Warning);
}

// The game to read: the one chosen in the dialog when the file holds
// several, the only one, or the file's start.
ChosenGame chooseGame(std::istream& in, GameDisplay& display) {
  display.beginWait();
  const std::vector<std::string> games = ScanGames(in);
  display.endWait();
  ChosenGame chosen;
  chosen.count = int(games.size());
  if (games.empty()) return chosen;
  int index = 0;
  if (games.size() > 1) {
    std::vector<std::string> descriptions;
    descriptions.reserve(games.size());
    for (const std::string& entry : games) descriptions.push_back(GameEntryDescription(entry));
    index = display.selectGame(descriptions);
    if (index < 0 || std::size_t(index) >= games.size()) {
      chosen.offset = -1;
      return chosen;
    }
  }
  chosen.offset = GameEntryOffset(games[std::size_t(index)]);
  chosen.number = index + 1;
  return chosen;
}

// source names where the text comes from in messages ("File game.pgn");
// filePath is the game file, empty for pasted text (and then no players file
// is read; pastedText is the text). The game is `preset` when given;
// otherwise the person chooses it in the display's browser, or in the
// Select Game list.
bool loadPgn(GameController& controller, std::istream& in, const std::string& source,
             const std::filesystem::path& filePath, const ChosenGame* preset = nullptr,
             const std::string* pastedText = nullptr, const KeptGameNote* kept = nullptr) {
  GameDisplay& display = controller.display();
  std::optional<ChosenGame> browsed;
  if (!preset && !filePath.empty()) browsed = display.browseGameFile(filePath);
  if (!preset && pastedText) browsed = display.browseGameText(*pastedText);
  const ChosenGame chosen = preset ? *preset : browsed ? *browsed : chooseGame(in, display);
  if (chosen.offset < 0) return false;
  const bool listed = chosen.count > 0;

  // The game is read aside: the current game stays until the file has given one.
  LoadedGame game;
  PgnMessages messages;
  std::streamoff end = -1;
  display.beginWait();
  const bool loaded = LoadPgnGame(game.start, in, game.record, chosen.offset, messages, &end);
  display.endWait();
  // Neither a game header nor a single move nor a result: whatever the file
  // holds, it is no game, and the current one stays.
  if (loaded && !listed && game.record.count() == 0 && GameResult(game.record).empty()) {
    showMessage(display, source + " does not contain a valid pgn game.");
    return false;
  }
  for (const std::string& text : messages.boxes())
    display.messageBox(text, "", MessageButtons::Ok, MessageIcon::Warning);
  if (!loaded) return false;
  if (!messages.badMoveText().empty()) {
    const std::string bad = "Game " + std::to_string(chosen.number) + ", " + messages.badMoveText() + ".";
    if (game.record.count() == 0) {
      showMessage(display, bad);
      return false;
    }
    if (display.messageBox(bad + "\n\nLoad the moves before it?", MESSAGE_CAPTION, MessageButtons::YesNo,
                           MessageIcon::Question) != MessageAnswer::Yes)
      return false;
  }

  std::ifstream playersFile;
  if (!filePath.empty()) {
    playersFile.open(PlayersFilePath(filePath), std::ios::binary);
    std::error_code error;
    game.source.path = std::filesystem::absolute(filePath, error);
    game.source.offset = chosen.offset;
    game.source.length = end >= chosen.offset ? end - chosen.offset : 0;
    game.source.gameNumber = chosen.number;
    game.source.gameCount = std::max(chosen.count, 1);
    if (const std::optional<FileStamp> stamp = stampOf(filePath)) {
      game.source.fileSize = stamp->size;
      game.source.fileModified = stamp->modifiedNanoseconds;
    }
    game.source.gameHash = HashOfRange(filePath, {game.source.offset, game.source.length}).value_or(0);
  }
  if (playersFile.is_open()) {
    Players players = controller.settings().players;
    readPlayers(playersFile, players);
    game.players = players;
  }
  if (kept) {
    // A game kept after a crash belongs to its file again, and goes on as it was.
    if (!kept->source.path.empty()) game.source = kept->source;
    game.resumePlay = kept->playing;
    game.clockRemainingMs = kept->clockRemainingMs;
  }
  controller.LoadGame(game);
  return true;
}

// loggedPath is noted in the game log when not empty.
bool loadPosition(GameController& controller, std::istream& in, const std::string& source, const std::string& extension,
                  const std::string& loggedPath) {
  Position position = controller.position();
  FenCounters counters;
  if (!LoadFenFile(in, position, &counters)) {
    showMessage(controller.display(), source + " does not contain a valid " + extension + " position description.");
    return false;
  }
  controller.LoadPosition(position, loggedPath, counters);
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

namespace {

// Opens the file for reading, or says why it cannot be.
bool openFile(GameDisplay& display, const std::filesystem::path& path, std::ifstream& in) {
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) in.open(path, std::ios::binary);
  if (!in.is_open()) showMessage(display, "Can't open file \"" + path.string() + "\".");
  return in.is_open();
}

} // namespace

bool LoadGameFile(GameController& controller, const std::filesystem::path& path) {
  GameDisplay& display = controller.display();
  const std::string pathText = path.string();
  const std::string extension = PathExtension(pathText);

  std::ifstream in;
  if (!openFile(display, path, in)) return false;
  const std::string source = "File " + pathText;
  if (extension == "pgn") return loadPgn(controller, in, source, path);
  if (extension == "fen" || extension == "epd") return loadPosition(controller, in, source, extension, pathText);
  showMessage(display, "Unknown file type.  Please enter a .pgn, .epd, or .fen file.");
  return false;
}

bool OpenGameFile(GameController& controller, const std::filesystem::path& path) {
  if (!LoadGameFile(controller, path)) return false;
  if (!controller.display().moveAnimationRunning()) controller.ReplayAll();
  return true;
}

bool OpenGameInFile(GameController& controller, const std::filesystem::path& path, const ChosenGame& game) {
  if (PathExtension(path.string()) != "pgn" || game.offset < 0) return false;
  std::ifstream in;
  if (!openFile(controller.display(), path, in) || !loadPgn(controller, in, "File " + path.string(), path, &game))
    return false;
  if (!controller.display().moveAnimationRunning()) controller.ReplayAll();
  return true;
}

bool LoadGameText(GameController& controller, const std::string& text, const std::string& source) {
  std::istringstream in(text);
  if (startsWithFenPlacement(text)) return loadPosition(controller, in, source, "fen", {});
  return loadPgn(controller, in, source, {}, nullptr, &text);
}

bool TakeUpKeptGame(GameController& controller, const std::string& text, const KeptGameNote& note) {
  std::istringstream in(text);
  if (!loadPgn(controller, in, KEPT_GAME_SOURCE, {}, nullptr, &text, &note)) return false;
  controller.ReplayAll();
  return true;
}

bool OpenGameText(GameController& controller, const std::string& text, const std::string& source) {
  if (!LoadGameText(controller, text, source)) return false;
  if (!controller.display().moveAnimationRunning()) controller.ReplayAll();
  return true;
}

} // namespace tarn
