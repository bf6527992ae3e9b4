#include "game/GameFileSaver.h"

#include "game/GameFilePaths.h"
#include "game/PgnWriter.h"
#include "game/PositionFile.h"
#include "platform/FilePaths.h"

#include <fstream>
#include <sstream>

namespace tarn {

namespace {

constexpr const char* MESSAGE_CAPTION = "Tarn";

std::string withoutBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether the file can be opened for writing, without changing it.
bool canOpenForWriting(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  const bool existed = std::filesystem::exists(path, error);
  const bool opened = std::ofstream(path, std::ios::app | std::ios::binary).is_open();
  if (opened && !existed) std::filesystem::remove(path, error);
  return opened;
}

} // namespace

bool SaveGameFile(const GameController& controller, const std::filesystem::path& path) {
  GameDisplay& display = controller.display();
  const std::filesystem::path chosen = withoutBlanks(path.string());
  const std::string extension = PathExtension(chosen.filename().string()).substr(0, 3);

  if (extension != "pgn" && extension != "fen" && extension != "epd") {
    display.messageBox("Unknown file type.  Please enter a .pgn, .epd, or .fen file.", MESSAGE_CAPTION,
                       MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  if (!canOpenForWriting(chosen)) {
    display.messageBox("Can't open file \"" + chosen.string() + "\".", MESSAGE_CAPTION, MessageButtons::Ok,
                       MessageIcon::Warning);
    return false;
  }

  std::ostringstream text;
  if (extension == "pgn") {
    const IniSettings& settings = controller.settings();
    WritePgn(text, controller.gameLog(), settings.playerCaption(WHITE, true), settings.playerCaption(BLACK, true),
             controller.ecoCode(), SetUpFen(controller.position(), controller.gameLog()));
  } else {
    WritePositionFile(text, controller.position());
  }
  if (!text || !replaceFile(chosen, text.str())) {
    display.messageBox(SAVE_ERROR_TEXT, SAVE_ERROR_CAPTION, MessageButtons::Ok, MessageIcon::Error);
    return false;
  }

  if (extension == "pgn") {
    std::ostringstream players;
    controller.settings().writePlayers(players);
    replaceFile(PlayersFilePath(chosen), players.str());
  }
  return true;
}

} // namespace tarn
