#include "ui/ShortcutsDialog.h"

#include "ui/MenuTable.h"
#include "ui/QtTaskPoster.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tarn {

namespace {

enum Column { WHERE_COLUMN, COMMAND_COLUMN, KEY_COLUMN, COLUMN_COUNT };

constexpr int ROW_PADDING = 6; // pixels above and below a row's text, together
// The most of the screen's height the dialog takes; beyond it the table scrolls.
constexpr int SCREEN_SHARE_PERCENT = 85;

// The keys outside the menus. Keys are in portable text; several keys for one
// command are separated by ", ".
struct FixedKey {
  const char* where;
  const char* command;
  const char* keys;
};

constexpr FixedKey FIXED_KEYS[] = {
    // The window steps through the game wherever the focus is (in the Move
    // box only while it is empty), as the buttons under the move list do.
    {"Move list", "To the start of the game", "Home"},
    {"Move list", "One move back", "Left"},
    {"Move list", "One move forward", "Right"},
    {"Move list", "To the end of the game", "End"},
    {"Board", "Let go of the piece picked up", "Esc"},
    {"Move box", "Put the cursor in the Move box", "Alt+M"},
    {"Move box", "Play the move typed", "Enter"},
    {"Promotion", "Promote to a queen, rook, bishop or knight", "Q, R, B, N"},
    {"Promotion", "Promote to a queen", "Esc"},
};

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// "Save game &As..." as it reads: the mnemonic mark goes, a doubled "&&" stays one "&".
QString withoutMnemonic(std::string_view text) {
  QString plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    plain += QChar::fromLatin1(text[i]);
  }
  return plain;
}

QString nativeKeys(const char* keys) {
  QStringList shown;
  for (const QString& key : QString::fromLatin1(keys).split(QStringLiteral(", ")))
    shown << QKeySequence(key).toString(QKeySequence::NativeText);
  return shown.join(QStringLiteral(", "));
}

} // namespace

QList<ShortcutRow> windowShortcuts() {
  QList<ShortcutRow> rows;
  for (const MenuItem& item : MENU_ITEMS) {
    if (item.shortcut.empty()) continue;
    QString where = withoutMnemonic(item.menu);
    if (!item.submenu.empty()) where += QStringLiteral(" > ") + withoutMnemonic(item.submenu);
    rows.append(
        {where, withoutMnemonic(item.text), QKeySequence(fromView(item.shortcut)).toString(QKeySequence::NativeText)});
  }
  for (const FixedKey& key : FIXED_KEYS)
    rows.append({QString::fromLatin1(key.where), QString::fromLatin1(key.command), nativeKeys(key.keys)});
  return rows;
}

ShortcutsDialog::ShortcutsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Keyboard Shortcuts"));
  const QList<ShortcutRow> rows = windowShortcuts();
  table_ = new QTableWidget(int(rows.size()), COLUMN_COUNT, this);
  table_->setAccessibleName(tr("Keyboard shortcuts"));
  table_->setHorizontalHeaderLabels({tr("Where"), tr("Command"), tr("Key")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setWordWrap(false);
  // Rows as tight as the move list's, so that the whole list fits on most screens.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + ROW_PADDING);
  for (int row = 0; row < int(rows.size()); ++row) {
    const ShortcutRow& shown = rows[row];
    table_->setItem(row, WHERE_COLUMN, new QTableWidgetItem(shown.where));
    table_->setItem(row, COMMAND_COLUMN, new QTableWidgetItem(shown.command));
    table_->setItem(row, KEY_COLUMN, new QTableWidgetItem(shown.key));
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setAccessibleName(tr("Close"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(buttons);

  // Wide enough for every column without scrolling sideways, and high enough for every row up to a limit.
  const QMargins margins = layout->contentsMargins();
  const int frame = table_->frameWidth() * 2;
  const int width = table_->horizontalHeader()->length() + frame +
                    table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() + margins.right();
  const int height = table_->horizontalHeader()->sizeHint().height() + table_->verticalHeader()->length() + frame +
                     layout->spacing() + buttons->sizeHint().height() + margins.top() + margins.bottom();
  const int available = screen()->availableGeometry().height() * SCREEN_SHARE_PERCENT / 100;
  resize(width, std::min(height, available));
  table_->setFocus();
}

void showShortcutsDialog(QWidget* parent, QtTaskPoster* poster) {
  ShortcutsDialog dialog(parent);
  std::optional<HeldTasks> held;
  if (poster) held.emplace(*poster);
  dialog.exec();
}

} // namespace tarn
