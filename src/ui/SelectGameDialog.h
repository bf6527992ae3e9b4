#pragma once

// The "Select Game" dialog: picks one game of a file holding several, by the
// description of each in file order.

#include <QDialog>

#include <string>
#include <vector>

class QDialogButtonBox;
class QListWidget;

namespace tarn {

class SelectGameDialog : public QDialog {
  Q_OBJECT

public:
  // The descriptions come from the file: UTF-8, shown as plain text. The first is selected.
  explicit SelectGameDialog(const std::vector<std::string>& descriptions, QWidget* parent = nullptr);

  // The index of the selected description, or -1 when none is.
  int selectedIndex() const;

  QListWidget* list() const { return list_; }
  QDialogButtonBox* buttons() const { return buttons_; }

private:
  QListWidget* list_;
  QDialogButtonBox* buttons_;
};

class QtTaskPoster;

// Runs the dialog modally, holding `poster`'s tasks (may be null) while it is
// open; returns the chosen index, or -1 when cancelled.
int chooseGame(QWidget* parent, const std::vector<std::string>& descriptions, QtTaskPoster* poster = nullptr);

} // namespace tarn
