#pragma once

// The row under the board where a person types a move: the label "Move:"
// (Alt+M puts the cursor in the box) and the box. Enter hands the text to the
// owner, which plays it or says why not; a move played empties the box, a
// refused text stays for correction. While the box is empty the window's
// keys (Left, Right, Home, End and those with Ctrl or Alt) keep their
// meaning; once something is typed they edit the text. GUI thread only.

#include <QWidget>

#include <functional>

class QLineEdit;

namespace tarn {

class MoveEntryBox final : public QWidget {
  Q_OBJECT
public:
  explicit MoveEntryBox(QWidget* parent = nullptr);

  // Called with the text at Enter (not for blank text); returns whether the
  // move was played, which clears the box.
  void setMoveEntered(std::function<bool(const QString& text)> entered);
  QLineEdit& edit() const { return *edit_; }

private:
  void enter();

  QLineEdit* edit_ = nullptr; // owned by the row
  std::function<bool(const QString&)> entered_;
};

} // namespace tarn
