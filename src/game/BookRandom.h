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
  explicit BookRandom(std::uint32_t seed = 1) : state(seed) {}
  void seed(std::uint32_t value) { state = value; }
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
  std::uint32_t state;
};

// The current calendar time in seconds, the usual seed.
std::uint32_t TimeSeed();

} // namespace tarn
