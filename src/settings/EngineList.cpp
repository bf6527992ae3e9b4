/*
 * Turns the list of engines into numbered profile entries and back. load and save share the entry
 * names built here, which count from 1 while the vectors count from 0. save compares the old
 * counts in the store with the new ones, so that a shorter list leaves no entries behind.
 */
#include "settings/EngineList.h"

#include <algorithm>
#include <system_error>

namespace tarn {

namespace {

constexpr const char* LIST_SECTION = "Engines";
constexpr const char* COUNT_ENTRY = "Count";
constexpr const char* PATH_ENTRY = "Path";
constexpr const char* NAME_ENTRY = "Name";
constexpr const char* OPTION_COUNT_ENTRY = "Option Count";

std::string engineSection(int number) { return "Engine " + std::to_string(number); }
std::string optionNameEntry(int number) { return "Option " + std::to_string(number) + " Name"; }
std::string optionValueEntry(int number) { return "Option " + std::to_string(number) + " Value"; }

// A count that is absent or no number gives 0, and one out of range is clamped: with most = 64, -3
// becomes 0 and 1000 becomes 64. This bounds the loops whatever the profile holds.
int storedCount(const ProfileStore& store, std::string_view section, std::string_view entry, int most) {
  return std::clamp(store.readInt(section, entry, 0), 0, most);
}

// Removes an engine's section, its options from `firstOption` on included.
void removeOptions(ProfileStore& store, const std::string& section, int firstOption, int lastOption) {
  for (int option = firstOption; option <= lastOption; ++option) {
    store.removeEntry(section, optionNameEntry(option));
    store.removeEntry(section, optionValueEntry(option));
  }
}

} // namespace

bool EngineEntry::missing() const {
  // With the error_code overload a failed check throws nothing and returns false, so a path that
  // cannot be examined counts as missing, as does a directory.
  std::error_code error;
  return !std::filesystem::is_regular_file(path, error);
}

EngineList EngineList::load(const ProfileStore& store) {
  EngineList list;
  const int count = storedCount(store, LIST_SECTION, COUNT_ENTRY, MAX_ENGINES);
  for (int number = 1; number <= count; ++number) {
    const std::string section = engineSection(number);
    EngineEntry engine;
    engine.path = store.readString(section, PATH_ENTRY, "");
    // A skipped number leaves no gap in the list, so saving the loaded list numbers the engines
    // after it one lower.
    if (engine.path.empty()) continue;
    engine.name = store.readString(section, NAME_ENTRY, "");
    if (engine.name.empty()) engine.name = std::filesystem::path(engine.path).filename().string();
    const int options = storedCount(store, section, OPTION_COUNT_ENTRY, MAX_OPTIONS);
    for (int option = 1; option <= options; ++option) {
      std::string name = store.readString(section, optionNameEntry(option), "");
      if (!name.empty())
        engine.options.emplace_back(std::move(name), store.readString(section, optionValueEntry(option), ""));
    }
    list.engines.push_back(std::move(engine));
  }
  return list;
}

void EngineList::save(ProfileStore& store) const {
  // Must be read before the new count is written over it. With 3 engines stored and 1 left, the
  // loop runs to 3 and clears sections 2 and 3.
  const int before = storedCount(store, LIST_SECTION, COUNT_ENTRY, MAX_ENGINES);
  const int count = std::min(int(engines.size()), MAX_ENGINES);
  store.writeInt(LIST_SECTION, COUNT_ENTRY, count);
  for (int number = 1; number <= std::max(before, count); ++number) {
    const std::string section = engineSection(number);
    const int optionsBefore = storedCount(store, section, OPTION_COUNT_ENTRY, MAX_OPTIONS);
    if (number > count) {
      store.removeEntry(section, PATH_ENTRY);
      store.removeEntry(section, NAME_ENTRY);
      store.removeEntry(section, OPTION_COUNT_ENTRY);
      removeOptions(store, section, 1, optionsBefore);
      continue;
    }
    const EngineEntry& engine = engines[std::size_t(number - 1)];
    store.writeString(section, PATH_ENTRY, engine.path);
    store.writeString(section, NAME_ENTRY, engine.name);
    const int options = std::min(int(engine.options.size()), MAX_OPTIONS);
    store.writeInt(section, OPTION_COUNT_ENTRY, options);
    for (int option = 1; option <= options; ++option) {
      store.writeString(section, optionNameEntry(option), engine.options[std::size_t(option - 1)].first);
      store.writeString(section, optionValueEntry(option), engine.options[std::size_t(option - 1)].second);
    }
    // Going from 5 stored options to 2 removes options 3 to 5; when none were dropped the range is
    // empty and nothing is removed.
    removeOptions(store, section, options + 1, optionsBefore);
  }
}

} // namespace tarn
