#pragma once

// The text form shared by the settings file and the players file saved with a
// game: lines holding a section header, or a key, "=", a blank and one value
// token, read back by position.
//
// The reader goes line by line and skips blank lines. Each header or key
// takes one line whatever its text says, so a key whose text was edited is
// still read into the field at its place. A line whose key has no value (an
// empty player name) gives an empty value instead of taking the next line's
// key. At the end of the stream every remaining field keeps what it held.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tarn {

// Longest line kept; the rest of a longer line is skipped.
constexpr std::size_t MAX_SETTINGS_LINE = 1024;

// The white-space characters of the C locale: blank, tab, line feed, carriage
// return, vertical tab, form feed.
constexpr bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One non-blank line: its first two white-space separated tokens.
struct SettingsLine {
  std::string key;   // a key with its "=", or a section header
  std::string value; // empty when the line holds one token only
};

// Reads the next line that holds a token. Returns false at the end of the stream.
bool readSettingsLine(std::istream& in, SettingsLine& line);

// Skips one line (a section header or a key whose value is not used).
void skipSettingsLine(std::istream& in);

// Reads one line into a signed 32-bit field. The field is changed only when the
// value is a whole decimal integer (optional sign) that fits; otherwise it keeps
// its value.
void readSettingsValue(std::istream& in, std::int32_t& field);

// Parses a whole decimal integer with an optional sign in [low, high]. False
// for an empty text, any other character, or a number out of range.
bool parseSettingsNumber(std::string_view text, long long low, long long high, long long& value);

} // namespace tarn
