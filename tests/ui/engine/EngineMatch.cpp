// One game between Tarn and an outside engine on countdown clocks, through
// the window itself (offscreen): the engine is probed as Settings > Engines...
// adds it, then plays through the game controller as in the window. Prints
// the game's result and how it ended, the clocks, and any message the window
// showed; exits 1 when the window showed one (an engine fault), 2 when the
// engine could not be added.
//
//   tarn_engine_match PROGRAM [--minutes M] [--increment S] [--tarn-black] [--option NAME=VALUE]...

#include "app/StartUp.h"
#include "board/Tables.h"
#include "game/PgnWriter.h"
#include "ui/BoardView.h"
#include "ui/EnginesDialog.h"
#include "ui/MainFrame.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int LONGEST_GAME_PLIES = 400; // a longer game is called a draw
constexpr int MODAL_POLL_MS = 50;

std::string mmss(std::int64_t ms) { return tarn::CountdownText(ms); }

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  using namespace tarn;
  if (argc < 2) {
    std::cerr << "usage: tarn_engine_match PROGRAM [--minutes M] [--increment S] [--tarn-black] "
                 "[--option NAME=VALUE]...\n";
    return 2;
  }
  const std::string program = argv[1];
  int minutes = 3, increment = 2;
  int tarnSide = WHITE;
  EngineOptionValues options;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--minutes" && i + 1 < argc)
      minutes = std::stoi(argv[++i]);
    else if (arg == "--increment" && i + 1 < argc)
      increment = std::stoi(argv[++i]);
    else if (arg == "--tarn-black")
      tarnSide = BLACK;
    else if (arg == "--option" && i + 1 < argc) {
      const std::string pair = argv[++i];
      const std::size_t equals = pair.find('=');
      options.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
    } else {
      std::cerr << "unknown argument: " << arg << '\n';
      return 2;
    }
  }

  // Added as Settings > Engines... adds it.
  const EngineProbe probe = probeEngineProgram(program);
  if (probe.failed()) {
    std::cout << program << ": not added: " << probe.error << std::endl;
    return 2;
  }
  std::cout << "engine: " << probe.name << " (" << probe.author << "), " << probe.options.size() << " options"
            << std::endl;

  QTemporaryDir folder;
  StartUpOptions startOptions;
  startOptions.folder = folder.path().toStdString();
  startOptions.showMessage = [](const std::string&) {}; // no book here: Tarn searches from the first move
  auto state = startUp(startOptions);
  state->settings.saveSettingsOnExit = 0;
  state->engines.engines = {{program, probe.name, options}};
  for (int side : {WHITE, BLACK}) {
    PlayerSettings& player = state->settings.players[std::size_t(side)];
    player.whoPlays = PlayerSettings::ENGINE;
    player.searchMode = PlayerSettings::CLOCK;
    player.clockMinutes = minutes;
    player.clockIncrement = increment;
    player.playsOpeningBook = 0;
    player.engine = side == tarnSide ? std::string() : probe.name;
  }

  std::vector<std::string> messages;
  int exitCode = 0;
  {
    MainFrame frame(*state);
    frame.askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
    // A message box (an engine's fault) is read and closed, as a person would.
    QTimer modalWatch;
    QObject::connect(&modalWatch, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        messages.push_back(box->text().toStdString());
        box->accept();
      }
    });
    modalWatch.start(MODAL_POLL_MS);
    frame.run(Command::TarnToMove);
    const GameController& game = frame.controller();
    const int longestGameMs = 2 * (minutes * 60 + LONGEST_GAME_PLIES / 2 * increment) * 1000 + 60000;
    QTest::qWaitFor(
        [&] { return game.gameOver() || game.gameLog().count() >= LONGEST_GAME_PLIES || !messages.empty(); },
        longestGameMs);
    const GameLog& log = game.gameLog();
    std::string result = log.LastResult();
    if (result.empty()) result = game.gameOver() ? "1/2-1/2" : "*";
    std::cout << "plies: " << log.count() << "  result: " << result << "  (Tarn has "
              << (tarnSide == WHITE ? "White" : "Black") << ")" << std::endl;
    std::cout << "status: " << frame.statusText().toStdString() << std::endl;
    // The panel's lines end with the message line: how the game ended.
    std::cout << "panel: " << frame.view().panelLines().join(QStringLiteral(" | ")).toStdString() << std::endl;
    if (const CountdownClock* clock = game.countdown()) {
      const std::int64_t now = game.now();
      std::cout << "clocks: White " << mmss(clock->remaining(WHITE, now)) << ", Black "
                << mmss(clock->remaining(BLACK, now)) << std::endl;
      for (int side : {WHITE, BLACK})
        if (clock->flagFell(side, now))
          std::cout << "lost on time: " << (side == tarnSide ? "Tarn" : probe.name) << std::endl;
    }
    std::ostringstream pgn;
    WritePgn(pgn, log, state->settings.playerCaption(WHITE, true), state->settings.playerCaption(BLACK, true),
             game.ecoCode());
    std::cout << pgn.str() << std::endl;
    for (const std::string& message : messages) std::cout << "message: " << message << std::endl;
    if (!messages.empty()) exitCode = 1;
  }
  shutDown(std::move(state));
  return exitCode;
}
