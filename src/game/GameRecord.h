#pragma once

// The moves of the game in the order played. An index separates the moves on
// the board (records 0 .. index-1) from moves taken back that can still be
// replayed (index .. count-1). Each appended move also gets its line in the
// game log file.

#include "board/Move.h"
#include "board/Position.h"
#include "game/GameLogFile.h"

#include <string>
#include <vector>

namespace tarn {

struct MoveRecord {
  Move move;
  std::string text;   // notation, written before the move was made
  std::string result; // "1-0", "0-1", "1/2-1/2" or empty; only the last record carries one
  UndoInfo undo;      // state before the move, its check state known
  int score = 0;      // the search's displayed score, 0 without a search
  int plyNumber = 0;  // 1-based ply of the game
  int depth = 0;      // the search's depth, 0 without a search
};

class GameLog {
public:
  // `file` may be null (no log file); it must outlive the record.
  explicit GameLog(GameLogFile* file = nullptr) : file_(file) {}

  // Appends the move made from `before` (not yet made) and drops any
  // taken-back records; builds its log line and writes it when `write` is set.
  void AppendMove(Position& before, const Move& move, const std::string& text, const SearchFigures* figures,
                  bool write);
  bool StepBack();
  bool StepForward();
  // The last move on the board; index() must be above 0.
  const MoveRecord& CurrentRecord() const { return records_[std::size_t(index_ - 1)]; }
  void SetLastResult(const std::string& result);
  std::string LastResult() const { return records_.empty() ? std::string() : records_.back().result; }
  void Rewind() { index_ = 0; }
  // Writes a line end to the log file and deletes every record.
  void Clear();

  int count() const { return int(records_.size()); }
  int index() const { return index_; }
  const MoveRecord& record(int i) const { return records_[std::size_t(i)]; }
  GameLogFile* file() const { return file_; }

private:
  std::vector<MoveRecord> records_;
  int index_ = 0;
  GameLogFile* file_;
};

} // namespace tarn
