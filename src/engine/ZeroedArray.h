#pragma once

// Arrays for the evaluation caches that start out zeroed without touching
// their memory: calloc takes large blocks straight from the system, whose
// pages are mapped, already zero, only when first used. A short search that
// probes a few slots then costs a few pages instead of the whole table.
//
// A zeroed slot must read as empty, so the caches store their keys
// complemented: an empty slot holds the key ~0, which no position has.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace tarn {

struct FreeMemory {
  void operator()(void* memory) const { std::free(memory); }
};

template <class T> using ZeroedArray = std::unique_ptr<T[], FreeMemory>;

// `count` zeroed entries; T must be a plain record of numbers.
template <class T> ZeroedArray<T> MakeZeroedArray(std::size_t count) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  void* memory = std::calloc(count, sizeof(T));
  if (!memory) throw std::bad_alloc();
  return ZeroedArray<T>(static_cast<T*>(memory));
}

// How a cache stores a key (and how it compares one).
constexpr std::uint64_t StoredCacheKey(std::uint64_t key) { return ~key; }

} // namespace tarn
