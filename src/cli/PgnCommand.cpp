// tarn-cli pgn: the games of a PGN file as the program reads them. --list
// prints the Select Game list, or with --filter, --sort and --columns the
// game browser's list: the games its Filter box finds, in a column's order,
// with every column. Otherwise one game is opened as "Open game..." opens it
// and written to standard output as "Save game" writes it. The reader's
// messages go to standard error.

#include "cli/ChosenGameDisplay.h"
#include "cli/Command.h"
#include "game/EcoTable.h"
#include "game/GameController.h"
#include "game/GameFileLoader.h"
#include "game/GameIndexer.h"
#include "game/GameListQuery.h"
#include "game/OpeningName.h"
#include "game/PgnReader.h"
#include "game/PgnWriter.h"
#include "game/QuietDisplay.h"
#include "platform/TaskQueue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>

namespace tarn::cli {

namespace {

constexpr const char* USAGE = "pgn FILE [--list [--filter TEXT] [--sort [-]COLUMN] [--columns] | --game N]";
// Written to standard output in pieces of about this size: a list of a
// million games is not a million small writes.
constexpr std::size_t OUTPUT_CHUNK_BYTES = 1 << 16;
constexpr char DESCENDING_MARK = '-';

// Control characters of a description (a tag value may hold any) print as blanks, one entry a line.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return text;
}

struct ListOptions {
  std::optional<std::string> filter;
  std::optional<GameOrder> order;
  bool columns = false;

  bool any() const { return filter || order || columns; }
};

// "White" ascending, "-white" descending; nothing for a name that is not a column's.
std::optional<GameOrder> orderNamed(std::string_view text) {
  GameOrder order;
  if (!text.empty() && text.front() == DESCENDING_MARK) {
    order.descending = true;
    text.remove_prefix(1);
  }
  const std::optional<GameColumn> column = GameColumnNamed(text);
  if (!column) return std::nullopt;
  order.column = *column;
  return order;
}

// Prints the listed games, one a line: "N<TAB>description" as the Select
// Game list shows them, or with `columns` a heading line and every column's
// cell. False when standard output failed.
bool printList(const GameIndex& index, std::istream& in, const ListOptions& options) {
  GameFilter filter;
  filter.text = options.filter.value_or("");
  const std::vector<std::uint32_t> games = ListGames(index, filter, options.order.value_or(GameOrder{}));

  std::string out;
  const auto flushIfFull = [&out] {
    if (out.size() < OUTPUT_CHUNK_BYTES) return;
    std::cout.write(out.data(), std::streamsize(out.size()));
    out.clear();
  };
  if (options.columns) {
    for (int column = 0; column < GAME_COLUMN_COUNT; ++column) {
      if (column > 0) out += '\t';
      out += GameColumnName(GameColumn(column));
    }
    out += '\n';
    for (const std::uint32_t game : games) {
      for (int column = 0; column < GAME_COLUMN_COUNT; ++column) {
        if (column > 0) out += '\t';
        out += oneLine(index.cell(game, GameColumn(column)));
      }
      out += '\n';
      flushIfFull();
    }
  } else {
    // The descriptions from the games' own tags, as ScanGames describes
    // them, read in file order: a sorted list read in its own order jumps
    // back and forth through a gigabyte, several times slower.
    std::vector<std::uint32_t> inFileOrder(games.size()); // places in the list
    std::iota(inFileOrder.begin(), inFileOrder.end(), 0u);
    std::sort(inFileOrder.begin(), inFileOrder.end(), [&games](auto a, auto b) { return games[a] < games[b]; });
    std::string descriptions;
    std::vector<std::pair<std::size_t, std::size_t>> spans(games.size()); // in `descriptions`, by place
    // Onward through the file by skipping, which keeps the stream's buffer;
    // a seek to every game would read each part of the file several times.
    in.clear();
    in.seekg(0);
    std::streamoff at = 0;
    for (const std::uint32_t place : inFileOrder) {
      const auto offset = std::streamoff(index[games[place]].offset);
      if (offset >= at && in) {
        in.ignore(offset - at);
      } else {
        in.clear();
        in.seekg(offset);
      }
      const std::size_t begin = descriptions.size();
      descriptions += oneLine(DescribeGame(ReadTags(in).tags));
      in.clear();
      at = in.tellg();
      spans[place] = {begin, descriptions.size() - begin};
    }
    for (std::size_t place = 0; place < games.size(); ++place) {
      out += std::to_string(games[place] + 1);
      out += '\t';
      out.append(descriptions, spans[place].first, spans[place].second);
      out += '\n';
      flushIfFull();
    }
  }
  std::cout.write(out.data(), std::streamsize(out.size()));
  return bool(std::cout.flush());
}

int run(const std::vector<std::string>& args) {
  std::string file;
  bool list = false;
  long long game = 1;
  bool gameGiven = false;
  ListOptions options;
  bool bad = false;
  for (std::size_t i = 0; i < args.size() && !bad; ++i) {
    const std::string& arg = args[i];
    // An option's value is the next argument unless that is another option.
    const bool valueFollows = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
    if (arg == "--list" && !list) {
      list = true;
    } else if (arg == "--game" && !gameGiven && i + 1 < args.size() && ParseNumber(args[i + 1], 1, 1000000000, game)) {
      gameGiven = true;
      ++i;
    } else if (arg == "--filter" && !options.filter && valueFollows) {
      options.filter = args[++i];
    } else if (arg == "--sort" && !options.order && valueFollows) {
      options.order = orderNamed(args[++i]);
      bad = !options.order;
    } else if (arg == "--columns" && !options.columns) {
      options.columns = true;
    } else if (file.empty() && !arg.empty() && arg.rfind("--", 0) != 0) {
      file = arg;
    } else {
      bad = true;
    }
  }
  if (bad || file.empty() || (list && gameGiven) || (!list && options.any())) {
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
  // A pipe cannot be read twice: its games are listed from a copy in memory.
  std::istringstream copy;
  std::istream* games = &in;
  if (!std::filesystem::is_regular_file(file, error)) {
    copy.str(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    games = &copy;
  }
  const GameIndex index = IndexGameStream(*games);
  if (list) {
    games->clear();
    return printList(index, *games, options) ? EXIT_OK : EXIT_CHECK_FAILED;
  }
  in.close();

  // A file without a listed game is read from its start, as its only game.
  const long long available = std::max<long long>(1, (long long)index.size());
  if (game > available) {
    std::cerr << "pgn: no game " << game << " in " << file << " (" << index.size() << " listed)\n";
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

const RegisterCommand registration(
    {"pgn", USAGE + 4,
     "list the games of a PGN file (--filter: those whose players, event or site hold TEXT; --sort: in a column's "
     "order, -COLUMN descending, COLUMN one of # White WhiteElo Black BlackElo Result Date Event Site Round ECO "
     "Moves; --columns: every column), or load game N (default 1) and write it as PGN",
     run});

} // namespace
} // namespace tarn::cli
