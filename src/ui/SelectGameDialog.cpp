#include "ui/SelectGameDialog.h"

#include "ui/QtTaskPoster.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tarn {

namespace {

// Long descriptions scroll sideways at least this far, however narrow the list.
constexpr int MIN_SCROLL_EXTENT = 400;
// Room beside the text inside an item.
constexpr int ITEM_TEXT_MARGIN = 8;

} // namespace

SelectGameDialog::SelectGameDialog(const std::vector<std::string>& descriptions, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(tr("Select Game"));

  list_->setAccessibleName(tr("Games in the file"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Items hold text, never markup; invalid UTF-8 becomes replacement characters.
  for (const std::string& description : descriptions)
    list_->addItem(QString::fromUtf8(description.data(), qsizetype(description.size())));

  // Every item is as wide as the widest text or the minimum extent, which
  // sets how far the list scrolls sideways.
  if (list_->count() > 0) {
    const QFontMetrics metrics(list_->font());
    int width = MIN_SCROLL_EXTENT;
    for (int row = 0; row < list_->count(); ++row)
      width = std::max(width, metrics.horizontalAdvance(list_->item(row)->text()) + ITEM_TEXT_MARGIN);
    const int height = list_->sizeHintForRow(0);
    for (int row = 0; row < list_->count(); ++row) list_->item(row)->setSizeHint(QSize(width, height));
    list_->setCurrentRow(0);
  }

  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    list_->setCurrentItem(item);
    accept();
  });
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons_);
}

int SelectGameDialog::selectedIndex() const {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->row(selected.front());
}

int chooseGame(QWidget* parent, const std::vector<std::string>& descriptions, QtTaskPoster* poster) {
  SelectGameDialog dialog(descriptions, parent);
  std::optional<HeldTasks> held;
  if (poster) held.emplace(*poster);
  if (dialog.exec() != QDialog::Accepted) return -1;
  return dialog.selectedIndex();
}

} // namespace tarn
