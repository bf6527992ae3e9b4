/*
 * Counts opening lines and games into per-position, per-move statistics, then turns those into
 * weighted book records. The file readers replay each line or game from the start position and
 * hand the moves to the builder, which replays them again and counts every ply under the
 * position's key. Each ply goes into the general table and, if the first two moves decide a
 * family, into that family's table too. Records are computed only when the entries are asked for,
 * so all input has to be added before that.
 */
#include "game/BookBuilder.h"

#include "board/EngineMoveText.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace tarn {

namespace {

// A move named by a theory line earns this much factor; the movers' rating
// adds up to RATING_FACTOR_LIMIT either way, one point per RATING_STEP above
// or below RATING_BASE.
constexpr int THEORY_FACTOR = 4;
constexpr int RATING_BASE = 2000;
constexpr int RATING_STEP = 100;
constexpr int RATING_FACTOR_LIMIT = 6;
constexpr int FACTOR_LIMIT = 10;
// Imaginary drawn games added to every move's results.
constexpr int PRIOR_DRAWS = 2;
// A move whose expected score (with the imaginary draws) is below this
// percentage, over at least minGames games, is never played.
constexpr int LOSING_PERCENT = 30;
constexpr int MAX_WEIGHT = 255;
// A record stores the index in a byte, so a higher one would wrap around to another move.
constexpr int MAX_MOVE_INDEX = 255;

// The index of a move in the position's canonically sorted move list, or -1.
int SortedIndexOf(Position& position, const Move& move) {
  MoveGenerator generator(position, 0);
  Move list[MAX_MOVES];
  const int count = GenerateMoves(generator, list, true);
  for (int i = 0; i < count; ++i)
    if (list[i] == move) return i;
  return -1;
}

// Integer division rounded half away from zero (denominator > 0).
long long RoundedDivide(long long numerator, long long denominator) {
  // Adding half the denominator to the absolute value treats both signs alike: 350 / 100 gives 4
  // and -350 / 100 gives -4, where plain division would give 3 and -3.
  return numerator >= 0 ? (numerator + denominator / 2) / denominator : -((-numerator + denominator / 2) / denominator);
}

// Line names whose point is a blunder: "...: Fool's Mate", "...: Noah's Ark Trap".
bool NamesATrap(const std::string& name) {
  std::string word;
  // Runs one step past the end so that a word closing the name is tested too. Only whole words
  // with this capitalisation count: "Mating" does not match.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) {
      word += name[i];
      continue;
    }
    if (word == "Trap" || word == "Mate") return true;
    word.clear();
  }
  return false;
}

// The moves of a game or line as text, for telling duplicates apart.
std::string MovesSignature(const std::vector<Move>& moves) {
  // Each move takes exactly three characters, so no separator is needed to keep two different
  // sequences apart.
  std::string signature;
  for (const Move& move : moves) {
    signature += char(move.from);
    signature += char(move.to);
    signature += char(move.promotion);
  }
  return signature;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Empty fields are kept, so a field's position still matches its header column: two tabs in a
    // row yield an empty field between them.
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Plays SAN texts from the start position; the moves, or an error naming the first bad one.
bool PlaySan(const std::vector<std::string>& texts, std::vector<Move>& moves, std::string& error) {
  // On failure `moves` keeps the plies played before the bad one; AddGamesFile relies on that to
  // judge whether enough of the game was read. The number in the error comes from their count:
  // after four good plies the bad move is number 4 / 2 + 1 = 3.
  Position position;
  moves.clear();
  for (const std::string& text : texts) {
    const Move move = ParseSan(position, position.sideToMove, text);
    if (move.isNull()) {
      error = "move " + std::to_string(moves.size() / 2 + 1) + (position.sideToMove == WHITE ? ". " : "... ") + text +
              " is not legal";
      return false;
    }
    MakeMove(position, move);
    moves.push_back(move);
  }
  return true;
}

int RatingOf(const std::string& text) {
  // At most five digits reach std::stoi, so it can neither throw nor overflow. Anything else, such
  // as "?" or a missing tag, becomes 0, which AddGame takes as unknown.
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(text);
}

} // namespace

int OpeningStyleOf(const std::vector<Move>& moves) {
  if (moves.empty()) return STYLE_NONE;
  const Move& first = moves[0];
  const bool kingPawn = first.from == E2 && first.to == E4;
  const bool queenPawn = first.from == D2 && first.to == D4;
  // A flank opening is decided by the first move alone, so even a line of one ply has this family.
  if (!kingPawn && !queenPawn) return STYLE_FLANK;
  if (moves.size() < 2) return STYLE_NONE;
  const Move& reply = moves[1];
  if (kingPawn) return reply.from == E7 && reply.to == E5 ? STYLE_OPEN_GAME : STYLE_SEMI_OPEN;
  const bool indian = (reply.from == G8 && reply.to == F6) || (reply.from == G7 && reply.to == G6) ||
                      (reply.from == D7 && reply.to == D6) || (reply.from == C7 && reply.to == C5) ||
                      (reply.from == B7 && reply.to == B6);
  return indian ? STYLE_INDIAN : STYLE_CLOSED;
}

BookBuilder::BookBuilder(BookBuildOptions options) : buildOptions(options) {}

bool BookBuilder::AddOpeningLine(const std::string& name, const std::vector<Move>& moves) {
  if (NamesATrap(name) || moves.empty()) return false;
  // The family is taken from the whole line before it is replayed, so the first two plies are
  // counted under it as well.
  const int family = OpeningStyleOf(moves);
  Position position;
  for (const Move& move : moves) {
    const int index = SortedIndexOf(position, move);
    // Ends the line here, yet the plies already counted stay and the line still counts as taken.
    if (index < 0 || index > MAX_MOVE_INDEX) break;
    // The general table is filled along with every family table, so a position found in a family
    // is also found in stats[0]; entries() depends on this.
    ++stats[0][position.key][index].lines;
    if (family != STYLE_NONE) ++stats[family][position.key][index].lines;
    MakeMove(position, move);
  }
  return true;
}

bool BookBuilder::AddGame(const std::vector<Move>& moves, GameOutcome outcome, int whiteRating, int blackRating) {
  if (moves.empty()) return false;
  // The signature covers all the moves passed in, not just the plies that enter the book: two
  // games that part after maxGamePlies both count. The outcome is part of it, so the same moves
  // with another result are a new game.
  const std::string signature = MovesSignature(moves) + char('0' + int(outcome));
  if (!gamesSeen.insert(signature).second) return false;
  const int family = OpeningStyleOf(moves);
  Position position;
  const int plies = std::min<int>(int(moves.size()), buildOptions.maxGamePlies);
  for (int ply = 0; ply < plies; ++ply) {
    const Move& move = moves[ply];
    const int index = SortedIndexOf(position, move);
    if (index < 0 || index > MAX_MOVE_INDEX) break;
    const bool white = position.sideToMove == WHITE;
    // Points are for the player making this move: 2 for a win, 1 for a draw, 0 for a loss. In a
    // game Black won, Black's plies compare false with false and get 2, White's get 0.
    const int halfPoints = outcome == GameOutcome::DRAW ? 1 : (outcome == GameOutcome::WHITE_WINS) == white ? 2 : 0;
    const int rating = white ? whiteRating : blackRating;
    const auto count = [&](int target) {
      MoveStats& entry = stats[target][position.key][index];
      ++entry.games;
      entry.halfPoints += halfPoints;
      // Unrated players add the substitute rating, not nothing, because records() divides the sum
      // by all the games.
      entry.ratingSum += rating > 0 ? rating : buildOptions.unratedRating;
    };
    count(0);
    if (family != STYLE_NONE) count(family);
    MakeMove(position, move);
  }
  return true;
}

// A position reached in several families gets one entry for each, in family order.
std::vector<BookEntry> BookBuilder::StyleEntries() const {
  std::vector<BookEntry> all;
  for (int family = 1; family <= BOOK_STYLE_FAMILIES; ++family) {
    auto some = entries(family);
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

std::vector<BookEntry> BookBuilder::entries(int family) const {
  std::vector<BookEntry> result;
  for (const auto& [key, moves] : stats[family]) {
    std::vector<BookRecord> kept = records(moves);
    if (family != 0) {
      // A style chooses among the moves the general book plays here: a move
      // that is rare or losing over all the data stays out of every style.
      std::vector<BookRecord> playable;
      // at() throws for a key it does not hold; the general table has each key of a family because
      // both Add methods count there first.
      for (const BookRecord& record : records(stats[0].at(key)))
        if (record.classValue() != BOOK_NEVER_CLASS) playable.push_back(record);
      // Indexes can be compared because both record lists belong to the same position and so to
      // the same sorted move list. Weights were scaled before this removal and are not scaled
      // again, so the largest one left may be small.
      std::erase_if(kept, [&](const BookRecord& record) {
        return record.classValue() == BOOK_NEVER_CLASS ||
               std::none_of(playable.begin(), playable.end(),
                            [&](const BookRecord& general) { return general.moveIndex == record.moveIndex; });
      });
    }
    // A position whose moves were all filtered out gets no entry.
    if (!kept.empty()) result.push_back({key, family, std::move(kept)});
  }
  return result;
}

std::vector<BookRecord> BookBuilder::records(const PositionStats& moves) const {
  long long total = 0;
  for (const auto& [index, move] : moves) total += move.lines + move.games;

  struct Kept {
    int index;
    const MoveStats* stats;
    long long popularity;
  };
  std::vector<Kept> kept;
  long long mostPopular = 0;
  for (const auto& [index, move] : moves) {
    const long long popularity = move.lines + move.games;
    // Cross-multiplied to avoid rounding a percentage: with a total of 200 and a minimum of 3, a
    // move with 6 stays (600 against 600) and one with 5 goes.
    if (popularity * 100 < total * buildOptions.minSharePercent) continue;
    if (move.lines == 0 && move.games < buildOptions.minGames) continue;
    kept.push_back({index, &move, popularity});
    mostPopular = std::max(mostPopular, popularity);
  }

  std::vector<BookRecord> result;
  for (const Kept& k : kept) {
    const MoveStats& move = *k.stats;
    BookRecord record;
    record.moveIndex = std::uint8_t(k.index);
    // Small counts are stored as they are. Otherwise, with 1000 for the most popular move, one
    // with 100 gets 100 * 255 / 1000 = 25. The floor of 1 keeps a kept move from rounding down to
    // weight 0 when minSharePercent is set very low.
    record.weight = std::uint8_t(
        mostPopular <= MAX_WEIGHT ? k.popularity : std::max<long long>(1, k.popularity * MAX_WEIGHT / mostPopular));
    // Results from the mover's side, with two imaginary draws.
    const long long games = move.games + PRIOR_DRAWS;
    const long long halfPoints = move.halfPoints + PRIOR_DRAWS;
    // Ten games with 13 half-points become 12 and 15: 100 * 3 / 12 = 25. Half-points run from 0 to
    // twice the games, so the value stays within -100 to 100 and fits the signed byte.
    record.result = std::int8_t(RoundedDivide(100LL * (halfPoints - games), games));
    // The 2 turns games into the half-points they could bring. Three lost games give 2 * 100 = 200
    // against 30 * 2 * 5 = 300, so the move is losing; one draw among them gives 300 and it is
    // not.
    const bool losing = move.games >= buildOptions.minGames && halfPoints * 100 < LOSING_PERCENT * 2 * games;
    record.flags = std::uint8_t(losing ? BOOK_NEVER_CLASS : BOOK_SCORED_CLASS);
    long long factor = move.lines > 0 ? THEORY_FACTOR : 0;
    // The guard also prevents a division by zero for moves known only from named lines. Two games
    // with ratings adding up to 4700 give (4700 - 4000) / 200 = 3.5, rounded to 4.
    if (move.games > 0)
      factor +=
          std::clamp<long long>(RoundedDivide(move.ratingSum - RATING_BASE * move.games, RATING_STEP * move.games),
                                -RATING_FACTOR_LIMIT, RATING_FACTOR_LIMIT);
    record.factor = float(std::clamp<long long>(factor, -FACTOR_LIMIT, FACTOR_LIMIT));
    result.push_back(record);
  }
  // Main moves first, so that a listing reads from the most played.
  std::stable_sort(result.begin(), result.end(),
                   [](const BookRecord& a, const BookRecord& b) { return a.weight > b.weight; });
  return result;
}

bool AddOpeningLinesFile(BookBuilder& builder, const std::filesystem::path& path, BookBuildReport& report,
                         std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  std::string line;
  if (!std::getline(in, line)) {
    error = path.string() + ": empty file";
    return false;
  }
  // Files with Windows line ends may leave a carriage return, which would spoil the name of the
  // last column.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::vector<std::string> header = SplitTabs(line);
  const auto column = [&](const char* name) {
    const auto found = std::find(header.begin(), header.end(), name);
    return found == header.end() ? -1 : int(found - header.begin());
  };
  const int nameColumn = column("name"), uciColumn = column("uci"), sanColumn = column("pgn");
  if (nameColumn < 0 || (uciColumn < 0 && sanColumn < 0)) {
    error = path.string() + ": the header names no \"name\" and \"uci\" or \"pgn\" columns";
    return false;
  }

  int lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are not counted as read, but they do advance the line number, so reported
    // numbers match the file.
    if (line.empty()) continue;
    ++report.linesRead;
    const std::vector<std::string> fields = SplitTabs(line);
    // When the header names both columns, the engine text is used and the SAN is ignored.
    const int movesColumn = uciColumn >= 0 ? uciColumn : sanColumn;
    std::vector<Move> moves;
    std::string problem;
    if (int(fields.size()) <= std::max(nameColumn, movesColumn)) {
      problem = "missing columns";
    } else if (uciColumn >= 0) {
      Position position;
      std::istringstream words(fields[uciColumn]);
      std::string word;
      while (problem.empty() && words >> word) {
        const Move move = ParseEngineMove(position, word);
        if (move.isNull())
          problem = "move " + word + " is not legal";
        else {
          MakeMove(position, move);
          moves.push_back(move);
        }
      }
    } else {
      std::istringstream text(fields[sanColumn]);
      PgnGameTextReader reader(text);
      PgnGameText parsed;
      reader.next(parsed);
      // The returned flag is not needed: a failure leaves its text in `problem`, and a cell
      // without moves is caught by the check below.
      PlaySan(parsed.moves, moves, problem);
    }
    if (problem.empty() && moves.empty()) problem = "no moves";
    if (!problem.empty()) {
      ++report.linesSkipped;
      report.problems.push_back(path.string() + " line " + std::to_string(lineNumber) + ": " + problem);
    } else if (builder.AddOpeningLine(fields[nameColumn], moves)) {
      ++report.linesUsed;
    } else {
      ++report.linesSkipped;
      // A refusal can only come from the name here, since a line without moves has already been
      // turned into a problem above.
      report.problems.push_back(path.string() + " line " + std::to_string(lineNumber) + ": " + fields[nameColumn] +
                                " names a trap, not a line to play");
    }
  }
  return true;
}

bool AddGamesFile(BookBuilder& builder, const std::filesystem::path& path, BookBuildReport& report,
                  std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  PgnGameTextReader reader(in);
  PgnGameText game;
  int number = 0;
  while (reader.next(game)) {
    ++number;
    ++report.gamesRead;
    std::string result = game.tag("Result");
    // The tag takes precedence; the result read with the game only fills in when the tag is
    // missing or empty.
    if (result.empty()) result = game.result;
    std::string problem;
    std::vector<Move> moves;
    GameOutcome outcome = GameOutcome::DRAW;
    // The builder replays every game from the standard position, so moves from another one would
    // be counted under wrong keys.
    if (game.tag("SetUp") == "1" || !game.tag("FEN").empty())
      problem = "starts from a set-up position";
    else if (result == "1-0")
      outcome = GameOutcome::WHITE_WINS;
    else if (result == "0-1")
      outcome = GameOutcome::BLACK_WINS;
    else if (result != "1/2-1/2")
      problem = "has no result";
    if (problem.empty() && game.moves.empty()) problem = "has no moves";
    // A move that cannot be read past the plies the book takes spoils only
    // the rest of the game.
    if (problem.empty() && !PlaySan(game.moves, moves, problem) && int(moves.size()) >= builder.options().maxGamePlies)
      problem.clear();
    if (!problem.empty()) {
      ++report.gamesSkipped;
      // The number counts all games read from this file, skipped ones included, so it gives the
      // game's place in the file.
      report.problems.push_back(path.string() + " game " + std::to_string(number) + ": " + problem);
      continue;
    }
    if (builder.AddGame(moves, outcome, RatingOf(game.tag("WhiteElo")), RatingOf(game.tag("BlackElo"))))
      ++report.gamesUsed;
    else
      ++report.gamesDuplicate;
  }
  return true;
}

} // namespace tarn
