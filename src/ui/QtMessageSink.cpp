/*
 * Shows a message as a modal QMessageBox, or arranges for it to be shown, depending on the calling
 * thread. On the GUI thread showMessageBox goes straight to runBox and returns the button pressed.
 * From another thread it packs its own copies of the texts and guarded pointers into a task for
 * the GUI thread and returns a fixed answer, so the button pressed later reaches nobody.
 * QtMessageSink only adds its stored parent and poster to the call.
 */
#include "ui/QtMessageSink.h"

#include "ui/QtTaskPoster.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QThread>

#include <string>

namespace tarn {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
  case MessageIcon::None: return QMessageBox::NoIcon;
  case MessageIcon::Information: return QMessageBox::Information;
  case MessageIcon::Warning: return QMessageBox::Warning;
  case MessageIcon::Error: return QMessageBox::Critical;
  case MessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Without an application object there is no GUI thread to compare with, so this is false and
// showMessageBox falls through to its fixed answer.
bool onGuiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

MessageAnswer runBox(QWidget* parent, QtTaskPoster* poster, const QString& text, const QString& caption,
                     MessageButtons buttons, MessageIcon icon) {
  QMessageBox box(parent);
  box.setWindowTitle(caption);
  // Messages quote moves and file contents; nothing in them is markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setIcon(boxIcon(icon));
  if (buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Enter gives Yes at first, while Escape or closing the window gives No.
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }

  // A posted task must not run in the middle of the command that asked.
  if (poster) {
    // The hold ends with this block, once the box has closed. Holds are counted, so a caller that
    // already holds the poster still holds it afterwards.
    HeldTasks held(*poster);
    box.exec();
  } else {
    box.exec();
  }

  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  // Comparing with the box's own Yes button makes every other way out a No.
  return box.clickedButton() == box.button(QMessageBox::Yes) ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace

MessageAnswer showMessageBox(QWidget* parent, QtTaskPoster* poster, std::string_view text, std::string_view caption,
                             MessageButtons buttons, MessageIcon icon) {
  if (onGuiThread()) return runBox(parent, poster, fromUtf8(text), fromUtf8(caption), buttons, icon);

  const MessageAnswer unasked = buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  QCoreApplication* application = QCoreApplication::instance();
  // With no application there is no event loop to show the box from, so the message is dropped.
  if (!application) return unasked;

  // The widgets may be gone by the time the GUI thread gets to the box.
  auto show = [parentWidget = QPointer<QWidget>(parent), heldPoster = QPointer<QtTaskPoster>(poster),
               boxText = fromUtf8(text), boxCaption = fromUtf8(caption), buttons,
               icon] { runBox(parentWidget.data(), heldPoster.data(), boxText, boxCaption, buttons, icon); };
  // Through the poster the box keeps its place among the posted tasks.
  if (poster)
    poster->post(std::move(show));
  else
    QMetaObject::invokeMethod(application, std::move(show), Qt::QueuedConnection);
  return unasked;
}

QtMessageSink::QtMessageSink(QWidget* parent, QtTaskPoster* poster) : parent_(parent), poster_(poster) {}

MessageAnswer QtMessageSink::show(std::string_view text, std::string_view caption, MessageButtons buttons,
                                  MessageIcon icon) {
  // A QPointer gives null once its object is destroyed; the box then opens without a parent, or
  // without holding tasks.
  return showMessageBox(parent_.data(), poster_.data(), text, caption, buttons, icon);
}

} // namespace tarn
