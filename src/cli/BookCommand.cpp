// tarn-cli book: builds the opening book files from games and named opening
// lines, and lists the book's moves for a position.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "cli/Command.h"
#include "game/BookBuilder.h"
#include "game/OpeningBook.h"
#include "platform/FilePaths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>

namespace tarn::cli {

namespace {

namespace fs = std::filesystem;

// The folder where the program looks for its book (the current one when unknown).
fs::path BookFolder() {
  const fs::path folder = programFolders().book;
  return folder.empty() ? fs::current_path() : folder;
}

void ShowWarning(const std::string& text) { std::cerr << "book: " << BOOK_WARNING_CAPTION << ": " << text << '\n'; }

bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string& value) {
  if (i + 1 >= args.size()) {
    std::cerr << "book: " << args[i] << " needs a value\n";
    return false;
  }
  value = args[++i];
  return true;
}

bool TakeNumber(const std::vector<std::string>& args, std::size_t& i, long long low, long long high, int& out) {
  std::string text;
  long long value = 0;
  if (!TakeValue(args, i, text)) return false;
  if (!ParseNumber(text, low, high, value)) {
    std::cerr << "book: bad value '" << text << "' for " << args[i - 1] << " (" << low << " to " << high << ")\n";
    return false;
  }
  out = int(value);
  return true;
}

// ------------------------------------------------------------------ build

// The .pgn and .tsv files a source names: the file itself, or those directly in a folder, by name.
bool CollectSources(const std::string& source, std::vector<fs::path>& files) {
  std::error_code code;
  const fs::path path(source);
  const auto wanted = [](const fs::path& p) { return p.extension() == ".pgn" || p.extension() == ".tsv"; };
  if (fs::is_directory(path, code)) {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(path, code))
      if (item.is_regular_file() && wanted(item.path())) found.push_back(item.path());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
  }
  if (!fs::is_regular_file(path, code)) {
    std::cerr << "book: cannot open " << source << '\n';
    return false;
  }
  if (!wanted(path)) {
    std::cerr << "book: " << source << " is neither games (.pgn) nor opening lines (.tsv)\n";
    return false;
  }
  files.push_back(path);
  return true;
}

bool WriteBook(const fs::path& path, std::vector<BookEntry> entries) {
  std::size_t records = 0;
  for (const BookEntry& entry : entries) records += entry.records.size();
  const std::size_t positions = entries.size();
  std::string error;
  const auto image = WriteBookImage(std::move(entries), error);
  if (image.empty() || !SaveBookImage(path, image, error)) {
    std::cerr << "book: cannot write " << path.string() << ": " << error << '\n';
    return false;
  }
  const BookHeader header = DecodeBookHeader(image.data());
  std::cout << "wrote " << path.string() << ": " << positions << " positions, " << records << " records, "
            << header.blockCount << " blocks of " << header.blockSize << " bytes with " << header.slotCount
            << " slots (" << image.size() << " bytes)\n";
  return true;
}

int build(const std::vector<std::string>& args) {
  BookBuildOptions options;
  fs::path out = BookFolder();
  bool verbose = false;
  std::vector<fs::path> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--out") {
      if (!TakeValue(args, i, value)) return EXIT_BAD_INPUT;
      out = value;
    } else if (arg == "--plies") {
      if (!TakeNumber(args, i, 1, 200, options.maxGamePlies)) return EXIT_BAD_INPUT;
    } else if (arg == "--min-games") {
      if (!TakeNumber(args, i, 1, 1000000, options.minGames)) return EXIT_BAD_INPUT;
    } else if (arg == "--min-share") {
      if (!TakeNumber(args, i, 0, 100, options.minSharePercent)) return EXIT_BAD_INPUT;
    } else if (arg == "--unrated-rating") {
      if (!TakeNumber(args, i, 0, 4000, options.unratedRating)) return EXIT_BAD_INPUT;
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg.starts_with("--")) {
      std::cerr << "book: unknown option " << arg << '\n';
      return EXIT_BAD_INPUT;
    } else if (!CollectSources(arg, files)) {
      return EXIT_BAD_INPUT;
    }
  }
  if (files.empty()) {
    std::cerr << "book: build needs games (.pgn) or opening lines (.tsv), or folders of them\n";
    return EXIT_BAD_INPUT;
  }
  std::error_code code;
  if (!fs::is_directory(out, code)) {
    std::cerr << "book: no folder " << out.string() << '\n';
    return EXIT_BAD_INPUT;
  }

  BookBuilder builder(options);
  BookBuildReport report;
  for (const fs::path& file : files) {
    std::string error;
    const bool ok = file.extension() == ".tsv" ? AddOpeningLinesFile(builder, file, report, error)
                                               : AddGamesFile(builder, file, report, error);
    if (!ok) {
      std::cerr << "book: " << error << '\n';
      return EXIT_BAD_INPUT;
    }
  }
  if (verbose)
    for (const std::string& problem : report.problems) std::cerr << "book: " << problem << '\n';
  std::cout << report.linesRead << " opening lines read: " << report.linesUsed << " used, " << report.linesSkipped
            << " left out\n"
            << report.gamesRead << " games read: " << report.gamesUsed << " used, " << report.gamesDuplicate
            << " duplicates, " << report.gamesSkipped << " left out" << (verbose ? "" : " (--verbose tells why)")
            << '\n';
  if (!WriteBook(out / BOOK_FILE_NAME, builder.GeneralEntries())) return EXIT_BAD_INPUT;
  if (!WriteBook(out / STYLES_FILE_NAME, builder.StyleEntries())) return EXIT_BAD_INPUT;
  return EXIT_OK;
}

// ------------------------------------------------------------------ probe

void ListCandidates(BookFile& file, const char* label, const Position& position, int style) {
  std::cout << label;
  if (style) std::cout << ", style " << style;
  if (!file.valid()) {
    std::cout << ": not open\n";
    return;
  }
  const auto candidates = file.Candidates(position, file.LookUp(position, style));
  if (candidates.empty()) {
    std::cout << ": no moves for this position\n";
    return;
  }
  int total = 0;
  for (const BookCandidate& c : candidates) total += c.score;
  std::cout << ": " << candidates.size() << " records, total score " << total << '\n';
  std::printf("  %-8s %-8s %6s %5s %6s %6s %5s %6s\n", "move", "san", "weight", "class", "result", "factor", "score",
              "share");
  for (const BookCandidate& c : candidates) {
    const std::string engine =
        c.move.isNull() ? "index " + std::to_string(c.record.moveIndex) : MoveToEngineText(c.move);
    const std::string san = c.move.isNull() ? "-" : MoveToSan(position, c.move);
    const double share = total > 0 && c.score > 0 ? 100.0 * c.score / total : 0.0;
    std::printf("  %-8s %-8s %6d %5d %6d %6.1f %5d %5.1f%%\n", engine.c_str(), san.c_str(), c.record.weightValue(),
                c.record.classValue(), int(c.record.result), double(c.record.factor), c.score, share);
  }
}

int probe(const std::vector<std::string>& args) {
  int style = 0;
  std::optional<int> seed;
  fs::path folder = BookFolder();
  std::vector<std::string> fenWords;
  std::string moves;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--style") {
      if (!TakeNumber(args, i, 0, BOOK_STYLE_COUNT - 1, style)) return EXIT_BAD_INPUT;
    } else if (arg == "--seed") {
      int number = 0;
      if (!TakeNumber(args, i, 0, 2147483647, number)) return EXIT_BAD_INPUT;
      seed = number;
    } else if (arg == "--book") {
      if (!TakeValue(args, i, value)) return EXIT_BAD_INPUT;
      folder = value;
    } else if (arg == "--moves") {
      if (!TakeValue(args, i, moves)) return EXIT_BAD_INPUT;
    } else {
      fenWords.push_back(arg);
    }
  }
  Position position;
  const std::string fen = JoinArguments(fenWords, 0);
  std::string error;
  if (!fen.empty() && !SetFromFen(position, fen, error)) {
    std::cerr << "book: " << error << '\n';
    return EXIT_BAD_INPUT;
  }
  std::istringstream moveWords(moves);
  std::string word;
  while (moveWords >> word) {
    const Move move = ParseEngineMove(position, word);
    if (move.isNull()) {
      std::cerr << "book: " << word << " is not a legal move here\n";
      return EXIT_BAD_INPUT;
    }
    MakeMove(position, move);
  }

  BookRandom random(seed ? std::uint32_t(*seed) : TimeSeed());
  OpeningBook book(folder, ShowWarning, random.source());
  if (!book.generalBook().valid() && !book.stylesBook().valid()) return EXIT_BAD_INPUT;
  if (style != 0) ListCandidates(book.stylesBook(), STYLES_FILE_NAME, position, style);
  ListCandidates(book.generalBook(), BOOK_FILE_NAME, position, 0);
  const Move move = book.Probe(position, style);
  std::cout << "book move: " << (move.isNull() ? "none" : MoveToEngineText(move) + " " + MoveToSan(position, move))
            << '\n';
  return EXIT_OK;
}

int run(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "build") return build({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "probe") return probe({args.begin() + 1, args.end()});
  std::cerr << "book: usage: book build [--out DIR] [OPTIONS] SOURCE... | book probe [--style S] [--book DIR] "
               "[--seed N] [--moves \"MOVE...\"] [FEN]\n";
  return EXIT_BAD_INPUT;
}

const RegisterCommand registration(
    {"book",
     "build [--out DIR] [--plies N] [--min-games N] [--min-share P] [--unrated-rating R] [--verbose] SOURCE... "
     "| probe [--style S] [--book DIR] [--seed N] [--moves \"MOVE...\"] [FEN]",
     "build book.bin and styles.bin from games (.pgn) and opening lines (.tsv), or list the book's moves for a "
     "position and draw one",
     run});

} // namespace
} // namespace tarn::cli
