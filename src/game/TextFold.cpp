// Folding text for searching, written for speed: a filter folds every
// player name of a large game list on each keystroke, so the text is decoded
// by hand and each character looked up in fixed tables, with no allocation
// beyond the growth of the output.

#include "game/TextFold.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace tarn {

namespace {

constexpr unsigned char ASCII_END = 0x80;
constexpr unsigned char CASE_OFFSET = 'a' - 'A';

// UTF-8 lead and continuation bytes.
constexpr unsigned char CONTINUATION_MASK = 0xC0;
constexpr unsigned char CONTINUATION_TAG = 0x80;
constexpr unsigned char CONTINUATION_BITS = 0x3F;
constexpr int CONTINUATION_SHIFT = 6;
constexpr unsigned char TWO_BYTE_LEAD_BITS = 0x1F;
constexpr unsigned char TWO_BYTE_TAG = 0xC0;
// 0xC0 and 0xC1 would only start overlong forms of ASCII.
constexpr unsigned char TWO_BYTE_FIRST = 0xC2;
constexpr unsigned char TWO_BYTE_LAST = 0xDF;
constexpr unsigned char THREE_BYTE_FIRST = 0xE0;
constexpr unsigned char THREE_BYTE_LAST = 0xEF;
constexpr unsigned char FOUR_BYTE_FIRST = 0xF0;
// Beyond 0xF4 a sequence would pass U+10FFFF.
constexpr unsigned char FOUR_BYTE_LAST = 0xF4;
// Second bytes that rule out overlong forms, UTF-16 surrogates and code
// points past U+10FFFF.
constexpr unsigned char OVERLONG_THREE_BYTE_LEAD = 0xE0;
constexpr unsigned char OVERLONG_THREE_BYTE_SECOND_FIRST = 0xA0;
constexpr unsigned char SURROGATE_LEAD = 0xED;
constexpr unsigned char SURROGATE_SECOND_LAST = 0x9F;
constexpr unsigned char OVERLONG_FOUR_BYTE_LEAD = 0xF0;
constexpr unsigned char OVERLONG_FOUR_BYTE_SECOND_FIRST = 0x90;
constexpr unsigned char LAST_FOUR_BYTE_SECOND_LAST = 0x8F;
constexpr unsigned char CONTINUATION_FIRST = 0x80;
constexpr unsigned char CONTINUATION_LAST = 0xBF;

// Latin-1 Supplement letters, Latin Extended-A and Latin Extended-B: each
// code point's base letters in lower case, "" where the character is kept
// (signs, and letters with no plain Latin base).
constexpr char32_t LATIN_FIRST = 0x00C0;
constexpr char32_t LATIN_LAST = 0x024F;
constexpr std::size_t MAX_BASE_LETTERS = 2;

// clang-format off
constexpr char LATIN_BASES[][MAX_BASE_LETTERS + 1] = {
    // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "ss",
    // U+00E0 à á â ã ä å æ ç è é ê ë ì í î ï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0 ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100 Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",
    // U+0110 Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",
    // U+0120 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",
    // U+0130 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",
    // U+0140 ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",
    // U+0150 Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",
    // U+0160 Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",
    // U+0170 Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",
    // U+0180 ƀ Ɓ Ƃ ƃ Ƅ ƅ Ɔ Ƈ ƈ Ɖ Ɗ Ƌ ƌ ƍ Ǝ Ə
    "b", "b", "b", "b", "", "", "", "c", "c", "d", "d", "d", "d", "", "", "",
    // U+0190 Ɛ Ƒ ƒ Ɠ Ɣ ƕ Ɩ Ɨ Ƙ ƙ ƚ ƛ Ɯ Ɲ ƞ Ɵ
    "", "f", "f", "g", "", "", "", "i", "k", "k", "l", "", "", "n", "n", "o",
    // U+01A0 Ơ ơ Ƣ ƣ Ƥ ƥ Ʀ Ƨ ƨ Ʃ ƪ ƫ Ƭ ƭ Ʈ Ư
    "o", "o", "", "", "p", "p", "", "", "", "", "", "t", "t", "t", "t", "u",
    // U+01B0 ư Ʊ Ʋ Ƴ ƴ Ƶ ƶ Ʒ Ƹ ƹ ƺ ƻ Ƽ ƽ ƾ ƿ
    "u", "", "v", "y", "y", "z", "z", "", "", "", "", "", "", "", "", "",
    // U+01C0 ǀ ǁ ǂ ǃ Ǆ ǅ ǆ Ǉ ǈ ǉ Ǌ ǋ ǌ Ǎ ǎ Ǐ
    "", "", "", "", "dz", "dz", "dz", "lj", "lj", "lj", "nj", "nj", "nj", "a", "a", "i",
    // U+01D0 ǐ Ǒ ǒ Ǔ ǔ Ǖ ǖ Ǘ ǘ Ǚ ǚ Ǜ ǜ ǝ Ǟ ǟ
    "i", "o", "o", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "", "a", "a",
    // U+01E0 Ǡ ǡ Ǣ ǣ Ǥ ǥ Ǧ ǧ Ǩ ǩ Ǫ ǫ Ǭ ǭ Ǯ ǯ
    "a", "a", "ae", "ae", "g", "g", "g", "g", "k", "k", "o", "o", "o", "o", "", "",
    // U+01F0 ǰ Ǳ ǲ ǳ Ǵ ǵ Ƕ Ƿ Ǹ ǹ Ǻ ǻ Ǽ ǽ Ǿ ǿ
    "j", "dz", "dz", "dz", "g", "g", "", "", "n", "n", "a", "a", "ae", "ae", "o", "o",
    // U+0200 Ȁ ȁ Ȃ ȃ Ȅ ȅ Ȇ ȇ Ȉ ȉ Ȋ ȋ Ȍ ȍ Ȏ ȏ
    "a", "a", "a", "a", "e", "e", "e", "e", "i", "i", "i", "i", "o", "o", "o", "o",
    // U+0210 Ȑ ȑ Ȓ ȓ Ȕ ȕ Ȗ ȗ Ș ș Ț ț Ȝ ȝ Ȟ ȟ
    "r", "r", "r", "r", "u", "u", "u", "u", "s", "s", "t", "t", "", "", "h", "h",
    // U+0220 Ƞ ȡ Ȣ ȣ Ȥ ȥ Ȧ ȧ Ȩ ȩ Ȫ ȫ Ȭ ȭ Ȯ ȯ
    "n", "d", "", "", "z", "z", "a", "a", "e", "e", "o", "o", "o", "o", "o", "o",
    // U+0230 Ȱ ȱ Ȳ ȳ ȴ ȵ ȶ ȷ ȸ ȹ Ⱥ Ȼ ȼ Ƚ Ⱦ ȿ
    "o", "o", "y", "y", "l", "n", "t", "j", "", "", "a", "c", "c", "l", "t", "s",
    // U+0240 ɀ Ɂ ɂ Ƀ Ʉ Ʌ Ɇ ɇ Ɉ ɉ Ɋ ɋ Ɍ ɍ Ɏ ɏ
    "z", "", "", "b", "u", "", "e", "e", "j", "j", "q", "q", "r", "r", "y", "y",
};
// clang-format on
static_assert(std::size(LATIN_BASES) == LATIN_LAST - LATIN_FIRST + 1);

// Greek capitals and vowels with accents or diaeresis, each to its plain
// lower-case letter; 0 where the character is kept.
constexpr char32_t GREEK_FIRST = 0x0386;         // Ά
constexpr char32_t GREEK_LAST = 0x03CE;          // ώ
constexpr char32_t GREEK_CAPITAL_FIRST = 0x0391; // Α
constexpr char32_t GREEK_CAPITAL_LAST = 0x03A9;  // Ω
constexpr char32_t GREEK_UNASSIGNED = 0x03A2;    // between Ρ and Σ; its +0x20 would be final sigma
constexpr char32_t GREEK_CASE_OFFSET = 0x20;

constexpr auto GREEK_LOWER = [] {
  std::array<char16_t, GREEK_LAST - GREEK_FIRST + 1> lower{};
  for (char32_t capital = GREEK_CAPITAL_FIRST; capital <= GREEK_CAPITAL_LAST; ++capital)
    if (capital != GREEK_UNASSIGNED) lower[capital - GREEK_FIRST] = char16_t(capital + GREEK_CASE_OFFSET);
  constexpr std::pair<char16_t, char16_t> accented[] = {
      {u'Ά', u'α'}, {u'Έ', u'ε'}, {u'Ή', u'η'}, {u'Ί', u'ι'}, {u'Ό', u'ο'}, {u'Ύ', u'υ'}, {u'Ώ', u'ω'},
      {u'ΐ', u'ι'}, {u'Ϊ', u'ι'}, {u'Ϋ', u'υ'}, {u'ά', u'α'}, {u'έ', u'ε'}, {u'ή', u'η'}, {u'ί', u'ι'},
      {u'ΰ', u'υ'}, {u'ϊ', u'ι'}, {u'ϋ', u'υ'}, {u'ό', u'ο'}, {u'ύ', u'υ'}, {u'ώ', u'ω'},
  };
  for (const auto& [marked, plain] : accented) lower[marked - GREEK_FIRST] = plain;
  return lower;
}();

// Cyrillic capitals: Ѐ..Џ lower to ѐ..џ, А..Я to а..я.
constexpr char32_t CYRILLIC_MARKED_FIRST = 0x0400; // Ѐ
constexpr char32_t CYRILLIC_BASIC_FIRST = 0x0410;  // А
constexpr char32_t CYRILLIC_CAPITAL_LAST = 0x042F; // Я
constexpr char32_t CYRILLIC_MARKED_OFFSET = 0x50;
constexpr char32_t CYRILLIC_BASIC_OFFSET = 0x20;

bool isContinuation(unsigned char byte) { return (byte & CONTINUATION_MASK) == CONTINUATION_TAG; }

bool inRange(unsigned char byte, unsigned char first, unsigned char last) { return byte >= first && byte <= last; }

// The length of the well-formed three- or four-byte sequence at `in`, or 1
// when there is none, so the lead byte is kept on its own and the bytes after
// it are read afresh.
std::size_t longSequenceLength(const char* in, const char* end) {
  const auto byteAt = [&](std::size_t offset) { return static_cast<unsigned char>(in[offset]); };
  const unsigned char lead = byteAt(0);
  unsigned char secondFirst = CONTINUATION_FIRST;
  unsigned char secondLast = CONTINUATION_LAST;
  std::size_t length = 0;
  if (inRange(lead, THREE_BYTE_FIRST, THREE_BYTE_LAST)) {
    length = 3;
    if (lead == OVERLONG_THREE_BYTE_LEAD) secondFirst = OVERLONG_THREE_BYTE_SECOND_FIRST;
    if (lead == SURROGATE_LEAD) secondLast = SURROGATE_SECOND_LAST;
  } else if (inRange(lead, FOUR_BYTE_FIRST, FOUR_BYTE_LAST)) {
    length = 4;
    if (lead == OVERLONG_FOUR_BYTE_LEAD) secondFirst = OVERLONG_FOUR_BYTE_SECOND_FIRST;
    if (lead == FOUR_BYTE_LAST) secondLast = LAST_FOUR_BYTE_SECOND_LAST;
  }
  if (length == 0 || static_cast<std::size_t>(end - in) < length || !inRange(byteAt(1), secondFirst, secondLast))
    return 1;
  for (std::size_t offset = 2; offset < length; ++offset)
    if (!isContinuation(byteAt(offset))) return 1;
  return length;
}

char* writeTwoBytes(char32_t codePoint, char* out) {
  *out++ = static_cast<char>(TWO_BYTE_TAG | (codePoint >> CONTINUATION_SHIFT));
  *out++ = static_cast<char>(CONTINUATION_TAG | (codePoint & CONTINUATION_BITS));
  return out;
}

// Writes the folded form of a two-byte character (never longer than the
// character itself) and returns the end of what was written.
char* foldTwoByte(char32_t codePoint, char lead, char trail, char* out) {
  if (codePoint >= LATIN_FIRST && codePoint <= LATIN_LAST) {
    const char* letters = LATIN_BASES[codePoint - LATIN_FIRST];
    if (letters[0] != '\0') {
      *out++ = letters[0];
      if (letters[1] != '\0') *out++ = letters[1];
      return out;
    }
  } else if (codePoint >= GREEK_FIRST && codePoint <= GREEK_LAST) {
    if (const char16_t lower = GREEK_LOWER[codePoint - GREEK_FIRST]) return writeTwoBytes(lower, out);
  } else if (codePoint >= CYRILLIC_MARKED_FIRST && codePoint <= CYRILLIC_CAPITAL_LAST) {
    const char32_t offset = codePoint < CYRILLIC_BASIC_FIRST ? CYRILLIC_MARKED_OFFSET : CYRILLIC_BASIC_OFFSET;
    return writeTwoBytes(codePoint + offset, out);
  }
  *out++ = lead;
  *out++ = trail;
  return out;
}

} // namespace

std::string FoldForSearch(std::string_view text) {
  std::string folded;
  AppendFoldedForSearch(text, folded);
  return folded;
}

void AppendFoldedForSearch(std::string_view text, std::string& folded) {
  // Folding never lengthens a character, so the text's own size is room
  // enough; the output is written in place and trimmed at the end.
  const std::size_t start = folded.size();
  folded.resize(start + text.size());
  char* out = folded.data() + start;
  const char* in = text.data();
  const char* const end = in + text.size();
  while (in != end) {
    auto lead = static_cast<unsigned char>(*in);
    if (lead < ASCII_END) {
      // Names are mostly ASCII: stay in this loop for the whole run.
      do {
        *out++ = static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + CASE_OFFSET : lead);
      } while (++in != end && (lead = static_cast<unsigned char>(*in)) < ASCII_END);
      continue;
    }
    if (inRange(lead, TWO_BYTE_FIRST, TWO_BYTE_LAST) && end - in > 1 &&
        isContinuation(static_cast<unsigned char>(in[1]))) {
      const char32_t codePoint = char32_t(lead & TWO_BYTE_LEAD_BITS) << CONTINUATION_SHIFT |
                                 (static_cast<unsigned char>(in[1]) & CONTINUATION_BITS);
      out = foldTwoByte(codePoint, in[0], in[1], out);
      in += 2;
      continue;
    }
    // Longer characters all lie outside the tables, and bytes that are not
    // UTF-8 are kept one by one.
    for (const char* const stop = in + longSequenceLength(in, end); in != stop; ++in) *out++ = *in;
  }
  folded.resize(static_cast<std::size_t>(out - folded.data()));
}

} // namespace tarn
