/*
 * Describes the behaviour of a settings store as data, each case being a list of changes and the
 * reads that must follow from them, and runs the whole table against a given store. Small helper
 * functions build the changes and reads, so that the table reads almost like sentences. The runner
 * first clears the entries it will change, then applies the changes of all cases, and only then
 * does any reading. A case can therefore also fail because another one disturbed its entries,
 * which is why no two cases may change the same section.
 */
#pragma once

// What every ProfileStore must do, as a table of cases that runs against any
// store: the in-memory one and the desktop's. Each case keeps to sections of
// its own, so all of them share one store, and the reads can go to the same
// data opened afresh (as after a restart).

#include "platform/ProfileStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace tarn::test {

// The kind decides which value counts: text for WRITE_TEXT, number for WRITE_NUMBER, and neither
// for REMOVE.
struct ProfileChange {
  enum Kind { WRITE_TEXT, WRITE_NUMBER, REMOVE };
  Kind kind;
  std::string section, entry, text;
  int number = 0;
};

// A read and its answer: as text when !asNumber, otherwise as a number.
struct ProfileRead {
  // Only the pair that matches asNumber is used; the other keeps its empty or zero values.
  std::string section, entry;
  bool asNumber;
  std::string textDefault, textExpected;
  int numberDefault = 0, numberExpected = 0;
};

// Changes are applied in the order given, and a case may rely on it: "Overwrite" writes the same
// entry twice and expects the later value.
struct ProfileStoreCase {
  const char* name;
  std::vector<ProfileChange> changes;
  std::vector<ProfileRead> reads;
};

// The number is left out and takes its initial value of 0, which a text write never looks at.
inline ProfileChange writesText(std::string section, std::string entry, std::string text) {
  return {ProfileChange::WRITE_TEXT, std::move(section), std::move(entry), std::move(text)};
}
inline ProfileChange writesNumber(std::string section, std::string entry, int number) {
  return {ProfileChange::WRITE_NUMBER, std::move(section), std::move(entry), {}, number};
}
inline ProfileChange removes(std::string section, std::string entry) {
  return {ProfileChange::REMOVE, std::move(section), std::move(entry), {}, 0};
}
// The default comes before the expected answer, and as both are strings, swapping them would still
// compile. readsText("Text", "Empty", "x", "") demands the stored empty text, not the default "x".
inline ProfileRead readsText(std::string section, std::string entry, std::string defaultText, std::string expected) {
  return {std::move(section), std::move(entry), false, std::move(defaultText), std::move(expected)};
}
// The same order holds here: readsNumber("Number", "Zero", 5, 0) must find the stored 0, so a
// store may not treat zero as missing.
inline ProfileRead readsNumber(std::string section, std::string entry, int defaultNumber, int expected) {
  return {std::move(section), std::move(entry), true, {}, {}, defaultNumber, expected};
}

// Where a stored value is expected, the default given differs from it ("x" for text and 5 for
// numbers), so a store that merely hands back the default is caught. Where the default itself is
// expected, the entry is missing, was removed, or holds text that is no number. A new case needs a
// section name that no other case changes, and defaults chosen in the same way.
inline const std::vector<ProfileStoreCase>& profileStoreCases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Some entries look alike on purpose: "Same" and "same" differ only in case, and "Search"
  // is just the start of the stored "Search Type", so names must match exactly. As a number,
  // "99999999999" gives the default because it is beyond INT_MAX, and " 8" does so because of its
  // blank. Numbers and text share one entry: 4000 reads back as "4000", and writing "one" over a 1
  // leaves nothing to read as a number.
  static const std::vector<ProfileStoreCase> cases = {
      {"MissingEntryGivesTheDefault",
       {writesText("Missing", "Present", "here")},
       {readsText("Missing", "Absent", "fallback", "fallback"), readsNumber("Missing", "Absent", 7, 7),
        readsText("Missing Section", "Present", "fallback", "fallback")}},
      {"TextRoundTrip",
       {writesText("Text", "Name", "Tarn"), writesText("Text", "Empty", "")},
       {readsText("Text", "Name", "x", "Tarn"), readsText("Text", "Empty", "x", "")}},
      {"NumberRoundTrip",
       {writesNumber("Number", "Zero", 0), writesNumber("Number", "Negative", -42),
        writesNumber("Number", "Largest", INT_MAX), writesNumber("Number", "Smallest", INT_MIN)},
       {readsNumber("Number", "Zero", 5, 0), readsNumber("Number", "Negative", 5, -42),
        readsNumber("Number", "Largest", 5, INT_MAX), readsNumber("Number", "Smallest", 5, INT_MIN)}},
      {"NumberReadAsText",
       {writesNumber("Number Text", "Hash", 4000), writesNumber("Number Text", "Negative", -7)},
       {readsText("Number Text", "Hash", "x", "4000"), readsText("Number Text", "Negative", "x", "-7")}},
      {"NumericTextReadAsNumber",
       {writesText("Digits", "Positive", "17"), writesText("Digits", "Negative", "-3"),
        writesText("Digits", "Zero", "0")},
       {readsNumber("Digits", "Positive", 5, 17), readsNumber("Digits", "Negative", 5, -3),
        readsNumber("Digits", "Zero", 5, 0)}},
      // Only a whole decimal number that fits counts.
      {"OtherTextReadAsNumberGivesTheDefault",
       {writesText("Words", "Trailing", "17 apples"), writesText("Words", "Leading", "x17"),
        writesText("Words", "Blank", " 8"), writesText("Words", "Empty", ""), writesText("Words", "Flag", "True"),
        writesText("Words", "TooLarge", "99999999999"), writesText("Words", "Fraction", "1.5")},
       {readsNumber("Words", "Trailing", 5, 5), readsNumber("Words", "Leading", 5, 5),
        readsNumber("Words", "Blank", 5, 5), readsNumber("Words", "Empty", 5, 5), readsNumber("Words", "Flag", 5, 5),
        readsNumber("Words", "TooLarge", 5, 5), readsNumber("Words", "Fraction", 5, 5)}},
      {"Overwrite",
       {writesText("Overwrite", "Text", "old"), writesText("Overwrite", "Text", "new"),
        writesNumber("Overwrite", "NumberToText", 1), writesText("Overwrite", "NumberToText", "one"),
        writesText("Overwrite", "TextToNumber", "one"), writesNumber("Overwrite", "TextToNumber", 2)},
       {readsText("Overwrite", "Text", "x", "new"), readsText("Overwrite", "NumberToText", "x", "one"),
        readsNumber("Overwrite", "NumberToText", 5, 5), readsNumber("Overwrite", "TextToNumber", 5, 2)}},
      {"Remove",
       {writesText("Remove", "Text", "gone"), writesNumber("Remove", "Number", 3), writesText("Remove", "Kept", "k"),
        removes("Remove", "Text"), removes("Remove", "Number")},
       {readsText("Remove", "Text", "x", "x"), readsNumber("Remove", "Number", 5, 5),
        readsText("Remove", "Kept", "x", "k")}},
      {"RemovingAMissingEntryIsHarmless",
       {writesText("Remove Missing", "Kept", "k"), removes("Remove Missing", "Never"),
        removes("Never Written", "Never")},
       {readsText("Remove Missing", "Kept", "x", "k"), readsText("Remove Missing", "Never", "x", "x")}},
      {"SectionsAndEntriesAreSeparate",
       {writesText("Left", "Same", "left"), writesText("Right", "Same", "right"), writesText("Left", "Other", "other"),
        writesText("Left", "same", "lower case"), writesText("Gone", "Same", "g"), removes("Gone", "Same")},
       {readsText("Left", "Same", "x", "left"), readsText("Right", "Same", "x", "right"),
        readsText("Left", "Other", "x", "other"), readsText("Left", "same", "x", "lower case"),
        readsText("Gone", "Same", "x", "x"), readsText("Right", "Other", "x", "x")}},
      {"NamesWithBlanks",
       {writesText("Primary Time Control", "Search Type", "Tournament"),
        writesNumber("Primary Time Control", "Opening Style", 4)},
       {readsText("Primary Time Control", "Search Type", "x", "Tournament"),
        readsNumber("Primary Time Control", "Opening Style", 5, 4),
        readsText("Primary Time Control", "Search", "x", "x")}},
      // Characters that mean something in a settings file.
      {"AwkwardValues",
       {writesText("Awkward", "Equals", "a=b"), writesText("Awkward", "Semicolon", "a;b"),
        writesText("Awkward", "Quotes", "\"quoted\" and 'single'"), writesText("Awkward", "Padded", "  padded  "),
        writesText("Awkward", "Comma", "Smith, John"), writesText("Awkward", "Hash", "#not a comment"),
        writesText("Awkward", "At", "@Rect(1 2 3 4)"), writesText("Awkward", "Backslash", "C:\\games\\a b.pgn"),
        writesText("Awkward", "Brackets", "[Section]"), writesText("Awkward", "Accented", "Tal, Mikha\xC3\xAFl")},
       {readsText("Awkward", "Equals", "x", "a=b"), readsText("Awkward", "Semicolon", "x", "a;b"),
        readsText("Awkward", "Quotes", "x", "\"quoted\" and 'single'"),
        readsText("Awkward", "Padded", "x", "  padded  "), readsText("Awkward", "Comma", "x", "Smith, John"),
        readsText("Awkward", "Hash", "x", "#not a comment"), readsText("Awkward", "At", "x", "@Rect(1 2 3 4)"),
        readsText("Awkward", "Backslash", "x", "C:\\games\\a b.pgn"),
        readsText("Awkward", "Brackets", "x", "[Section]"),
        readsText("Awkward", "Accented", "x", "Tal, Mikha\xC3\xAFl")}},
  };
  return cases;
}

// Applies every case's changes to `store`, then checks every read against
// `reopen()` when given (the same data seen afresh), else against `store`.
// Entries a case touches are removed first, so a store that already holds
// data from an earlier run is fine.
inline void runProfileStoreContract(ProfileStore& store, const std::function<const ProfileStore&()>& reopen = nullptr) {
  // This loop finishes all the writing before anything is read, so a store that mixes up sections
  // or entries shows it in the reads of some other case.
  for (const ProfileStoreCase& c : profileStoreCases()) {
    // Clears only entries that a case changes. One that is merely read, such as "Missing /
    // Absent", has to be absent already, which holds as long as no case ever writes it. For a
    // fresh store these calls also remove entries that do not exist, which must do no harm.
    for (const ProfileChange& change : c.changes) store.removeEntry(change.section, change.entry);
    for (const ProfileChange& change : c.changes) {
      // There is no default branch, so a kind added later would be passed over in silence unless
      // it gets a case here.
      switch (change.kind) {
      case ProfileChange::WRITE_TEXT: store.writeString(change.section, change.entry, change.text); break;
      case ProfileChange::WRITE_NUMBER: store.writeInt(change.section, change.entry, change.number); break;
      case ProfileChange::REMOVE: store.removeEntry(change.section, change.entry); break;
      }
    }
  }
  // reopen is called once, after the last write, so it sees the finished data. The store it
  // returns has to live until the reads below are done, because only a reference is kept. An empty
  // function counts as false and selects the store that was written to.
  const ProfileStore& reader = reopen ? reopen() : store;
  for (const ProfileStoreCase& c : profileStoreCases()) {
    // The case name and the entry are added to a failure message, as the checks below are shared
    // by the whole table and their line alone would not tell which read went wrong.
    SCOPED_TRACE(c.name);
    for (const ProfileRead& read : c.reads) {
      SCOPED_TRACE(read.section + " / " + read.entry);
      // Both branches use EXPECT, so one wrong answer does not stop the remaining reads, and a
      // single run lists everything a store gets wrong.
      if (read.asNumber)
        EXPECT_EQ(reader.readInt(read.section, read.entry, read.numberDefault), read.numberExpected);
      else
        EXPECT_EQ(reader.readString(read.section, read.entry, read.textDefault), read.textExpected);
    }
  }
}

} // namespace tarn::test
