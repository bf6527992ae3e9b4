/*
 * Delivers messages to standard error or into a list, and keeps the sink that the whole process
 * shares. Neither sink waits for a person: a Yes/No question gets the answer preset at
 * construction.
 */
#include "platform/MessageSink.h"

#include <atomic>
#include <iostream>

namespace tarn {

MessageAnswer ConsoleMessageSink::show(std::string_view text, std::string_view caption, MessageButtons buttons,
                                       MessageIcon) {
  if (caption.empty())
    std::cerr << text << '\n';
  else
    std::cerr << caption << ": " << text << '\n';
  std::cerr.flush();
  return buttons == MessageButtons::YesNo ? yesNoAnswer_ : MessageAnswer::Ok;
}

MessageAnswer RecordingMessageSink::show(std::string_view text, std::string_view caption, MessageButtons buttons,
                                         MessageIcon icon) {
  messages.push_back({std::string(text), std::string(caption), buttons, icon});
  return buttons == MessageButtons::YesNo ? yesNoAnswer_ : MessageAnswer::Ok;
}

namespace {
ConsoleMessageSink consoleSink;
std::atomic<MessageSink*> currentSink{nullptr};
} // namespace

MessageSink& CurrentMessageSink() {
  // One load serves both the test and the use, so a replacement made in between by another thread
  // cannot turn the pointer null.
  MessageSink* sink = currentSink.load();
  return sink ? *sink : consoleSink;
}

void SetMessageSink(MessageSink* sink) { currentSink.store(sink); }

} // namespace tarn
