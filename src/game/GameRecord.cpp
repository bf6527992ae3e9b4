#include "game/GameRecord.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"

namespace tarn {

void GameLog::AppendMove(Position& before, const Move& move, const std::string& text, const SearchFigures* figures,
                         bool write) {
  if (!records_.empty()) records_.back().result.clear();
  NotInCheck(before); // the saved check state is then 0 or 1
  MoveRecord record;
  record.move = move;
  record.text = text;
  record.undo = SaveUndo(before);
  record.score = figures ? figures->score : 0;
  record.depth = figures ? figures->depth : 0;
  record.plyNumber = index_ + 1;
  // Taken-back records are dropped: the new move starts a new tail.
  records_.resize(std::size_t(index_));
  records_.push_back(std::move(record));
  index_ = count();
  if (file_) file_->logMove(count(), text, figures, write);
}

bool GameLog::StepBack() {
  if (index_ <= 0) return false;
  --index_;
  return true;
}

bool GameLog::StepForward() {
  if (index_ >= count()) return false;
  ++index_;
  return true;
}

void GameLog::SetLastResult(const std::string& result) {
  if (!records_.empty()) records_.back().result = result;
}

void GameLog::Clear() {
  if (file_) file_->endLine();
  records_.clear();
  index_ = 0;
}

} // namespace tarn
