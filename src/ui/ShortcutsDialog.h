#pragma once

// Help > Keyboard Shortcuts: a read-only table of every key the window
// answers to. The menu commands come from the menu table, so the list
// follows the menus; the keys outside the menus (the move list's, the
// board's, the Move box's, the promotion question's) come from a small
// table of their own.

#include <QDialog>
#include <QList>
#include <QString>

class QTableWidget;

namespace tarn {

class QtTaskPoster;

// One key of the window and what it does.
struct ShortcutRow {
  QString where;   // the menu ("Play > Take back move") or the part of the window
  QString command; // the command's text without its mnemonic mark
  QString key;     // as the platform writes it ("Ctrl+N")
};

// The menu commands that have a shortcut, in the order of the menus, then the keys outside the menus.
QList<ShortcutRow> windowShortcuts();

class ShortcutsDialog final : public QDialog {
  Q_OBJECT
public:
  explicit ShortcutsDialog(QWidget* parent = nullptr);

  // Columns: where, command, key; a row per entry of windowShortcuts.
  QTableWidget& table() const { return *table_; }

private:
  QTableWidget* table_ = nullptr; // owned by the dialog
};

// Runs the dialog modally, holding `poster`'s tasks (may be null) while it is open.
void showShortcutsDialog(QWidget* parent, QtTaskPoster* poster = nullptr);

} // namespace tarn
