#include "game/KeptGameNote.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// A note written is read back whole; a file that is gone from the note, or
// clocks that were not on, stay absent.
TEST(KeptGameNote, RoundTrips) {
  KeptGameNote played;
  played.source.path = "/home/a/games/world matches.pgn";
  played.source.offset = 123456;
  played.source.length = 789;
  played.source.gameNumber = 12;
  played.source.gameCount = 580;
  played.source.fileSize = 53000000;
  played.source.fileModified = 1766000000123456789;
  played.source.gameHash = 0xfedcba9876543210u;
  played.playing = true;
  played.clockRemainingMs = std::array<std::int64_t, 2>{22500, 61000};
  KeptGameNote looked;
  looked.playing = false;

  for (const KeptGameNote& note : {played, looked}) {
    const KeptGameNote read = ReadKeptGameNote(WriteKeptGameNote(note));
    EXPECT_EQ(read.source.path, note.source.path);
    EXPECT_EQ(read.source.offset, note.source.offset);
    EXPECT_EQ(read.source.length, note.source.length);
    EXPECT_EQ(read.source.gameNumber, note.source.gameNumber);
    EXPECT_EQ(read.source.gameCount, note.source.gameCount);
    EXPECT_EQ(read.source.fileSize, note.source.fileSize);
    EXPECT_EQ(read.source.fileModified, note.source.fileModified);
    EXPECT_EQ(read.source.gameHash, note.source.gameHash);
    EXPECT_EQ(read.playing, note.playing);
    EXPECT_EQ(read.clockRemainingMs, note.clockRemainingMs);
  }
}

// Damaged lines lose only themselves; half a pair of clocks is no clocks.
TEST(KeptGameNote, DamagedLinesAreSkipped) {
  const KeptGameNote note = ReadKeptGameNote("file=/tmp/a.pgn\r\noffset=12x\nnonsense\ngame=3\nplaying=1\n"
                                             "white-ms=5000\nblack-ms=-4\n");
  EXPECT_EQ(note.source.path, "/tmp/a.pgn");
  EXPECT_EQ(note.source.offset, 0);
  EXPECT_EQ(note.source.gameNumber, 3);
  EXPECT_TRUE(note.playing);
  EXPECT_FALSE(note.clockRemainingMs.has_value());
}

} // namespace
} // namespace tarn
