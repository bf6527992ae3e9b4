#pragma once

// A fixed-chunk allocator for the items of a table, so that a whole table can
// be dropped by resetting its pool instead of freeing items one by one.
//
// Memory comes from the system in chunks of CHUNK_BYTES: an 8-byte chunk
// header and 4096 bytes that carry blocks. A block is an 8-byte header (the
// free-list link while the block is free) followed by the payload; a request
// of n bytes takes n + 8 bytes rounded up to a multiple of 8, so every
// payload is 8-byte aligned. Each pool serves one item size. Every call holds
// the pool's lock, so the window thread and the search may share a pool.

#include "platform/Lock.h"

#include <cstddef>
#include <vector>

namespace tarn {

class BlockPool {
public:
  static constexpr std::size_t CHUNK_HEADER_BYTES = 8;
  static constexpr std::size_t BLOCK_HEADER_BYTES = 8;
  static constexpr std::size_t CHUNK_PAYLOAD_BYTES = 4096;
  static constexpr std::size_t CHUNK_BYTES = CHUNK_HEADER_BYTES + CHUNK_PAYLOAD_BYTES;

  BlockPool() = default;
  // Returns every chunk to the system.
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // n usable bytes, 8-byte aligned; null when the system has no memory left.
  // A freed block is reused first, whatever n is.
  void* allocate(std::size_t n);
  // Puts the block back for reuse. `block` came from allocate on this pool.
  void release(void* block);
  // Forgets every block at once. With giveBack the chunks go back to the
  // system; without it they are kept and reused by later allocations.
  void reset(bool giveBack);
  // Makes sure `count` blocks of n bytes can be allocated without asking the
  // system for memory (spare chunks are made ahead), so a search never does.
  void reserve(std::size_t n, std::size_t count);

  // Bytes a request of n takes inside a chunk.
  static constexpr std::size_t blockBytes(std::size_t n) { return (n + BLOCK_HEADER_BYTES + 7) / 8 * 8; }
  std::size_t chunksInUse() const;
  std::size_t spareChunks() const;

private:
  std::byte* takeChunk(); // under the lock
  std::byte* carve(std::size_t bytes);

  std::vector<std::byte*> chunks;       // in use, newest last
  std::vector<std::byte*> spare_chunks; // kept for reuse
  std::byte* next_free_byte = nullptr;  // inside the newest chunk
  std::byte* free_blocks = nullptr;     // freed blocks, linked through their headers
  mutable Lock lock;
};

} // namespace tarn
