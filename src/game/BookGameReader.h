#pragma once

// A small reader of PGN game text for the book builder: the tag pairs and the
// main line's move texts of each game. Comments, variations, NAGs, move
// numbers, escape lines and annotation marks ("!", "?") are skipped. It is
// meant for well-formed files; on anything else it still ends without a
// fault, giving whatever moves it found.

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

struct PgnGameText {
  std::vector<std::pair<std::string, std::string>> tags; // in file order
  std::vector<std::string> moves;                        // SAN of the main line, marks removed
  std::string result; // "1-0", "0-1", "1/2-1/2", "*", or empty when the movetext has none

  // The value of the first tag of this name, or "".
  std::string tag(const std::string& name) const;
};

class PgnGameTextReader {
public:
  // Reads the whole stream up front.
  explicit PgnGameTextReader(std::istream& in);
  // The next game; false at the end of the text.
  bool next(PgnGameText& game);

private:
  void skipSpace();
  void skipLine();
  void readTag(PgnGameText& game);
  bool atLineStart() const;

  std::string text;
  std::size_t at = 0;
};

} // namespace tarn
