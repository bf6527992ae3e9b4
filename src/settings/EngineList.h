#pragma once

// The outside engines a person has added (Settings > Engines...), kept in
// the desktop profile: each engine's program, the name it gave, and the
// option values set for it. The built-in engine is not in the list. An
// engine whose program has gone stays listed, shown as missing, so that a
// drive mounted later or a reinstall brings it back.

#include "platform/ProfileStore.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

struct EngineEntry {
  std::string path;                                         // the engine's program
  std::string name;                                         // its "id name", or the file's name
  std::vector<std::pair<std::string, std::string>> options; // name, value: those set, in order

  bool operator==(const EngineEntry&) const = default;
  // The program is no longer there.
  bool missing() const;
};

struct EngineList {
  // Kept in the profile as "Engines/Count" and a section "Engine N" per engine.
  static constexpr int MAX_ENGINES = 64;
  static constexpr int MAX_OPTIONS = 256;

  std::vector<EngineEntry> engines;

  // Reads the list; a count out of range is cut to what the profile can hold,
  // and an engine without a program is left out.
  static EngineList load(const ProfileStore& store);
  // Writes the whole list, and removes the entries of engines removed since.
  void save(ProfileStore& store) const;
};

} // namespace tarn
