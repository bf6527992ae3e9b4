#pragma once

// Finding the games of PGN text and what the browser lists of each, in one
// pass over the bytes: a gigabyte of games is indexed in seconds. The games
// are those ScanGames lists (each tag section whose first tag is Event), at
// the same offsets, so a game chosen from the index is the one the reader
// loads. Of each game the listed tags are kept, its main-line moves are
// counted, and whatever the reader would report (an unrecognized character,
// a comment left open, a game without a result, a file cut in the middle of
// a game) marks the game as damaged with the message. Binary data and lines
// of any length are read like any other bytes.

#include "game/GameIndex.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace tarn {

// How far a scan has come.
struct IndexProgress {
  std::uint64_t bytesRead = 0;
  std::uint64_t totalBytes = 0;
  std::uint64_t games = 0;
  bool done = false; // the last report of a scan that reached the end
};

// When a scan hands on what it found: the first games soon, so that a list
// shows them at once, then in larger batches.
struct IndexBatching {
  std::chrono::milliseconds firstBatch{20};
  std::chrono::milliseconds laterBatches{100};
  std::size_t maxBatchGames = 1 << 16; // also hands on a batch this large
  // A stream is read this many bytes at a time, into one buffer reused:
  // far quicker than mapping the file, whose every page would cost a fault.
  std::size_t streamWindow = std::size_t(4) << 20;
};

// Receives a batch and the progress after it, on the scanning thread. A
// batch may hold no game (progress through bytes without games).
using IndexSink = std::function<void(GameIndexBatch&&, const IndexProgress&)>;

// Scans the PGN bytes from their start, handing every game found to `sink`
// in file order, and a last (possibly empty) batch with progress.done set
// when the end is reached. Returns false, without that last batch, when
// `stop` (may be null) became true first; the batches handed on before stay
// valid. Offsets are relative to the start of `bytes`.
bool ScanGameIndex(std::string_view bytes, const std::atomic<bool>* stop, const IndexSink& sink,
                   const IndexBatching& batching = {});

// ScanGameIndex over a stream (a game file opened in binary), read in
// windows of a few megabytes from its current position, which counts as
// offset 0. totalBytes, when known, goes into the progress.
bool ScanGameStream(std::istream& in, std::uint64_t totalBytes, const std::atomic<bool>* stop, const IndexSink& sink,
                    const IndexBatching& batching = {});

// The whole index of the bytes, or of the stream, built on the calling thread.
GameIndex IndexGames(std::string_view bytes);
GameIndex IndexGameStream(std::istream& in, std::size_t window = 0); // 0: the usual window

} // namespace tarn
