#pragma once

// Reading games from PGN text: the games a file holds (each found by its tag
// section), a game's tags, the tokens of its movetext, and one game's moves
// into the game record.
//
// A game is read whole: every tag in its order, moves in SAN, comments in
// braces and after ";", annotation glyphs ("$n", and "!", "?", "!!", "??",
// "!?", "?!" after a move) and variations in parentheses, nested to any
// depth. Any other character is reported as unrecognized text and skipped.

#include "board/Position.h"
#include "game/GameRecord.h"
#include "game/PgnTag.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The tag section of one game.
struct GameTags {
  std::vector<PgnTag> tags;
  std::streamoff offset = -1; // of the "[" that opens the first tag; -1 when no tag was found
};

// Reads a game's tag section from the stream position: tag pairs as long as
// the next non-blank character is "[". The first tag must be Event (a name
// "vent" counts as Event); otherwise the reading stops after its name and
// the game has no tags. The stream is left before the first character that
// does not open a tag.
GameTags ReadTags(std::istream& in);

// The Select Game entry of a game: "White-Black, Site(Round) Year Result",
// names cut before their first ",".
std::string DescribeGame(const std::vector<PgnTag>& tags);

// The games of a PGN stream, in file order: one entry per game whose first
// tag is Event, its description, a tab and its offset in decimal. Reads the
// stream to its end. A UTF-8 byte order mark at the start is skipped.
std::vector<std::string> ScanGames(std::istream& in);
// The parts of a game list entry; the offset is -1 for an entry without one.
std::string GameEntryDescription(const std::string& entry);
std::streamoff GameEntryOffset(const std::string& entry);

// Token kinds of the movetext reader.
enum PgnTokenKind : int {
  TOKEN_MOVE_NUMBER = 0, // digits and dots: "12." or "12..."
  TOKEN_MOVE = 1,        // "Nf3", "exd8=Q+", "O-O", or castling with zeros "0-0-0"
  TOKEN_RESULT = 2,      // "*", or a digit then "-" or "/" and the rest up to white space
  TOKEN_COMMENT = 3,     // the text between "{" and "}"
  TOKEN_OTHER = 4,       // any other single character (a whole UTF-8 character)
  TOKEN_MATE = 5,        // "#"
  TOKEN_END = 6,         // the end of the stream
};

// Reads the next token after white space into text (cut to PGN_TEXT_LIMIT)
// and returns its kind. The character that ends a number or a move stays in
// the stream.
int NextToken(std::istream& in, std::string& text);

// What reading one game had to report: the unrecognized characters met (the
// first few texts and their count) and the error that ended the reading.
class PgnMessages {
public:
  // Up to this many unrecognized characters get a message box each; more are
  // gathered into one box that shows the first GATHERED_SHOWN texts and the count.
  static constexpr int SEPARATE_LIMIT = 3;
  static constexpr int GATHERED_SHOWN = 5;

  // Records "Unrecognized text %1 in PGN file" for the character.
  void unrecognized(std::string_view character);
  // Records the error that ended the reading ("Invalid FEN position specified in PGN file").
  void error(std::string text) { error_ = std::move(text); }
  // Records the move that ended the reading: not legal, or not a move at all.
  void badMove(int moveNumber, int side, std::string text) {
    badMove_ =
        "move " + std::to_string(moveNumber) + (side == WHITE ? " (White): " : " (Black): ") + text + " is not legal";
  }
  // "move 4 (White): Bxe8 is not legal", or empty.
  const std::string& badMoveText() const { return badMove_; }

  int unrecognizedCount() const { return unrecognizedCount_; }
  const std::vector<std::string>& firstUnrecognized() const { return first_; }
  const std::string& errorText() const { return error_; }
  bool empty() const { return unrecognizedCount_ == 0 && error_.empty(); }
  // The texts of the message boxes to show, in order (the bad move's apart).
  std::vector<std::string> boxes() const;

private:
  std::vector<std::string> first_; // at most GATHERED_SHOWN
  int unrecognizedCount_ = 0;
  std::string error_;
  std::string badMove_;
};

// Reads the game whose tag section starts at offset into the game record
// (which should be empty): its tags, and its moves, comments, glyphs and
// variations as a tree from the position the game starts from. position
// becomes that start position: the standard one, or the FEN tag's. Moves are
// recorded with their SAN, without search figures and without writing the log
// line; the record's line is then the game's own, every move of it on the
// board. Reading stops at a result token outside the variations (recorded
// unless it is "*"), at a "[" that starts the next game, at the end of the
// stream, or at a move that is not legal: the moves before it stay recorded
// and the move is reported (PgnMessages::badMoveText). Returns false only when
// the FEN tag holds no valid position (position is then the standard start
// position and nothing is recorded). gameEnd, when given, receives the offset
// just after the game's last token.
bool LoadPgnGame(Position& position, std::istream& in, GameLog& log, std::streamoff offset, PgnMessages& messages,
                 std::streamoff* gameEnd = nullptr);

} // namespace tarn
