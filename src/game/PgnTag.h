#pragma once

// A PGN tag pair and the lookups on a game's tags.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Longest tag name, tag value and token text kept; the rest of a longer one is read and dropped.
constexpr std::size_t PGN_TEXT_LIMIT = 255;

struct PgnTag {
  std::string name;  // at most PGN_TEXT_LIMIT bytes
  std::string value; // at most PGN_TEXT_LIMIT bytes

  bool operator==(const PgnTag&) const = default;
};

// The value of the first tag of that name, or the empty text.
inline std::string TagValue(const std::vector<PgnTag>& tags, std::string_view name) {
  for (const PgnTag& tag : tags)
    if (tag.name == name) return tag.value;
  return {};
}

// Sets the first tag of that name, or adds it at the end.
inline void SetTagValue(std::vector<PgnTag>& tags, std::string_view name, std::string value) {
  for (PgnTag& tag : tags)
    if (tag.name == name) {
      tag.value = std::move(value);
      return;
    }
  tags.push_back({std::string(name), std::move(value)});
}

} // namespace tarn
