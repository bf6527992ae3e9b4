#pragma once

// Messages as modal message boxes. Only the GUI thread can wait for an
// answer: a message from any other thread is shown later on the GUI thread
// and answered at once, so the GUI thread never waits on a worker that waits
// on the GUI.

#include "platform/MessageSink.h"
#include "ui/QtTaskPoster.h"

#include <QPointer>
#include <QWidget>

#include <string_view>

namespace tarn {

// On the GUI thread: shows a modal box over `parent` (may be null), holding
// `poster`'s tasks (may be null) while it is open, and returns the button
// pressed. On another thread: queues the box for the GUI thread and returns
// Ok, or No for a Yes/No question, without waiting.
MessageAnswer showMessageBox(QWidget* parent, QtTaskPoster* poster, std::string_view text, std::string_view caption,
                             MessageButtons buttons, MessageIcon icon);

class QtMessageSink final : public MessageSink {
public:
  // Neither pointer is owned; either may be null, and either may go away before the sink.
  QtMessageSink(QWidget* parent, QtTaskPoster* poster);

  MessageAnswer show(std::string_view text, std::string_view caption, MessageButtons buttons,
                     MessageIcon icon) override;

private:
  QPointer<QWidget> parent_;
  QPointer<QtTaskPoster> poster_;
};

} // namespace tarn
