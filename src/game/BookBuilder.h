#pragma once

// Builds the general book and the styles book from named opening lines and
// from real games.
//
// Every (position, move) of the input gathers: the number of named opening
// lines that pass through it (lines L: a move with many named variations
// behind it is a main line), the games that played it (n), the points the
// mover scored in them, and the movers' ratings. A position's records are
// then made like this:
//
//  - Popularity: p = L + n. A move is left out when p is below minSharePercent
//    of the position's total popularity (rare here), or when no named line
//    plays it and fewer than minGames games did (rare anywhere).
//  - Weight w: p, scaled down so that the position's largest weight is at
//    most 255 (only the shares matter). The weight-scale bit is never set.
//  - Result value r: the mover's score in those games as -100 (all lost) to
//    +100 (all won), counting two extra drawn games so that a few games do
//    not decide it: r = 100 (h - n) / (n + 2) with h the half-points. A move
//    without games gets 0.
//  - Factor f: the strength behind the move, -6..+10: +4 when named opening
//    lines play it, plus the movers' average rating as (rating - 2000) / 100
//    within -6..+6 (games without ratings count as unratedRating: the
//    unrated collections are master games). The book's draw multiplies the
//    score by (10 + f) / 10.
//  - Class: 0 ("never play") for a move that lost: at least minGames games
//    and an expected score, with the two extra draws, under 30 %. Class 0
//    records stay in the book, so a listing shows the move as known and
//    rejected, but they are never drawn and do not count in the weights.
//    Every other record has class 50, scored from w, r and f.
//
// So the draw picks a move with a probability that follows its share of the
// position's play, its results and the strength of its players: popular,
// successful main lines most often; rare or losing moves never.
//
// The styles book holds, for each style 1..5, the same records built only from
// the lines and games of that family (see OpeningStyle), restricted to the
// moves the general book plays in the position: a side with a style steers
// into its family, never by a rare or losing move, and once the family has
// nothing to say the general book takes over.

#include "board/Move.h"
#include "board/Position.h"
#include "game/BookGameReader.h"
#include "game/BookWriter.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarn {

// Opening styles, the families of the styles book, told apart by the first
// two moves of a line or game.
enum OpeningStyle : int {
  STYLE_NONE = 0,      // no preference: only the general book
  STYLE_OPEN_GAME = 1, // 1.e4 e5: Ruy Lopez, Italian, Scotch, Petrov, King's Gambit, Vienna, ...
  STYLE_SEMI_OPEN = 2, // 1.e4 and another reply: Sicilian, French, Caro-Kann, Pirc, Alekhine, Scandinavian, ...
  STYLE_CLOSED = 3,    // 1.d4 and a reply of the d-pawn family: Queen's Gambit, Slav, Dutch, ...
  STYLE_INDIAN = 4,    // 1.d4 Nf6 (or g6, d6, c5, b6): King's Indian, Nimzo-Indian, Gruenfeld, Benoni, ...
  STYLE_FLANK = 5,     // any first move but 1.e4 and 1.d4: English, Reti, Bird, Larsen, ...
};
constexpr int BOOK_STYLE_FAMILIES = 5;

// The style family of a line from the start position; STYLE_NONE when its
// first two moves do not decide it (a line of one ply of 1.e4 or 1.d4).
int OpeningStyleOf(const std::vector<Move>& moves);

struct BookBuildOptions {
  int maxGamePlies = 24;    // plies of each game that enter the book
  int minGames = 3;         // games a move needs when no named line plays it
  int minSharePercent = 3;  // share of a position's popularity a move needs
  int unratedRating = 2300; // rating of a player without a rating tag
};

// What the builder took in and left out.
struct BookBuildReport {
  int linesRead = 0, linesUsed = 0, linesSkipped = 0;
  int gamesRead = 0, gamesUsed = 0, gamesSkipped = 0, gamesDuplicate = 0;
  std::vector<std::string> problems; // one line per skipped line or game, with the reason
};

// A game's result from White's side.
enum class GameOutcome { WHITE_WINS, DRAW, BLACK_WINS };

class BookBuilder {
public:
  explicit BookBuilder(BookBuildOptions options = {});
  const BookBuildOptions& options() const { return buildOptions; }

  // A named opening line: its moves from the start position. Lines named as
  // traps or mates show how not to play and are not taken; returns whether
  // the line was taken.
  bool AddOpeningLine(const std::string& name, const std::vector<Move>& moves);
  // A game from the start position; its first maxGamePlies plies count. A game
  // with the same moves and result as one taken before is not taken again.
  // Ratings of 0 are unknown. Returns whether the game was taken.
  bool AddGame(const std::vector<Move>& moves, GameOutcome outcome, int whiteRating, int blackRating);

  // The positions of the general book (style 0), or of the styles book (styles 1..5).
  std::vector<BookEntry> GeneralEntries() const { return entries(0); }
  std::vector<BookEntry> StyleEntries() const;

private:
  struct MoveStats {
    int lines = 0, games = 0, halfPoints = 0;
    long long ratingSum = 0;
  };
  using PositionStats = std::map<int, MoveStats>; // by move index

  std::vector<BookEntry> entries(int family) const;
  std::vector<BookRecord> records(const PositionStats& moves) const;

  BookBuildOptions buildOptions;
  std::map<Key, PositionStats> stats[BOOK_STYLE_FAMILIES + 1]; // [0] everything, [s] family s
  std::set<std::string> gamesSeen;
};

// Adds the lines of a tab-separated file whose header row names a "name"
// column and a "uci" column (moves as engine text) or a "pgn" column (SAN
// with move numbers). False, with `error`, when the file cannot be read.
bool AddOpeningLinesFile(BookBuilder& builder, const std::filesystem::path& path, BookBuildReport& report,
                         std::string& error);
// Adds the games of a PGN file that start from the standard position and
// end 1-0, 0-1 or 1/2-1/2. False, with `error`, when the file cannot be read.
bool AddGamesFile(BookBuilder& builder, const std::filesystem::path& path, BookBuildReport& report, std::string& error);

} // namespace tarn
