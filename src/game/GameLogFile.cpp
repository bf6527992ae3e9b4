/*
 * Writes a game log as text, one line for each move, holding the newest move line in memory until
 * it is asked for or other text follows. A later logMove replaces a line still held, so only the
 * last form of it reaches the file. The header, free text and closing write the held line first,
 * which keeps the log in order. Each write is flushed at once and is skipped unless good() holds.
 */
#include "game/GameLogFile.h"

#include <cstdio>

namespace tarn {

namespace {

constexpr const char* HEADER_TITLE = "Tarn version 3.0 game log";
constexpr const char* HEADER_COLUMNS = "   move          time     depth\tnodes\tvalue\tpredicted";
// Width of the move number and notation column.
constexpr std::size_t MOVE_COLUMN = 15;
// Longest predicted line.
constexpr std::size_t PREDICTED_LENGTH = 40;

constexpr bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The moves after the first of a best line: its first PREDICTED_LENGTH characters,
// ended before the last white space among them, so that no move is shown cut in
// two. Empty for a line of one move.
std::string_view predictedLine(std::string_view bestLine) {
  const std::size_t firstBlank = bestLine.find(' ');
  if (firstBlank == std::string_view::npos) return {};
  std::size_t start = firstBlank;
  while (start < bestLine.size() && bestLine[start] == ' ') ++start;
  // A line that ends in blanks puts start at its size, which substr allows, and the result is
  // empty.
  std::string_view rest = bestLine.substr(start, PREDICTED_LENGTH);
  // Short lines are cut as well: "e4 e5 Nf3" gives "e5", while "e4 e5" has no white space left
  // after the first move and gives "e5" whole.
  for (std::size_t at = rest.size(); at-- > 0;)
    if (isWhiteSpace(rest[at])) return rest.substr(0, at);
  return rest;
}

std::string searchColumns(const SearchFigures& figures) {
  // Elapsed time counts hundredths of a second: 366100 gives 3661 seconds, shown as 01:01:01.
  const std::uint32_t seconds = figures.elapsed / 100;
  char text[96];
  std::snprintf(text, sizeof text, "\t%02u:%02u:%02u    %d\t%lu\t%5d", seconds / 3600, seconds / 60 % 60, seconds % 60,
                figures.depth, static_cast<unsigned long>(figures.num_nodes), figures.score);
  std::string columns = text;
  const std::string_view predicted = predictedLine(figures.best_line_text);
  if (!predicted.empty()) {
    columns += '\t';
    columns += predicted;
  }
  return columns;
}

const char* resultWord(const SearchFigures& figures) {
  // Tested before the result, so a mating value wins over whatever result is set. The words begin
  // with a space because they are appended directly to the line.
  if (figures.value == SearchFigures::MATING_VALUE) return " mate";
  switch (figures.result) {
  case SearchFigures::STALEMATE: return " stalemate";
  case SearchFigures::RESIGNS: return " resigns";
  case SearchFigures::DRAW: return " draw";
  default: return "";
  }
}

} // namespace

std::string formatMoveLine(int count, std::string_view moveText, const SearchFigures* figures) {
  // The count runs over single moves from 1: counts 1 and 2 both give "1. ", count 3 gives "2. ".
  std::string line = std::to_string((count - 1) / 2 + 1) + ". ";
  line += moveText;
  // Longer notation is not cut; it pushes the columns after it to the right.
  if (line.size() < MOVE_COLUMN) line.append(MOVE_COLUMN - line.size(), ' ');
  if (figures) {
    line += figures->moves_generated == 0 ? std::string(" (book)") : searchColumns(*figures);
    line += resultWord(*figures);
  }
  return line;
}

GameLogFile::~GameLogFile() { close(); }

bool GameLogFile::open(const std::filesystem::path& path) {
  // Closing first sends a held line to the old file. The clear then drops one that could not be
  // written, so it cannot turn up in the new log.
  close();
  pending_.clear();
  if (path.empty()) return false;
  file_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  return file_.is_open();
}

void GameLogFile::writePending() {
  // While the file cannot be written the line stays held.
  if (pending_.empty() || !good()) return;
  file_ << pending_ << '\n' << std::flush;
  pending_.clear();
}

void GameLogFile::writeHeader() {
  writePending();
  if (good()) file_ << HEADER_TITLE << '\n' << HEADER_COLUMNS << '\n' << std::flush;
}

void GameLogFile::writeText(std::string_view text) {
  writePending();
  if (good()) file_ << text << std::flush;
}

void GameLogFile::endLine() {
  // Ends text begun by writeText, and leaves a held move line alone.
  if (good()) file_ << '\n' << std::flush;
}

void GameLogFile::writeLoadedFromDisk(std::string_view path) {
  writeText("=== " + std::string(path) + " loaded from disk ===");
  endLine();
}

void GameLogFile::logMove(int count, std::string_view moveText, const SearchFigures* figures, bool write) {
  // A line still held here is discarded, not written.
  pending_ = formatMoveLine(count, moveText, figures);
  if (write) writePending();
}

void GameLogFile::close() {
  if (!file_.is_open()) return;
  // The file ends with either the held line or a bare line break. A second close does nothing, so
  // the destructor may follow an explicit one.
  if (pending_.empty())
    endLine();
  else
    writePending();
  file_.close();
}

} // namespace tarn
