#pragma once

// The Select Game browser's table: the games of a GameIndex that pass the
// filter, in the chosen order, one row each and a column per GameColumn.
// The index may still be growing: appended games show at once when the
// list is in file order, and with the next relist() otherwise. A damaged
// game carries a warning mark and the reader's message as its tip.

#include "game/GameListQuery.h"

#include <QAbstractTableModel>

#include <memory>
#include <optional>
#include <vector>

namespace tarn {

class GameListModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit GameListModel(std::shared_ptr<GameIndex> index, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Adds a batch of the file's games to the index and shows those that pass.
  void append(GameIndexBatch&& batch);
  // Lists the games again with the filter and order: after appends to a
  // sorted list, and whenever either changes.
  void setFilter(const GameFilter& filter);
  void setOrder(const GameOrder& order);
  void relist();
  // Whether appended games wait for relist() (the list is not in file order).
  bool needsRelist() const { return stale_; }

  const GameIndex& gameIndex() const { return *index_; }
  std::shared_ptr<GameIndex> sharedIndex() const { return index_; }
  const GameFilter& filter() const { return filter_; }
  const GameOrder& order() const { return order_; }
  // The game (place in the file, from 0) on a row, and the row of a game (-1 when not listed).
  std::uint32_t gameAt(int row) const { return rows_[std::size_t(row)]; }
  int rowOf(std::uint32_t game) const;
  const std::vector<std::uint32_t>& rows() const { return rows_; }
  // "1,234 of 28,221 games".
  QString countText() const;

private:
  std::shared_ptr<GameIndex> index_;
  GameFilter filter_;
  GameOrder order_;
  std::optional<PreparedFilter> prepared_; // for the games appended while listed in file order
  std::vector<std::uint32_t> rows_;
  bool stale_ = false;
};

} // namespace tarn
