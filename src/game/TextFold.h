#pragma once

// Text folded for searching: what a person types into a filter finds a name
// written with capitals or accents ("ovre" finds "Øvre", "muller" finds
// "Müller", "STRASSE" finds "Straße").

#include <string>
#include <string_view>

namespace tarn {

// The UTF-8 text in lower case without accents: ASCII letters lowered, Latin
// letters with diacritics reduced to their base letters (ligatures and
// special letters spelled out: "æ" → "ae", "ß" → "ss", "ø" → "o", "đ" → "d"),
// Greek and Cyrillic capitals lowered; other characters kept as they stand.
// Bytes that are not valid UTF-8 are kept as they are, one by one.
std::string FoldForSearch(std::string_view text);

// FoldForSearch(text) appended to `folded`, for callers that fold many texts
// into one buffer.
void AppendFoldedForSearch(std::string_view text, std::string& folded);

} // namespace tarn
