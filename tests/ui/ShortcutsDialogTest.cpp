// Help > Keyboard Shortcuts lists every shortcut of the menus, from the menu
// table itself, and the keys outside the menus.

#include "ui/ShortcutsDialog.h"

#include "ui/MainFrame.h"
#include "ui/MenuTable.h"
#include "ui/WindowTestFixture.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace tarn {
namespace {

using Row = std::tuple<QString, QString, QString>; // where, command, key

// Gives the table's rows from top to bottom, so that the tests can compare order as well as
// content. The text is read straight from item(), which is null for a cell never filled, so each
// of the three columns must hold an item in every row.
std::vector<Row> tableRows(const QTableWidget& table) {
  std::vector<Row> rows;
  for (int row = 0; row < table.rowCount(); ++row)
    rows.emplace_back(table.item(row, 0)->text(), table.item(row, 1)->text(), table.item(row, 2)->text());
  return rows;
}

// Drops the '&' that marks a menu mnemonic: "&Keyboard Shortcuts" becomes "Keyboard Shortcuts".
// The length is passed along because a string_view need not end in a zero byte.
QString plain(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())).remove('&'); }

TEST(ShortcutsDialog, ListsEveryShortcutOfTheMenuTableInItsOrder) {
  ShortcutsDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Keyboard Shortcuts");
  const std::vector<Row> rows = tableRows(dialog.table());
  std::vector<Row> menuRows;
  for (const MenuItem& item : MENU_ITEMS) {
    if (item.shortcut.empty()) continue;
    // A submenu is joined to its menu, as in "Play > Take back move"; without one the menu's name
    // stands alone, as in "File".
    const QString where = plain(item.menu) + (item.submenu.empty() ? QString() : " > " + plain(item.submenu));
    const QString key = QKeySequence(plain(item.shortcut)).toString(QKeySequence::NativeText);
    menuRows.emplace_back(where, plain(item.text), key);
  }
  // Guards against an empty or nearly empty expectation, with which the comparison below would
  // prove little.
  ASSERT_GE(menuRows.size(), 15u);
  // Must stop the test when it fails: the range below would otherwise run past the end of rows.
  ASSERT_GE(rows.size(), menuRows.size());
  EXPECT_EQ(std::vector<Row>(rows.begin(), rows.begin() + std::ptrdiff_t(menuRows.size())), menuRows);
  // These two rows are written out by hand, one with a submenu and one without, so they do not
  // depend on the conversion used for menuRows.
  EXPECT_TRUE(std::find(rows.begin(), rows.end(), Row{"Play > Take back move", "Last", "Ctrl+T"}) != rows.end());
  EXPECT_TRUE(std::find(rows.begin(), rows.end(), Row{"File", "Save game As...", "Ctrl+Shift+S"}) != rows.end());
  // The rows after the menus hold no menu command, and no command without a key is listed.
  for (const MenuItem& item : MENU_ITEMS)
    for (std::size_t row = menuRows.size(); row < rows.size(); ++row)
      EXPECT_NE(std::get<1>(rows[row]), plain(item.text)) << std::get<1>(rows[row]).toStdString();
}

TEST(ShortcutsDialog, ListsTheKeysOutsideTheMenus) {
  ShortcutsDialog dialog;
  const std::vector<Row> rows = tableRows(dialog.table());
  // The command's wording is left out of the pair, so it may change freely as long as it is not
  // empty. Order and further rows do not matter either.
  std::set<std::pair<QString, QString>> keys; // where, key
  for (const auto& [where, command, key] : rows) {
    EXPECT_FALSE(command.isEmpty());
    keys.emplace(where, key);
  }
  const std::pair<QString, QString> expected[] = {
      {"Move list", "Home"}, {"Move list", "Left"}, {"Move list", "Right"}, {"Move list", "End"},
      {"Board", "Esc"},      {"Move box", "Enter"}, {"Move box", "Alt+M"},
  };
  for (const auto& key : expected)
    EXPECT_TRUE(keys.count(key)) << key.first.toStdString() << ": " << key.second.toStdString();
}

TEST(ShortcutsDialog, IsReadOnlyNamedForScreenReadersAndClosesWithClose) {
  ShortcutsDialog dialog;
  const QTableWidget& table = dialog.table();
  EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(table.accessibleName().isEmpty());
  QStringList headers;
  for (int column = 0; column < table.columnCount(); ++column) headers << table.horizontalHeaderItem(column)->text();
  EXPECT_EQ(headers, QStringList({"Where", "Command", "Key"}));
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->accessibleName(), "Close");
  dialog.show();
  close->click();
  EXPECT_FALSE(dialog.isVisible());
}

class ShortcutsDialogWindowTest : public test::WindowTest {};

TEST_F(ShortcutsDialogWindowTest, TheHelpMenuOpensIt) {
  QAction* item = frame().action(Command::KeyboardShortcuts);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "&Keyboard Shortcuts");
  QString title;
  int rows = 0;
  // The handler is set before the command runs and copies what it reads into locals, so the checks
  // afterwards need no dialog.
  answers.then([&](QDialog& dialog) {
    title = dialog.windowTitle();
    // For a dialog of another class the cast gives null and rows stays 0, which the count below
    // then reports.
    if (auto* shown = qobject_cast<ShortcutsDialog*>(&dialog)) rows = shown->table().rowCount();
    dialog.reject();
  });
  frame().run(Command::KeyboardShortcuts);
  EXPECT_EQ(title, "Keyboard Shortcuts");
  EXPECT_EQ(rows, int(windowShortcuts().size()));
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
