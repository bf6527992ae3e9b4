#pragma once

// The per-user store of preferences: string and integer entries, found by a
// section name and an entry name. The window gives the preferences a store
// kept by the desktop (under PROFILE_ORGANISATION and PROFILE_APPLICATION);
// tests and tarn-cli use MemoryProfileStore, which keeps everything in memory
// and forgets it when it is destroyed.

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Names under which the desktop keeps the program's profile.
constexpr const char* PROFILE_ORGANISATION = "Tarn";
constexpr const char* PROFILE_APPLICATION = "Tarn 3.0";

class ProfileStore {
public:
  virtual ~ProfileStore() = default;

  // The entry's text, or defaultValue when the entry does not exist.
  virtual std::string readString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) const = 0;
  // The entry's number, or defaultValue when the entry does not exist or holds no number.
  virtual int readInt(std::string_view section, std::string_view entry, int defaultValue) const = 0;
  // Creates or replaces the entry.
  virtual void writeString(std::string_view section, std::string_view entry, std::string_view value) = 0;
  virtual void writeInt(std::string_view section, std::string_view entry, int value) = 0;
  // Removes the entry; nothing happens when it does not exist.
  virtual void removeEntry(std::string_view section, std::string_view entry) = 0;
};

// A store in memory. Entries remember whether they were written as text or
// as a number: reading a number entry as text gives its decimal form, and
// reading a text entry as a number gives the number when the whole text is
// a decimal integer that fits, otherwise the default.
class MemoryProfileStore : public ProfileStore {
public:
  struct Entry {
    std::string section;
    std::string name;
    bool isInteger = false;
    std::string text; // when !isInteger
    int number = 0;   // when isInteger
  };

  std::string readString(std::string_view section, std::string_view entry,
                         std::string_view defaultValue) const override;
  int readInt(std::string_view section, std::string_view entry, int defaultValue) const override;
  void writeString(std::string_view section, std::string_view entry, std::string_view value) override;
  void writeInt(std::string_view section, std::string_view entry, int value) override;
  void removeEntry(std::string_view section, std::string_view entry) override;

  // The entry, or nullptr when it does not exist. The pointer is valid until the next change.
  const Entry* find(std::string_view section, std::string_view entry) const;
  // Every entry, in the order in which each was first written.
  const std::vector<Entry>& entries() const { return entries_; }

private:
  Entry& entryFor(std::string_view section, std::string_view entry);

  std::vector<Entry> entries_;
};

} // namespace tarn
