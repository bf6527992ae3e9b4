#pragma once

// The pseudo-random numbers of the book's draw and of the opening-style draw:
// values 0 to 32767 from the common 15-bit linear congruential generator, so
// that a seed gives the same sequence on every system (the C library's rand
// has a different range and is shared by the whole process).

#include <cstdint>
#include <functional>

namespace tarn {

constexpr int BOOK_RANDOM_MAX = 32767;

// Any source of values 0..BOOK_RANDOM_MAX; the book draws its moves from one.
using RandomSource = std::function<int()>;

class BookRandom {
public:
  explicit BookRandom(std::uint32_t value = 1) { seed(value); }
  // The seed is mixed first: seeds a second apart (the calendar time of two
  // runs) would otherwise start nearly the same sequence, and the first draw
  // of a game would hardly ever change.
  void seed(std::uint32_t value) { state = Mix(value); }
  // The next value, 0..BOOK_RANDOM_MAX.
  int next() {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & BOOK_RANDOM_MAX);
  }
  // A RandomSource that draws from this generator; the generator must outlive it.
  RandomSource source() {
    return [this] { return next(); };
  }

private:
  static std::uint32_t Mix(std::uint32_t value) {
    value = (value ^ (value >> 16)) * 0x7FEB352Du;
    value = (value ^ (value >> 15)) * 0x846CA68Bu;
    return value ^ (value >> 16);
  }
  std::uint32_t state;
};

// The current calendar time in seconds, the usual seed.
std::uint32_t TimeSeed();

} // namespace tarn
