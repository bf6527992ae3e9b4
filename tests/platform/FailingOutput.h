#pragma once

// An output for AtomicFileWriter that behaves like a full disk: it writes the
// first bytes it is given, then fails. It copies nothing in the kernel, so
// copied bytes pass through write and count too.

#include "platform/FileOutput.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

namespace tarn::test {

constexpr std::uintmax_t NEVER_FULL = std::numeric_limits<std::uintmax_t>::max();

class FailingOutput : public FileOutput {
public:
  FailingOutput(int descriptor, std::uintmax_t bytesBeforeFailure, int syncError)
      : real_(descriptor), room_(bytesBeforeFailure), syncError_(syncError) {}

  int write(std::string_view bytes) override {
    if (bytes.size() <= room_) {
      room_ -= bytes.size();
      return real_.write(bytes);
    }
    real_.write(bytes.substr(0, std::size_t(room_)));
    room_ = 0;
    return ENOSPC;
  }
  int sync() override { return syncError_ ? syncError_ : real_.sync(); }

private:
  DescriptorOutput real_;
  std::uintmax_t room_;
  int syncError_;
};

// Outputs that fail once bytesBeforeFailure bytes are written, or on the flush to disk with syncError.
inline FileOutputMaker failingOutput(std::uintmax_t bytesBeforeFailure, int syncError = 0) {
  return [=](int descriptor) { return std::make_unique<FailingOutput>(descriptor, bytesBeforeFailure, syncError); };
}

} // namespace tarn::test
