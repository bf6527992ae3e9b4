#pragma once

// The engine protocol's output: whole lines to one stream, flushed at once.
// The reading thread, the command runner, the search worker and the search
// timer all write, so every line goes out under one lock and never mixes
// with another.

#include <mutex>
#include <ostream>
#include <string>

namespace tarn::cli {

class UciOutput {
public:
  // The stream must outlive this object.
  explicit UciOutput(std::ostream& out) : out_(out) {}

  // Writes the text and a line end, then flushes; safe from any thread.
  void line(const std::string& text) {
    std::lock_guard guard(mutex_);
    out_ << text << '\n' << std::flush;
  }
  // An "info string" line: a remark for the person reading the GUI's log.
  void remark(const std::string& text) { line("info string " + text); }

private:
  std::mutex mutex_;
  std::ostream& out_;
};

} // namespace tarn::cli
