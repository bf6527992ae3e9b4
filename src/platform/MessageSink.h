#pragma once

// Modal messages the user must see (a text, a caption, a button set, an
// icon) and the button that answered. The window shows message boxes; the
// command-line tool prints them; tests record them.

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Yes, No };

class MessageSink {
public:
  virtual ~MessageSink() = default;
  // Shows the message and blocks until it is answered.
  virtual MessageAnswer show(std::string_view text, std::string_view caption, MessageButtons buttons,
                             MessageIcon icon) = 0;
};

// Writes "caption: text" to standard error and answers OK (Yes/No questions
// get `yesNoAnswer`, since nobody can be asked).
class ConsoleMessageSink final : public MessageSink {
public:
  explicit ConsoleMessageSink(MessageAnswer yesNoAnswer = MessageAnswer::No) : yesNoAnswer_(yesNoAnswer) {}
  MessageAnswer show(std::string_view text, std::string_view caption, MessageButtons buttons,
                     MessageIcon icon) override;

private:
  MessageAnswer yesNoAnswer_;
};

// Keeps every message and answers with a preset answer (for tests).
class RecordingMessageSink final : public MessageSink {
public:
  struct Message {
    std::string text, caption;
    MessageButtons buttons;
    MessageIcon icon;
  };
  explicit RecordingMessageSink(MessageAnswer yesNoAnswer = MessageAnswer::Yes) : yesNoAnswer_(yesNoAnswer) {}
  MessageAnswer show(std::string_view text, std::string_view caption, MessageButtons buttons,
                     MessageIcon icon) override;
  std::vector<Message> messages;

private:
  MessageAnswer yesNoAnswer_;
};

// The process-wide sink used by code without a window of its own (the hash
// table's assertion report, the search's timer warning). A ConsoleMessageSink
// until replaced. The sink must outlive its use; SetMessageSink(nullptr)
// restores the console sink.
MessageSink& CurrentMessageSink();
void SetMessageSink(MessageSink* sink);

} // namespace tarn
