// Folding names for searching: capitals and accents fall away, everything
// else (other scripts, signs, bytes that are not UTF-8) stays as written.

#include "game/TextFold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tarn {
namespace {

// The UTF-8 form of a code point below U+0800, which is all the folded
// letters need.
std::string twoByteUtf8(char32_t codePoint) {
  return {static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F))};
}

TEST(TextFold, FoldsNamesForSearch) {
  struct Case {
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"", ""},
      {"Carlsen, Magnus (NOR) 2882", "carlsen, magnus (nor) 2882"},
      {"@[`{ AZ az", "@[`{ az az"}, // the neighbours of the letters stay
      {"Øvre", "ovre"},
      {"Müller", "muller"},
      {"STRASSE Straße", "strasse strasse"},
      {"Łódź", "lodz"},
      {"Ærøskøbing", "aeroskobing"},
      {"Œuvre Ĳssel Þórður Đorđe Kılıç", "oeuvre ijssel thordur dorde kilic"},
      {"Ștefănescu Țiriac Ǎǐǒǔ", "stefanescu tiriac aiou"},
      {"Nguyễn", "nguyễn"}, // ễ lies beyond the tables
      {"Карпов ЁЛКИН Ђукић", "карпов ёлкин ђукић"},
      {"Άλκης ΣΩΤΗΡΊΟΥ", "αλκης σωτηριου"},
      {"2×3÷µ ♔ 𝄞X", "2×3÷µ ♔ 𝄞x"}, // signs and longer characters kept whole
  };
  for (const Case& c : cases) EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.text;
}

TEST(TextFold, KeepsBytesThatAreNotUtf8) {
  struct Case {
    std::string text;
    std::string folded;
  };
  const Case cases[] = {
      {"\xff\xc3", "\xff\xc3"},
      {"A\xC3", "a\xC3"},                        // cut off at the end
      {"\xF0\x9F\x98", "\xF0\x9F\x98"},          // four-byte character cut off
      {"\xC3Z", "\xC3z"},                        // lead without continuation
      {"\xE2\x82Z", "\xE2\x82z"},                // the letter after a broken sequence is still folded
      {"\x80Z\xBF", "\x80z\xBF"},                // stray continuations
      {"\xC1\x81", "\xC1\x81"},                  // overlong "A"
      {"\xE0\x83\x80", "\xE0\x83\x80"},          // overlong "À"
      {"\xED\xA0\x80", "\xED\xA0\x80"},          // a UTF-16 surrogate
      {"\xF5\xC3\x96\xF8\xFE", "\xF5o\xF8\xFE"}, // bytes that never start a character
  };
  for (const Case& c : cases) EXPECT_EQ(FoldForSearch(c.text), c.folded) << ::testing::PrintToString(c.text);
  // A view that ends inside a character: the rest of the character, past the
  // view's end, is neither read nor written.
  const std::string_view whole = "AÄ𝄞"; // A, C3 84, F0 9D 84 9E
  EXPECT_EQ(FoldForSearch(whole.substr(0, 2)), "a\xC3");
  EXPECT_EQ(FoldForSearch(whole.substr(0, 6)), "aa\xF0\x9D\x84");
}

TEST(TextFold, CapitalsAndSmallLettersFoldAlike) {
  struct Pairs {
    char32_t firstCapital, lastCapital, step, toSmall;
  };
  const Pairs pairs[] = {
      {0x00C0, 0x00DE, 1, 0x20}, // À..Þ
      {0x0100, 0x0136, 2, 1},    // Ā..Ķ
      {0x0139, 0x0147, 2, 1},    // Ĺ..Ň
      {0x014A, 0x0176, 2, 1},    // Ŋ..Ŷ
      {0x0179, 0x017D, 2, 1},    // Ź..Ž
      {0x0218, 0x021A, 2, 1},    // Ș, Ț
      {0x0391, 0x03A9, 1, 0x20}, // Α..Ω
      {0x0400, 0x040F, 1, 0x50}, // Ѐ..Џ
      {0x0410, 0x042F, 1, 0x20}, // А..Я
  };
  const char32_t notPairs[] = {0x00D7, 0x03A2}; // × (whose +0x20 is ÷), and a gap among the Greek capitals
  for (const Pairs& p : pairs) {
    for (char32_t capital = p.firstCapital; capital <= p.lastCapital; capital += p.step) {
      if (std::find(std::begin(notPairs), std::end(notPairs), capital) != std::end(notPairs)) continue;
      const std::string capitalText = twoByteUtf8(capital);
      const std::string small = FoldForSearch(twoByteUtf8(capital + p.toSmall));
      EXPECT_EQ(FoldForSearch(capitalText), small) << capitalText;
      EXPECT_EQ(FoldForSearch(small), small) << capitalText; // folding twice changes nothing
    }
  }
  // Every Latin-1 and Latin Extended-A letter reaches plain ASCII letters.
  for (char32_t letter = 0x00C0; letter <= 0x017F; ++letter) {
    if (letter == 0x00D7 || letter == 0x00F7) continue;
    const std::string letterText = twoByteUtf8(letter);
    const std::string folded = FoldForSearch(letterText);
    EXPECT_TRUE(!folded.empty() &&
                std::all_of(folded.begin(), folded.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        << letterText << ": " << folded;
  }
}

TEST(TextFold, AppendsToWhatIsThere) {
  std::string folded = "Kept|";
  AppendFoldedForSearch("ÅSE", folded);
  AppendFoldedForSearch("|\xC3", folded);
  EXPECT_EQ(folded, "Kept|ase|\xC3");
}

} // namespace
} // namespace tarn
