#pragma once

// The game log "TARN.LOG": every game played, written move by move. Each game
// starts with a two-line header; each logged move gets one line with its
// number, its notation and, for an engine move, the search's time, depth,
// nodes, score and the line the engine expected:
//
//   Tarn version 3.0 game log
//      move          time     depth<TAB>nodes<TAB>value<TAB>predicted
//   1. e4           (book)
//   1. e5          <TAB>00:00:05    7<TAB>123456<TAB>   12<TAB>Nf3 Nc6 Bb5
//
// The line of the last move stays pending until the next write, so that a
// move read from a game file without writing can still be written later.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tarn {

// The search figures logged with a move, copied from the search's statistics
// (fields named as there). A book move and a person's move carry a record
// with moves_generated 0.
struct SearchFigures {
  // result
  static constexpr int NORMAL = 0;
  static constexpr int MATED = 3;
  static constexpr int STALEMATE = 4;
  static constexpr int DRAW = 5;
  static constexpr int RESIGNS = 6;
  // value of a move that mates
  static constexpr int MATING_VALUE = 9999;

  int result = NORMAL;
  int value = 0;                   // root score, 1/64 pawn
  int score = 0;                   // displayed score
  std::string_view best_line_text; // moves in notation, each followed by a blank; borrowed for the call
  std::uint32_t elapsed = 0;       // hundredths of a second
  int depth = 0;
  std::uint32_t moves_generated = 0; // 0: no search was made
  std::uint32_t num_nodes = 0;
};

// The log line of a move, without its line end. count is the number of moves
// in the game record including this one; figures may be null (a move read
// from a game file), and the line then ends after the padded notation.
std::string formatMoveLine(int count, std::string_view moveText, const SearchFigures* figures);

class GameLogFile {
public:
  static constexpr const char* FILE_NAME = "TARN.LOG";
  // Shown to the person when the log cannot be created.
  static constexpr const char* OPEN_FAILED_TEXT = "Can't open log file.  Game moves will not be saved.";

  GameLogFile() = default;
  GameLogFile(const GameLogFile&) = delete;
  GameLogFile& operator=(const GameLogFile&) = delete;
  // Closes the log as close() does.
  ~GameLogFile();

  // Creates the log file, or empties an existing one. Returns false when it
  // cannot; the log then writes nothing. An empty path gives no log.
  bool open(const std::filesystem::path& path);
  bool isOpen() const { return file_.is_open(); }

  // The pending line is written as a line of its own, before what each of these writes.
  // Writes the pending line, then the two header lines.
  void writeHeader();
  // Writes the pending line, then text without a line end.
  void writeText(std::string_view text);
  // Writes a line end.
  void endLine();
  // Writes the line "=== path loaded from disk ===".
  void writeLoadedFromDisk(std::string_view path);
  // Builds the move's line as the pending line and, when write is set, writes it
  // with its line end. Arguments as for formatMoveLine.
  void logMove(int count, std::string_view moveText, const SearchFigures* figures, bool write);
  // Writes the pending line, or an empty line when nothing is pending, then
  // closes the file. Nothing happens when it is not open.
  void close();

  const std::string& pendingLine() const { return pending_; }

private:
  bool good() const { return file_.is_open() && file_.good(); }
  void writePending();

  std::ofstream file_;
  std::string pending_;
};

} // namespace tarn
