#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace tarn {

std::uint32_t TickCount() {
  using namespace std::chrono;
  // Wraps after 49 days like any 32-bit millisecond counter; differences stay right.
  return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t TickCentiseconds() { return TickCount() / 10; }

void SleepMilliseconds(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tarn
