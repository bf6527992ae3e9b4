// The outside engines kept in the profile: written and read back whole,
// shrunk without leftovers, and a damaged profile read without harm.

#include "settings/EngineList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace tarn {
namespace {

// The arguments are taken by value and moved on, so the cases can pass literals and braced option
// lists directly.
EngineEntry engine(std::string path, std::string name, std::vector<std::pair<std::string, std::string>> options) {
  return EngineEntry{std::move(path), std::move(name), std::move(options)};
}

TEST(EngineList, RoundTripsThroughTheProfile) {
  // The lists cover no engines, one engine and three. The awkward values are a blank in a path, "
  // = " and non-ASCII letters in a name, backslashes in a value, an empty option value and an
  // engine without options.
  const std::vector<std::vector<EngineEntry>> lists = {
      {},
      {engine("/usr/games/stockfish", "Stockfish 15.1", {{"Skill Level", "0"}, {"Hash", "64"}})},
      {engine("/opt/engines/a b/engine", "Ünïcode engine = 1",
              {{"Book File", "C:\\books\\my book.bin"}, {"Ponder", ""}}),
       engine("/usr/games/toga2", "Toga II 4.0", {}), engine("/usr/games/ethereal", "Ethereal", {{"Threads", "1"}})},
  };
  for (const std::vector<EngineEntry>& engines : lists) {
    SCOPED_TRACE(engines.size());
    MemoryProfileStore store;
    EngineList{engines}.save(store);
    EXPECT_EQ(EngineList::load(store).engines, engines);
  }
}

// Saving a shorter list, or fewer options, removes what the longer one wrote.
TEST(EngineList, ARemovedEngineOrOptionLeavesNothingBehind) {
  // Both saves go to this one store, because only a store that already holds the longer list can
  // show leftovers.
  MemoryProfileStore store;
  EngineList{
      {engine("/a", "A", {{"x", "1"}, {"y", "2"}, {"z", "3"}}), engine("/b", "B", {{"q", "1"}}), engine("/c", "C", {})}}
      .save(store);
  const std::vector<EngineEntry> shorter = {engine("/a", "A", {{"x", "1"}})};
  EngineList{shorter}.save(store);
  EXPECT_EQ(EngineList::load(store).engines, shorter);
  // The raw entries are searched because a load guided by the smaller counts could match while old
  // sections or options were still stored.
  for (const MemoryProfileStore::Entry& entry : store.entries()) {
    EXPECT_NE(entry.section, "Engine 2") << entry.name;
    EXPECT_NE(entry.section, "Engine 3") << entry.name;
    EXPECT_EQ(entry.name.find("Option 2"), std::string::npos);
    EXPECT_EQ(entry.name.find("Option 3"), std::string::npos);
  }
}

TEST(EngineList, ADamagedProfileIsReadWithoutHarm) {
  struct Case {
    const char* name;
    std::function<void(MemoryProfileStore&)> write;
    std::vector<EngineEntry> expected;
  };
  const Case cases[] = {
      {"a count far too large",
       [](MemoryProfileStore& s) {
         // Only the first of the million claimed engines exists, so one is loaded. It has no
         // stored name and takes the last part of its path, "e".
         s.writeInt("Engines", "Count", 1000000);
         s.writeString("Engine 1", "Path", "/e");
       },
       {engine("/e", "e", {})}},
      {"a negative count", [](MemoryProfileStore& s) { s.writeInt("Engines", "Count", -3); }, {}},
      {"a count that is no number", [](MemoryProfileStore& s) { s.writeString("Engines", "Count", "many"); }, {}},
      {"an engine without a program",
       [](MemoryProfileStore& s) {
         // Engine 1 has a name but no path and is dropped, while Engine 2 after it is still read.
         // Its first option has no name and is skipped in the same way, leaving Hash = 8.
         s.writeInt("Engines", "Count", 2);
         s.writeString("Engine 1", "Name", "Nowhere");
         s.writeString("Engine 2", "Path", "/usr/games/x");
         s.writeInt("Engine 2", "Option Count", 2);
         s.writeString("Engine 2", "Option 2 Name", "Hash");
         s.writeString("Engine 2", "Option 2 Value", "8");
       },
       {engine("/usr/games/x", "x", {{"Hash", "8"}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryProfileStore store;
    c.write(store);
    EXPECT_EQ(EngineList::load(store).engines, c.expected);
  }
}

TEST(EngineList, AnEngineWhoseProgramHasGoneIsMissing) {
  const std::filesystem::path program = std::filesystem::temp_directory_path() / "tarn-engine-list-test-engine";
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // missing() looks for it.
  std::ofstream(program) << "#!/bin/sh\n";
  EngineEntry entry = engine(program.string(), "Here", {});
  // The file is created without execute permission, so being present is enough for an engine not
  // to count as missing.
  EXPECT_FALSE(entry.missing());
  std::filesystem::remove(program);
  EXPECT_TRUE(entry.missing());
  MemoryProfileStore store;
  EngineList{{entry}}.save(store);
  ASSERT_EQ(EngineList::load(store).engines.size(), 1u) << "kept, though missing";
}

} // namespace
} // namespace tarn
