/*
 * Presents a shared game index, which may still be growing, as a flat table. The row list holds
 * each shown game's place in the file, and every cell is looked up in the index through it. A
 * change of filter or order rebuilds that list inside a model reset, while a batch arriving in
 * file order is only added at its end, which leaves the existing rows alone. With another order
 * the batch goes into the index but its games wait, marked stale, for the next rebuild.
 */
#include "ui/GameListModel.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace tarn {

namespace {

bool isNumberColumn(GameColumn column) {
  return column == GameColumn::NUMBER || column == GameColumn::WHITE_ELO || column == GameColumn::BLACK_ELO ||
         column == GameColumn::MOVES;
}

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

GameListModel::GameListModel(std::shared_ptr<GameIndex> index, QObject* parent)
    : QAbstractTableModel(parent), index_(std::move(index)) {
  relist();
}

// A valid parent is a cell, and cells have no children in a table, so only the invisible root
// reports rows.
int GameListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int GameListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : GAME_COLUMN_COUNT; }

QVariant GameListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const std::uint32_t game = rows_[std::size_t(index.row())];
  const auto column = GameColumn(index.column());
  const bool damaged = (*index_)[game].damaged != 0;
  switch (role) {
  case Qt::DisplayRole: return fromUtf8(index_->cell(game, column));
  case Qt::TextAlignmentRole:
    return isNumberColumn(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                  : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  case Qt::DecorationRole:
    if (damaged && column == GameColumn::NUMBER)
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    return {};
  case Qt::ToolTipRole:
  case Qt::AccessibleDescriptionRole:
    if (damaged) {
      const std::string_view message = index_->damage(game);
      return tr("Damaged: %1").arg(QString::fromUtf8(message.data(), qsizetype(message.size())));
    }
    return {};
  default: return {};
  }
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= GAME_COLUMN_COUNT) return {};
  if (role == Qt::DisplayRole) {
    const std::string_view name = GameColumnName(GameColumn(section));
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
  }
  if (role == Qt::TextAlignmentRole)
    return isNumberColumn(GameColumn(section)) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void GameListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= GAME_COLUMN_COUNT) return;
  setOrder({GameColumn(column), order == Qt::DescendingOrder});
}

// The index takes the whole batch whatever the filter says; only the rows are filtered. With 500
// games in the index and a batch of 200, games 500 to 699 are tried.
void GameListModel::append(GameIndexBatch&& batch) {
  const std::size_t first = index_->size();
  index_->append(std::move(batch));
  const std::size_t last = index_->size();
  if (last == first) return;
  // In a sorted list the new games could belong anywhere, so the end of the rows would be the
  // wrong place for them.
  if (order_ != GameOrder{}) {
    stale_ = true;
    return;
  }
  std::vector<std::uint32_t> added;
  if (prepared_) {
    // The filter was prepared before the index grew, so it is brought up to date before it judges
    // the new games.
    prepared_->update();
    for (std::size_t game = first; game < last; ++game)
      if (prepared_->passes(game)) added.push_back(std::uint32_t(game));
  } else {
    added.resize(last - first);
    for (std::size_t i = 0; i < added.size(); ++i) added[i] = std::uint32_t(first + i);
  }
  if (added.empty()) return;
  // Qt wants this call before the rows change, with the last row included: 40 rows and 3 added
  // games give 40 to 42.
  beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + added.size()) - 1);
  rows_.insert(rows_.end(), added.begin(), added.end());
  endInsertRows();
}

void GameListModel::setFilter(const GameFilter& filter) {
  if (filter == filter_) return;
  filter_ = filter;
  relist();
}

void GameListModel::setOrder(const GameOrder& order) {
  // The same order still relists when appended games are waiting.
  if (order == order_ && !stale_) return;
  order_ = order;
  relist();
}

void GameListModel::relist() {
  beginResetModel();
  if (filter_.active())
    prepared_.emplace(*index_, filter_);
  else
    prepared_.reset();
  rows_ = GamesPassing(*index_, prepared_ ? &*prepared_ : nullptr);
  SortGames(*index_, rows_, order_);
  stale_ = false;
  endResetModel();
}

// In file order the rows ascend, so a binary search finds the game; any other order needs a scan
// from the top.
int GameListModel::rowOf(std::uint32_t game) const {
  if (order_ == GameOrder{}) {
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), game);
    return found != rows_.end() && *found == game ? int(found - rows_.begin()) : -1;
  }
  const auto found = std::find(rows_.begin(), rows_.end(), game);
  return found != rows_.end() ? int(found - rows_.begin()) : -1;
}

QString GameListModel::countText() const {
  return fromUtf8(GameCountText(rows_.size(), index_->size(), filter_.active()));
}

} // namespace tarn
