// tarn-cli play: games through the game controller, shown as text. A person
// types moves (SAN or coordinates) and commands; the engine plays its sides
// with the book and the search, as it does in the window.

#include "app/GameAssembly.h"
#include "app/StartUp.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/Notation.h"
#include "cli/Command.h"
#include "game/GameController.h"
#include "game/OpeningBook.h"
#include "game/PgnWriter.h"
#include "game/QuietDisplay.h"
#include "platform/FilePaths.h"
#include "platform/InputLines.h"
#include "platform/TaskQueue.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace tarn::cli {

namespace {

// Plays one or more games by driving a GameController from an event queue. run() builds the
// program state and services, then loops: run a task, tick the clocks, print a new move.
// TextDisplay holds a move's text back until that loop hands it the search figures. Typed lines
// are posted to the same queue, so they are handled between other tasks and not on the reader's
// side. The teardown order matters: the reader goes first, then the queue is drained, then the
// controller is destroyed, and last the state is shut down.
constexpr const char* USAGE =
    "play [--white P] [--black P] [--games N] [--max-plies N] [--seed N] [--no-book] [--no-ponder] [--verbose]\n"
    "      [--pgn FILE]\n"
    "      P is human, human:clock=MINUTES+SECONDS, engine:time=SECONDS, engine:depth=PLIES or\n"
    "      engine:clock=MINUTES+SECONDS (a countdown clock for the side, with seconds added a move; a side\n"
    "      off the clock has no limit); --pgn appends each game to FILE";

// How often the clocks are looked at: a flag falls, or Tarn's time plan ends its search, within this.
constexpr int CLOCK_TICK_MS = 20;

// Prints what the window would show, one line per event.
class TextDisplay final : public QuietDisplay {
public:
  TextDisplay(TaskPoster& poster, bool verbose) : QuietDisplay(&poster), verbose_(verbose) {}

  // These lines are printed at once and not deferred, so they can come out ahead of a move still
  // waiting in pendingMove_.
  void showSearchLine(const SearchStats& stats) override {
    if (!verbose_ || stats.depth == 0) return;
    print("  depth " + std::to_string(stats.depth) + "  score " + formatScore(stats.score) + "  nodes " +
          std::to_string(stats.num_nodes) + "  line " + stats.best_line_text);
  }
  // Keeps the move until flushMove gets its figures; one still waiting is printed first without
  // figures, so that it is not lost. Index 1 gives "1. ", index 2 gives "1... " and index 3 gives
  // "2. ". An index of 0 or less leaves nothing waiting.
  void showLastMove(const std::string& moveText, int index) override {
    if (!pendingMove_.empty()) flushMove(SearchStats(), false);
    if (index <= 0) return;
    pendingMove_ = std::to_string((index + 1) / 2) + (index % 2 ? ". " : "... ") + moveText;
  }
  // A text equal to the last one is dropped. An empty text prints nothing but is remembered, so
  // the same message prints again after the line was cleared.
  void showMessageLine(const std::string& text) override {
    if (text == messageLine_) return;
    messageLine_ = text;
    if (text.empty()) return;
    // A message about the move shown last follows that move's line.
    if (pendingMove_.empty())
      print(text);
    else
      deferred_.push_back(text);
  }
  // Returns at once without waiting for input, so a question cannot block the queue's thread.
  MessageAnswer messageBox(const std::string& text, const std::string&, MessageButtons buttons, MessageIcon) override {
    print(text);
    // Questions come from commands the person typed on purpose.
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
  }

  // Prints the move shown last, with the search figures of an engine move.
  void flushMove(const SearchStats& stats, bool engineMove) {
    // Nothing can be left in deferred_ here: messages are put there only while a move waits, and
    // both are emptied together below.
    if (pendingMove_.empty()) return;
    std::string line = pendingMove_;
    if (engineMove) {
      // Pads to 14 columns so that the figures line up: "12... Nf6" has 9 characters and gets 5
      // blanks. The max keeps resize from cutting a longer text.
      line.resize(std::max<std::size_t>(line.size(), 14), ' ');
      // No generated moves means that no search was made for this move, so there are no figures to
      // show.
      if (stats.moves_generated == 0)
        line += "(book)";
      else
        line += "depth " + std::to_string(stats.depth) + "  score " + formatScore(stats.score) + "  nodes " +
                std::to_string(stats.num_nodes) + "  line " + stats.best_line_text;
    }
    print(line);
    pendingMove_.clear();
    for (const std::string& text : deferred_) print(text);
    deferred_.clear();
  }
  // Called between games, so that a new game's first message is printed even if it equals the last
  // one of the game before.
  void resetMessageLine() { messageLine_.clear(); }

private:
  // 64 units print as 1.00, so 96 becomes "1.50" and -16 becomes "-0.25".
  static std::string formatScore(int score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", score / 64.0);
    return text;
  }
  // Each call drops one trailing blank and passes the rest to itself, so the loop body runs at
  // most once per call. std::endl flushes, so a reader on a pipe sees each line as it happens.
  void print(const std::string& line) {
    while (!line.empty() && line.back() == ' ') return print(line.substr(0, line.size() - 1));
    std::cout << line << std::endl;
  }

  bool verbose_;
  // Numbered text of the move waiting for its figures; empty when none waits.
  std::string pendingMove_;
  std::vector<std::string> deferred_;
  // The last message received, even an empty one, to suppress repeats.
  std::string messageLine_;
};

// "MINUTES+SECONDS": the side plays on a countdown clock.
bool parseClock(const std::string& control, PlayerSettings& player) {
  const std::size_t plus = control.find('+');
  long long minutes = 0, increment = 0;
  // "5+3" splits into "5" and "3". The npos test must come first, since the substr calls rely on a
  // real position. The player is changed only after both numbers are accepted.
  if (plus == std::string::npos ||
      !ParseNumber(control.substr(0, plus), PlayerSettings::MIN_CLOCK_MINUTES, PlayerSettings::MAX_CLOCK_MINUTES,
                   minutes) ||
      !ParseNumber(control.substr(plus + 1), 0, PlayerSettings::MAX_CLOCK_INCREMENT, increment))
    return false;
  player.searchMode = PlayerSettings::CLOCK;
  player.clockMinutes = std::int32_t(minutes);
  player.clockIncrement = std::int32_t(increment);
  return true;
}

// May leave the player partly changed when it returns false; the caller then gives up the whole
// run.
bool parsePlayer(const std::string& text, PlayerSettings& player) {
  long long value = 0;
  constexpr std::string_view HUMAN_CLOCK = "human:clock=";
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  if (text == "human" || text.rfind(HUMAN_CLOCK, 0) == 0) {
    player.whoPlays = PlayerSettings::PERSON;
    // Set before parseClock, which replaces it with CLOCK when a clock was given.
    player.searchMode = PlayerSettings::FIXED_TIME; // no clock
    return text == "human" || parseClock(text.substr(HUMAN_CLOCK.size()), player);
  }
  player.whoPlays = PlayerSettings::ENGINE;
  if (text.rfind("engine:time=", 0) == 0) {
    const std::string seconds = text.substr(12);
    char* end = nullptr;
    const double parsed = std::strtod(seconds.c_str(), &end);
    // The end pointer refuses trailing text such as "2s". Writing !(parsed > 0) also refuses NaN,
    // which a plain parsed <= 0 would let through.
    if (seconds.empty() || *end != '\0' || !(parsed > 0) || parsed > 86400) return false;
    player.searchMode = PlayerSettings::FIXED_TIME;
    // Stored in hundredths of a second, rounded: 1.5 becomes 150. A tiny value such as 0.001
    // rounds to 0 and is raised to 1 below.
    player.timeLimit = std::int32_t(parsed * 100 + 0.5);
    if (player.timeLimit < 1) player.timeLimit = 1;
    return true;
  }
  if (text.rfind("engine:clock=", 0) == 0) return parseClock(text.substr(13), player);
  // A depth outside 1 to 40 fails this test and reaches the final return false.
  if (text.rfind("engine:depth=", 0) == 0 && ParseNumber(text.substr(13), 1, 40, value)) {
    player.searchMode = PlayerSettings::FIXED_DEPTH;
    player.plyLimit = int(value);
    return true;
  }
  return false;
}

struct Options {
  Players players;
  long long games = 1;
  // Applied only when neither side is a person.
  long long maxPlies = 600;
  // -1 means not given; 0 is a valid seed.
  long long seed = -1;
  bool book = true;
  bool ponder = true;
  bool verbose = false;
  std::string pgnFile; // games are appended here when not empty
};

// The defaults are set first so that options can replace them: a person plays White against the
// engine as Black with 200 hundredths, or 2 seconds, a move. A repeated option replaces the
// earlier value, except that a second --pgn is refused.
bool parseOptions(const std::vector<std::string>& args, Options& options) {
  options.players[WHITE].whoPlays = PlayerSettings::PERSON;
  options.players[BLACK].whoPlays = PlayerSettings::ENGINE;
  options.players[BLACK].searchMode = PlayerSettings::FIXED_TIME;
  options.players[BLACK].timeLimit = 200;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if ((arg == "--white" || arg == "--black") && hasValue) {
      // The ++i steps over the value, while arg still refers to the option's own name, so the
      // colour test stays right.
      if (!parsePlayer(args[++i], options.players[arg == "--white" ? WHITE : BLACK])) return false;
    } else if (arg == "--games" && hasValue) {
      if (!ParseNumber(args[++i], 1, 100000, options.games)) return false;
    } else if (arg == "--max-plies" && hasValue) {
      if (!ParseNumber(args[++i], 1, 100000, options.maxPlies)) return false;
    } else if (arg == "--seed" && hasValue) {
      if (!ParseNumber(args[++i], 0, 0xFFFFFFFFLL, options.seed)) return false;
    } else if (arg == "--no-book") {
      options.book = false;
    } else if (arg == "--no-ponder") {
      options.ponder = false;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--pgn" && hasValue && options.pgnFile.empty() && !args[i + 1].empty()) {
      options.pgnFile = args[++i];
    } else {
      return false;
    }
  }
  // Done after the loop, so that --no-book counts wherever it stands and parsePlayer need not know
  // of it.
  for (auto& player : options.players) player.playsOpeningBook = options.book ? 1 : 0;
  return true;
}

// The game's result text once it is over, or empty.
std::string finalResult(const GameController& controller, const GameLog& log) {
  // A finished game without a result in the log counts as a draw; a game still running gives an
  // empty text.
  if (!controller.gameOver()) return {};
  const std::string result = log.LastResult();
  return result.empty() ? "1/2-1/2" : result;
}

int run(const std::vector<std::string>& args) {
  Options options;
  if (!parseOptions(args, options)) {
    std::cerr << "play: usage: " << USAGE << '\n';
    return EXIT_BAD_INPUT;
  }
  // Games are added to the end of the file, so that earlier games stay as they were.
  std::ofstream pgnOut;
  // Opened before any state is built, so a bad path fails before a game is played.
  if (!options.pgnFile.empty()) {
    pgnOut.open(options.pgnFile, std::ios::app | std::ios::binary);
    if (!pgnOut.is_open()) {
      std::cerr << "play: cannot open " << options.pgnFile << '\n';
      return EXIT_BAD_INPUT;
    }
  }
  const bool anyPerson = options.players[WHITE].whoPlays == PlayerSettings::PERSON ||
                         options.players[BLACK].whoPlays == PlayerSettings::PERSON;

  // A given seed makes the book's random source repeatable; otherwise the clock seeds it.
  BookRandom random(options.seed >= 0 ? std::uint32_t(options.seed) : std::uint32_t(std::time(nullptr)));
  StartUpOptions startOptions;
  const ProgramFolders folders = programFolders();
  startOptions.folder = folders.files;
  startOptions.bookFolder = folders.book;
  startOptions.showMessage = [](const std::string& text) { std::cerr << text << '\n'; };
  startOptions.bookRandom = random.source();
  std::unique_ptr<ProgramState> state = startUp(startOptions);
  // The players of this run come from the command line: keep the user's settings file as it is.
  state->settings.saveSettingsOnExit = 0;
  state->settings.players = options.players;
  state->settings.deepThinking = options.ponder ? 1 : 0;

  // Declared before the display and the controller, which use it, so it is destroyed after them.
  EventQueue queue;
  TextDisplay display(queue, options.verbose);
  GameLog& gameLog = state->gameRecord;

  GameAssemblyOptions assembly;
  assembly.useBook = options.book;
  if (options.seed >= 0) assembly.seed = unsigned(options.seed);
  const GameServices services = assembleGameServices(*state, display, queue, assembly);
  int status = EXIT_OK;
  {
    // Lives in its own block so that it is destroyed before shutDown takes the state its services
    // were built from.
    GameController controller(services);
    std::atomic<bool> quit = false;
    // Set by a take back or a replay: a move replayed was searched before, but
    // its figures went with that search, so it is printed alone.
    bool stepped = false;
    // Lines typed by the person become tasks of the game's thread.
    auto handleLine = [&controller, &quit, &stepped](const std::string& line) {
      // Only the first word counts; the rest of the line is ignored, and a blank line does
      // nothing.
      std::istringstream words(line);
      std::string command;
      words >> command;
      if (command.empty()) return;
      if (command == "quit")
        quit = true;
      else if (command == "undo" || command == "redo" || command == "undoall" || command == "redoall") {
        stepped = true;
        if (command == "undo")
          controller.TakeBackLast();
        else if (command == "redo")
          controller.ReplayLast();
        else if (command == "undoall")
          controller.TakeBackAll();
        else
          controller.ReplayAll();
      } else if (command == "new")
        controller.OnNewGame();
      else if (command == "go")
        controller.OnTarnToMove();
      else if (command == "switch")
        controller.OnSwitchSides();
      else if (command == "fen")
        std::cout << WriteFen(controller.position(), true) << std::endl;
      else if (command == "board")
        PrintBoard(controller.position(), std::cout);
      else {
        Position position = controller.position();
        // SAN is tried first and coordinates only if that fails; both report failure with
        // NO_SQUARE in from.
        Move move = ParseSan(position, position.sideToMove, command);
        if (move.from == NO_SQUARE) move = ParseEngineMove(position, command);
        // Legality is tested before the turn, so an impossible move typed while the engine is to
        // move is reported as illegal.
        if (move.from == NO_SQUARE)
          std::cout << "illegal move: " << command << std::endl;
        else if (controller.engineToMove())
          std::cout << "It's not your turn." << std::endl;
        else
          controller.OnLButtonUp(move);
      }
    };
    std::unique_ptr<InputLines> input;
    // Without a person no reader is made. The posted tasks hold references to handleLine and quit,
    // but their own copy of the line.
    if (anyPerson)
      input = std::make_unique<InputLines>(
          [&queue, &handleLine](std::string line) { queue.post([&handleLine, line] { handleLine(line); }); },
          [&queue, &quit] { queue.post([&quit] { quit = true; }); });

    // The log index up to which moves have been printed; flush compares it with the log to notice
    // a change.
    int lastIndex = 0;
    for (long long game = 1; game <= options.games && !quit; ++game) {
      // The first game uses the controller as built. For later ones the game, the message memory
      // and the printed index are reset together, since flush and showMessageLine compare against
      // the old values.
      if (game > 1) {
        controller.StartNewGame();
        display.resetMessageLine();
        lastIndex = 0;
      }
      if (options.games > 1) std::cout << "Game " << game << std::endl;
      // Prints the move just played once it is on the board, with the search figures of an engine move.
      auto flush = [&] {
        if (gameLog.index() == lastIndex) return;
        // After a move the other side is to move, so the mover is its opponent: after 1. e4 Black
        // is to move and White's settings are looked up. An index that went down is a take back
        // and gets no figures.
        const bool engineMove =
            gameLog.index() > lastIndex && !stepped &&
            options.players[opponent(controller.position().sideToMove)].whoPlays == PlayerSettings::ENGINE;
        display.flushMove(controller.stats(), engineMove);
        lastIndex = gameLog.index();
        stepped = false;
      };
      // Starts the engine when it has the first move; otherwise the loop waits for a typed move.
      if (controller.engineToMove()) controller.OnTarnToMove();
      flush();
      bool adjudicated = false;
      for (;;) {
        queue.runOne(CLOCK_TICK_MS);
        controller.OnClockTick();
        // Comes before the exits below, so that the last move of a game is printed before the
        // result.
        flush();
        if (quit) break;
        // Waits for a running search to end, because the next game uses the same controller.
        if (controller.gameOver() && !controller.searchInProgress()) break;
        // With --max-plies 80 two engines are stopped once the log holds 80 plies, 40 moves a
        // side.
        if (!anyPerson && gameLog.index() >= options.maxPlies && !controller.searchInProgress()) {
          adjudicated = true;
          break;
        }
      }
      if (adjudicated) {
        // Stored in the log as well as printed, so that the PGN text carries it.
        gameLog.SetLastResult("1/2-1/2");
        std::cout << "Draw: adjudicated after " << options.maxPlies << " plies" << std::endl;
      }
      const std::string result = adjudicated ? "1/2-1/2" : finalResult(controller, gameLog);
      if (!result.empty()) std::cout << "Result: " << result << std::endl;
      if (const CountdownClock* clock = controller.countdown()) {
        // Read once, so both clocks are shown for the same instant.
        const std::int64_t now = controller.now();
        std::cout << "Clocks: White " << CountdownText(clock->remaining(WHITE, now)) << ", Black "
                  << CountdownText(clock->remaining(BLACK, now)) << std::endl;
      }
      if (!anyPerson && result.empty()) status = EXIT_CHECK_FAILED;
      if (pgnOut.is_open()) {
        // A draw the search reported is a result of the game too.
        if (!result.empty() && gameLog.LastResult().empty()) gameLog.SetLastResult(result);
        const IniSettings& settings = state->settings;
        // The added newline separates this game from the next one, and the flush makes a write
        // error show here and not at exit.
        if (!WritePgn(pgnOut, gameLog, settings.playerCaption(WHITE, true), settings.playerCaption(BLACK, true),
                      controller.ecoCode()) ||
            !(pgnOut << '\n'
                     << std::flush)) {
          std::cerr << SAVE_ERROR_TEXT << '\n';
          // A closed stream fails the is_open test above, so the remaining games are still played
          // but not saved, and the status keeps the failure.
          pgnOut.close();
          status = EXIT_CHECK_FAILED;
        }
      }
    }
    quit = true;
    // The reader must be gone before the queue is drained, or it could post again. The drain must
    // happen inside this block, as the tasks refer to handleLine, quit and the controller.
    input.reset();
    queue.runPending(); // drop what the reader posted last
  }
  // Gives up ownership of the state, so gameLog, a reference into it, must not be used afterwards.
  shutDown(std::move(state));
  return status;
}

const RegisterCommand
    registration({"play", "[--white P] [--black P] [--games N] [options]",
                  "play games through the game controller (P: human, human:clock=M+I, engine:time=S, engine:depth=N, "
                  "engine:clock=M+I)",
                  run});

} // namespace
} // namespace tarn::cli
