/*
 * Splits settings text into lines of a key and a value and parses the numbers. The key is handed
 * back but never compared here, so callers depend on the order of the non-blank lines. A number
 * reaches its field only when the whole token is valid and in range.
 */
#include "settings/SettingsText.h"

#include <charconv>
#include <istream>
#include <limits>

namespace tarn {

namespace {

// Reads one line, keeping at most MAX_SETTINGS_LINE characters of it.
bool readBoundedLine(std::istream& in, std::string& text) {
  text.clear();
  char c = 0;
  bool readAny = false;
  while (in.get(c)) {
    readAny = true;
    if (c == '\n') return true;
    // Tested after the newline, so a line of exactly the maximum length is kept whole. The rest of
    // a longer one is discarded, or it would be read as the next line and shift every later value.
    if (text.size() == MAX_SETTINGS_LINE) {
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      return true;
    }
    text.push_back(c);
  }
  // A last line without a newline still counts.
  return readAny;
}

// The next white-space separated token of text from position at, moving at past it.
std::string_view nextToken(std::string_view text, std::size_t& at) {
  while (at < text.size() && isWhiteSpace(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !isWhiteSpace(text[at])) ++at;
  return text.substr(start, at - start);
}

} // namespace

bool readSettingsLine(std::istream& in, SettingsLine& line) {
  std::string text;
  while (readBoundedLine(in, text)) {
    std::size_t at = 0;
    const std::string_view key = nextToken(text, at);
    // Blank lines between sections take up no position.
    if (key.empty()) continue;
    line.key = key;
    // "x= 12 34" gives 12, while "x=12" is all key and has an empty value.
    line.value = nextToken(text, at);
    return true;
  }
  return false;
}

void skipSettingsLine(std::istream& in) {
  SettingsLine ignored;
  readSettingsLine(in, ignored);
}

void readSettingsValue(std::istream& in, std::int32_t& field) {
  SettingsLine line;
  long long number = 0;
  // A bad value still uses up its line, so the fields after it stay aligned.
  if (readSettingsLine(in, line) && parseSettingsNumber(line.value, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max(), number))
    field = std::int32_t(number);
}

bool parseSettingsNumber(std::string_view text, long long low, long long high, long long& value) {
  // from_chars takes a minus sign but not a plus sign.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this test "+-5" would be read as -5.
    if (!text.empty() && text.front() == '-') return false;
  }
  long long number = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, number);
  // Comparing end with last refuses trailing text such as "12abc".
  if (text.empty() || error != std::errc() || end != last || number < low || number > high) return false;
  value = number;
  return true;
}

} // namespace tarn
