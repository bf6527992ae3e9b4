#include "ui/MoveListRows.h"

#include "board/Types.h"

namespace tarn {

namespace {

MoveListCell::State stateOf(int recordIndex, int movesOnBoard) {
  if (recordIndex + 1 == movesOnBoard) return MoveListCell::CURRENT;
  return recordIndex < movesOnBoard ? MoveListCell::PLAYED : MoveListCell::TAKEN_BACK;
}

} // namespace

std::vector<MoveListRow> moveListRows(const GameLog& log, int firstMover) {
  std::vector<MoveListRow> rows;
  // A record that starts with Black's move is shifted by one: its first White cell stays empty.
  const int shift = firstMover == BLACK ? 1 : 0;
  for (int i = 0; i < log.count(); ++i) {
    const int slot = i + shift;
    if (slot % 2 == 0 || rows.empty()) {
      MoveListRow row;
      row.number = slot / 2 + 1;
      rows.push_back(row);
    }
    MoveListCell& cell = slot % 2 == 0 ? rows.back().white : rows.back().black;
    cell.text = log.record(i).text;
    cell.movesAfter = i + 1;
    cell.state = stateOf(i, log.index());
  }
  return rows;
}

int firstMoverOf(int sideToMove, int movesOnBoard) { return movesOnBoard % 2 == 0 ? sideToMove : opponent(sideToMove); }

} // namespace tarn
