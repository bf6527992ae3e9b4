/*
 * Serves blocks from a list of freed ones first and otherwise cuts them in sequence from the
 * newest chunk. When that chunk runs short, a spare chunk takes its place, or a new one from the
 * system if there is no spare. The public methods take the lock and the private helpers rely on it
 * being held.
 */
#include "engine/BlockPool.h"

#include <cstring>
#include <new>

namespace tarn {

namespace {

std::byte*& linkOf(std::byte* block) { return *reinterpret_cast<std::byte**>(block); }

// The alignment must match the one given to operator new in takeChunk and reserve.
void freeChunk(std::byte* chunk) { ::operator delete(chunk, std::align_val_t(8)); }

} // namespace

BlockPool::~BlockPool() { reset(true); }

std::byte* BlockPool::takeChunk() {
  std::byte* chunk = nullptr;
  if (!spare_chunks.empty()) {
    chunk = spare_chunks.back();
    spare_chunks.pop_back();
  } else {
    chunk = static_cast<std::byte*>(::operator new(CHUNK_BYTES, std::align_val_t(8), std::nothrow));
    if (!chunk) return nullptr;
  }
  chunks.push_back(chunk);
  next_free_byte = chunk + CHUNK_HEADER_BYTES;
  return chunk;
}

// A block must be strictly smaller than the bytes left in the current chunk.
std::byte* BlockPool::carve(std::size_t bytes) {
  // With 32-byte blocks a chunk yields 127, not 128: the last 32 bytes fail the strict test and
  // stay unused.
  if (chunks.empty() || std::size_t(chunks.back() + CHUNK_BYTES - next_free_byte) <= bytes) {
    if (!takeChunk()) return nullptr;
  }
  std::byte* block = next_free_byte;
  next_free_byte += bytes;
  linkOf(block) = nullptr;
  return block + BLOCK_HEADER_BYTES;
}

void* BlockPool::allocate(std::size_t n) {
  LockGuard guard(lock);
  if (free_blocks) {
    std::byte* block = free_blocks;
    free_blocks = linkOf(block);
    return block + BLOCK_HEADER_BYTES;
  }
  return carve(blockBytes(n));
}

void BlockPool::release(void* payload) {
  LockGuard guard(lock);
  std::byte* block = static_cast<std::byte*>(payload) - BLOCK_HEADER_BYTES;
  linkOf(block) = free_blocks;
  free_blocks = block;
}

void BlockPool::reset(bool giveBack) {
  LockGuard guard(lock);
  if (giveBack) {
    for (std::byte* chunk : spare_chunks) freeChunk(chunk);
    for (std::byte* chunk : chunks) freeChunk(chunk);
    spare_chunks.clear();
    spare_chunks.shrink_to_fit();
  } else {
    spare_chunks.insert(spare_chunks.end(), chunks.begin(), chunks.end());
  }
  chunks.clear();
  next_free_byte = nullptr;
  // The freed blocks lie inside the chunks just given up, so the list must go with them.
  free_blocks = nullptr;
}

void BlockPool::reserve(std::size_t n, std::size_t count) {
  LockGuard guard(lock);
  // The minus one mirrors carve's strict test: 24-byte items take 32 bytes, and 4095 / 32 = 127.
  // An empty pool asked for 300 needs (300 + 126) / 127 = 3 chunks. Blocks on the free list are
  // not counted.
  const std::size_t perChunk = (CHUNK_PAYLOAD_BYTES - 1) / blockBytes(n);
  std::size_t available = spare_chunks.size() * perChunk;
  if (!chunks.empty()) available += std::size_t(chunks.back() + CHUNK_BYTES - next_free_byte - 1) / blockBytes(n);
  const std::size_t neededChunks = count > available ? (count - available + perChunk - 1) / perChunk : 0;
  // Room in both vectors now keeps takeChunk, and a later reset that keeps the chunks, from
  // growing them.
  chunks.reserve(chunks.size() + spare_chunks.size() + neededChunks);
  spare_chunks.reserve(spare_chunks.size() + chunks.capacity());
  for (std::size_t i = 0; i < neededChunks; ++i) {
    auto* chunk = static_cast<std::byte*>(::operator new(CHUNK_BYTES, std::align_val_t(8), std::nothrow));
    if (!chunk) return;
    spare_chunks.push_back(chunk);
  }
}

std::size_t BlockPool::chunksInUse() const {
  LockGuard guard(lock);
  return chunks.size();
}

std::size_t BlockPool::spareChunks() const {
  LockGuard guard(lock);
  return spare_chunks.size();
}

} // namespace tarn
