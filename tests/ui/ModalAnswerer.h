#pragma once

// Answers the modal dialogs a test opens, the way a person would, from inside
// their event loops: each dialog that comes up is given to the next handler
// in line. A dialog nobody expected, or one still open after the watchdog's
// time, is closed and recorded, so a broken test fails instead of hanging.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tarn::test {

class ModalAnswerer {
public:
  using Handler = std::function<void(QDialog&)>;

  ModalAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start(POLL_MILLISECONDS);
  }

  // The next dialog goes to this handler, which must close it. A handler
  // whose work opens another modal dialog must do that work from the
  // dialog's own loop (QTimer::singleShot), so that the answerer can answer it.
  void then(Handler handler) { handlers_.push_back(std::move(handler)); }
  // The next dialog is a message box: its text is kept and the button pressed.
  void thenPress(QMessageBox::StandardButton button) {
    then([this, button](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      if (!box) {
        unexpected.push_back("not a message box: " + dialog.windowTitle().toStdString());
        dialog.reject();
        return;
      }
      texts.push_back(box->text().toStdString());
      if (QAbstractButton* pressed = box->button(button))
        pressed->click();
      else
        box->reject();
    });
  }

  std::vector<std::string> texts;      // message box texts, in order
  std::vector<std::string> unexpected; // dialogs no handler was waiting for
  bool pending() const { return !handlers_.empty(); }
  // Forgets the handlers no dialog came for.
  void clear() { handlers_.clear(); }

private:
  static constexpr int POLL_MILLISECONDS = 20;
  static constexpr int WATCHDOG_POLLS = 500; // ten seconds

  void answer() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
      waited_ = 0;
      return;
    }
    if (handlers_.empty()) {
      if (++waited_ < WATCHDOG_POLLS) return;
      unexpected.push_back(dialog->windowTitle().toStdString());
      dialog->reject();
      return;
    }
    Handler handler = std::move(handlers_.front());
    handlers_.pop_front();
    handler(*dialog);
  }

  QTimer poll_;
  std::deque<Handler> handlers_;
  int waited_ = 0;
};

} // namespace tarn::test
