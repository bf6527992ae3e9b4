/*
 * Keeps preference entries in a vector and looks them up by comparing section and entry name one
 * after another. Both writes go through entryFor, which reuses an existing entry, so a pair of
 * names has one entry at most. The isInteger flag set by the last write decides which of the two
 * value fields a read uses.
 */
#include "platform/ProfileStore.h"

#include <algorithm>
#include <charconv>

namespace tarn {

const MemoryProfileStore::Entry* MemoryProfileStore::find(std::string_view section, std::string_view entry) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.section == section && e.name == entry; });
  return found == entries_.end() ? nullptr : &*found;
}

MemoryProfileStore::Entry& MemoryProfileStore::entryFor(std::string_view section, std::string_view entry) {
  // The entry belongs to this non-const object, so taking the const off find's result is allowed.
  if (const Entry* existing = find(section, entry)) return const_cast<Entry&>(*existing);
  Entry& created = entries_.emplace_back();
  created.section = section;
  created.name = entry;
  return created;
}

std::string MemoryProfileStore::readString(std::string_view section, std::string_view entry,
                                           std::string_view defaultValue) const {
  const Entry* found = find(section, entry);
  if (!found) return std::string(defaultValue);
  return found->isInteger ? std::to_string(found->number) : found->text;
}

int MemoryProfileStore::readInt(std::string_view section, std::string_view entry, int defaultValue) const {
  const Entry* found = find(section, entry);
  if (!found) return defaultValue;
  if (found->isInteger) return found->number;
  int number = 0;
  const char* first = found->text.data();
  const char* last = first + found->text.size();
  const auto [end, error] = std::from_chars(first, last, number);
  // The whole text must be used up: "12" gives 12, while "12x", " 12", "+12", an empty text or a
  // number too large for int gives the default.
  return (error == std::errc() && end == last) ? number : defaultValue;
}

void MemoryProfileStore::writeString(std::string_view section, std::string_view entry, std::string_view value) {
  Entry& target = entryFor(section, entry);
  target.isInteger = false;
  target.text = std::string(value);
  target.number = 0;
}

void MemoryProfileStore::writeInt(std::string_view section, std::string_view entry, int value) {
  Entry& target = entryFor(section, entry);
  target.isInteger = true;
  target.text.clear();
  target.number = value;
}

void MemoryProfileStore::removeEntry(std::string_view section, std::string_view entry) {
  std::erase_if(entries_, [&](const Entry& e) { return e.section == section && e.name == entry; });
}

} // namespace tarn
