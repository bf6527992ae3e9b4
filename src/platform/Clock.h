#pragma once

// Time for the engine and the game: a monotonic tick counter and sleeping.
// Every caller works in hundredths of a second (centiseconds).

#include <cstdint>

namespace tarn {

// Milliseconds of a steady clock since an arbitrary start; never goes backwards.
std::uint32_t TickCount();
// TickCount() / 10: the hundredths of a second every timing rule counts in.
std::uint32_t TickCentiseconds();
// Blocks the calling thread for about the given milliseconds.
void SleepMilliseconds(std::uint32_t milliseconds);

} // namespace tarn
