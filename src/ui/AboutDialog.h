#pragma once

// The About box: the program icon, its name and version, and OK.

#include <QDialog>

namespace tarn {

class QtTaskPoster;

class AboutDialog : public QDialog {
  Q_OBJECT

public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

// Runs the About box modally, holding `poster`'s tasks (may be null) while it is open.
void showAboutDialog(QWidget* parent, QtTaskPoster* poster = nullptr);

} // namespace tarn
