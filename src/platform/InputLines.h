#pragma once

// Reads lines of text from standard input on a thread of its own, so that a
// program's event loop can take typed commands without blocking on them.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace tarn {

class InputLines {
public:
  // Calls onLine(line) for each line read (without its line end) and onEnd()
  // once at the end of input. Both run on the reader's thread.
  InputLines(std::function<void(std::string)> onLine, std::function<void()> onEnd);
  // Stops reading (within a tenth of a second) and joins the reader.
  ~InputLines();
  InputLines(const InputLines&) = delete;
  InputLines& operator=(const InputLines&) = delete;

private:
  void run();
  std::function<void(std::string)> onLine_;
  std::function<void()> onEnd_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

} // namespace tarn
