// tarn-cli pgn: the games of a PGN file as the program reads them. --list
// prints the Select Game list; otherwise one game is opened as "Open game..."
// opens it and written to standard output as "Save game" writes it. The
// reader's messages go to standard error.

#include "cli/ChosenGameDisplay.h"
#include "cli/Command.h"
#include "game/EcoTable.h"
#include "game/GameController.h"
#include "game/GameFileLoader.h"
#include "game/OpeningName.h"
#include "game/PgnReader.h"
#include "game/PgnWriter.h"
#include "game/QuietDisplay.h"
#include "platform/TaskQueue.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace tarn::cli {

namespace {

constexpr const char* USAGE = "pgn FILE [--list | --game N]";

// Control characters of a description (a tag value may hold any) print as blanks, one entry a line.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return text;
}

int run(const std::vector<std::string>& args) {
  std::string file;
  bool list = false;
  long long game = 1;
  bool gameGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--list" && !list) {
      list = true;
    } else if (args[i] == "--game" && !gameGiven && i + 1 < args.size() &&
               ParseNumber(args[i + 1], 1, 1000000000, game)) {
      gameGiven = true;
      ++i;
    } else if (file.empty() && !args[i].empty() && args[i].rfind("--", 0) != 0) {
      file = args[i];
    } else {
      file.clear();
      break;
    }
  }
  if (file.empty() || (list && gameGiven)) {
    std::cerr << "pgn: usage: " << USAGE << '\n';
    return EXIT_BAD_INPUT;
  }
  std::error_code error;
  std::ifstream in;
  if (!std::filesystem::is_directory(file, error)) in.open(file, std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "pgn: cannot open " << file << '\n';
    return EXIT_BAD_INPUT;
  }
  const std::vector<std::string> games = ScanGames(in);
  in.close();

  if (list) {
    for (std::size_t i = 0; i < games.size(); ++i)
      std::cout << i + 1 << '\t' << oneLine(GameEntryDescription(games[i])) << '\n';
    return std::cout.flush() ? EXIT_OK : EXIT_CHECK_FAILED;
  }
  // A file without a listed game is read from its start, as its only game.
  const long long available = std::max<long long>(1, (long long)games.size());
  if (game > available) {
    std::cerr << "pgn: no game " << game << " in " << file << " (" << games.size() << " listed)\n";
    return EXIT_BAD_INPUT;
  }

  IniSettings settings;
  settings.bestLineAnimation = 0;
  EventQueue queue;
  ChosenGameDisplay display(queue, int(game - 1));
  GameLog gameLog;
  PositionHistory history;
  const auto eco = std::make_unique<EcoTable>();
  GameServices services{settings, gameLog, history, display, queue, {}, {}, [] { return 1u; }, {}};
  services.classifyOpening = [&eco](const PositionHistory& positions, std::string& code, std::string& name) {
    const EcoClassification found = ClassifyGame(*eco, positions);
    code = found.code;
    name = found.name;
  };
  GameController controller(services);
  if (!OpenGameFile(controller, file)) return EXIT_BAD_INPUT;
  const bool written =
      WritePgn(std::cout, gameLog, settings.playerCaption(WHITE, true), settings.playerCaption(BLACK, true),
               controller.ecoCode(), SetUpFen(controller.position(), gameLog));
  if (!written) std::cerr << SAVE_ERROR_TEXT << '\n';
  return written ? EXIT_OK : EXIT_CHECK_FAILED;
}

const RegisterCommand registration({"pgn", "FILE [--list | --game N]",
                                    "list the games of a PGN file, or load game N (default 1) and write it as PGN",
                                    run});

} // namespace
} // namespace tarn::cli
