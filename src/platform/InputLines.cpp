/*
 * Reads standard input on its own thread, cuts it into lines and hands them to the callbacks until
 * the input ends or the destructor sets the stop flag.
 */
#include "platform/InputLines.h"

#include <poll.h>
#include <unistd.h>

namespace tarn {

InputLines::InputLines(std::function<void(std::string)> onLine, std::function<void()> onEnd)
    : onLine_(std::move(onLine)), onEnd_(std::move(onEnd)), thread_([this] { run(); }) {}

InputLines::~InputLines() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void InputLines::run() {
  std::string pending;
  char buffer[4096];
  while (!stop_) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // The timeout of 100 ms lets the loop see the stop flag while no input comes.
    const int ready = ::poll(&input, 1, 100);
    if (ready == 0) continue;
    if (ready < 0) break;
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) break;
    pending.append(buffer, std::size_t(count));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending.erase(0, end + 1);
      onLine_(std::move(line));
    }
  }
  // Text after the last newline still counts as a line at the end of input.
  if (!stop_ && !pending.empty()) onLine_(pending);
  if (!stop_) onEnd_();
}

} // namespace tarn
