/*
 * Cuts the clock to 32 bits; calls within one second share a seed.
 */
#include "game/BookRandom.h"

#include <ctime>

namespace tarn {

std::uint32_t TimeSeed() { return std::uint32_t(std::time(nullptr)); }

} // namespace tarn
