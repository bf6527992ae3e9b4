/*
 * Checks how preferences are loaded from a profile store and saved back to it. Each round trip
 * puts entries into a MemoryProfileStore, lets load() turn them into fields with defaults and
 * limits applied, checks the fields, then lets save() write to the same store and checks the
 * entries. Using one store for both steps matters, because some entries must be removed by the
 * save and others must stay. The last tests cover the fixed order of the advanced options and the
 * store's own conversion between text and numbers.
 */
#include "settings/ProfilePreferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarn {
namespace {

// One entry as it should stand in the store: text, or a number when isInteger.
struct Stored {
  // Section and name together identify an entry. Of text and number only the one chosen by
  // isInteger has a meaning; the helpers below leave the other empty or 0.
  std::string section;
  std::string name;
  bool isInteger;
  std::string text;
  int number;
};

// Compares the whole store, including the order of its entries, so a missing, extra or moved entry
// fails the test as well as a wrong value.
void expectEntries(const MemoryProfileStore& store, const std::vector<Stored>& expected) {
  // A different count ends this function at once, since the loop uses the same index for both
  // lists and could otherwise run past the end of the store's entries.
  ASSERT_EQ(store.entries().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const MemoryProfileStore::Entry& entry = store.entries()[i];
    const Stored& want = expected[i];
    SCOPED_TRACE(want.section + " / " + want.name);
    EXPECT_EQ(entry.section, want.section);
    EXPECT_EQ(entry.name, want.name);
    EXPECT_EQ(entry.isInteger, want.isInteger);
    // Only the member that belongs to the entry's kind is compared. The kind itself is checked
    // just before, so a number stored as text does not pass.
    if (want.isInteger)
      EXPECT_EQ(entry.number, want.number);
    else
      EXPECT_EQ(entry.text, want.text);
  }
}

// These two helpers keep the expected lists readable and make the kind of each entry visible:
// flags, time controls and colors are kept as text, while sizes and depths are saved as integers.
Stored text(const char* section, const char* name, const char* value) { return {section, name, false, value, 0}; }
Stored integer(const char* section, const char* name, int value) { return {section, name, true, "", value}; }

TEST(ProfilePreferences, EmptyProfileLoadsTheDefaultsAndSavesEveryEntry) {
  MemoryProfileStore store;
  // With nothing stored, each field has to come from its default. The save further down then shows
  // that those defaults are written out and not left for the next load to guess.
  const ProfilePreferences loaded = ProfilePreferences::load(store);
  EXPECT_EQ(loaded.primaryTimeControl.type, TimeControl::TIME);
  // The time is held in hundredths of a second, so 500 here is saved as "5" under Seconds.
  EXPECT_EQ(loaded.primaryTimeControl.value0, 500);
  EXPECT_EQ(loaded.secondaryTimeControl.type, TimeControl::NONE);
  // Flags are numbers in memory, 1 for on and 0 for off, and are saved as the words "True" and
  // "False".
  for (const std::int32_t flag :
       {loaded.beepAfterMove, loaded.beepOnError, loaded.canResign, loaded.thinkWhenIdle, loaded.useOpeningBook,
        loaded.useBookLearning, loaded.checkExtensions, loaded.pawnPushExtensions, loaded.forcedExtensions,
        loaded.recaptureExtensions, loaded.useHistory, loaded.autoSizeHashTable, loaded.showMoveList,
        loaded.showHighlights, loaded.showMoveEntry})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(loaded.openingStyle, 0);
  EXPECT_EQ(loaded.nullDepth, 2);
  EXPECT_EQ(loaded.killerSlots, 2);
  EXPECT_EQ(loaded.hashTableSize, 4000);
  // Colors are saved as six hexadecimal digits without a prefix, so this value is expected as the
  // text "80ffff" below.
  EXPECT_EQ(loaded.lightColor, 0x80ffffu);
  EXPECT_EQ(loaded.darkColor, 0x408080u);

  loaded.save(store);
  // The list fixes the order in which save() writes, so a new preference needs a line here at the
  // same position. A time control saves only the values that its type uses: "Time" writes Seconds,
  // and "None" writes nothing beyond its type.
  expectEntries(store, {
                           text("Primary Time Control", "Search Type", "Time"),
                           text("Primary Time Control", "Seconds", "5"),
                           text("Secondary Time Control", "Search Type", "None"),
                           text("Preferences", "Beep After Move", "True"),
                           text("Preferences", "Beep On Error", "True"),
                           text("Preferences", "Can Resign", "True"),
                           text("Preferences", "Think When Idle", "True"),
                           text("Preferences", "Use Opening Book", "True"),
                           text("Preferences", "Use Book Learning", "True"),
                           integer("Preferences", "Opening Style", 0),
                           integer("Advanced", "NullDepth", 2),
                           integer("Advanced", "Killers", 2),
                           text("Advanced", "CheckExtensions", "True"),
                           text("Advanced", "PawnPushExtensions", "True"),
                           text("Advanced", "ForcedExtensions", "True"),
                           text("Advanced", "RecaptureExtensions", "True"),
                           text("Advanced", "History", "True"),
                           text("Advanced", "AutoSizeHashTable", "True"),
                           integer("Advanced", "HashTableSize", 4000),
                           integer("Location", "x", 100),
                           integer("Location", "y", 50),
                           integer("Location", "width", 400),
                           integer("Location", "height", 400),
                           text("Colors", "light", "80ffff"),
                           text("Colors", "dark", "408080"),
                           text("Preferences", "Show Move List", "True"),
                           integer("Preferences", "Strength Elo", 0),
                           text("Preferences", "Show Highlights", "True"),
                           text("Preferences", "New Moves Replace Rest", "False"),
                           text("Preferences", "Tarn Moves At Once", "True"),
                           text("Preferences", "Show Move Entry", "True"),
                           integer("Preferences", "Panel Font", 0),
                           integer("Preferences", "Analysis Lines", 3),
                           text("Preferences", "Show Analysis Arrows", "True"),
                           text("Preferences", "Show Evaluation Bar", "True"),
                           text("Preferences", "White Engine", ""),
                           integer("Preferences", "White Clock Minutes", 5),
                           integer("Preferences", "White Clock Increment", 3),
                           text("Preferences", "Black Engine", ""),
                           integer("Preferences", "Black Clock Minutes", 5),
                           integer("Preferences", "Black Clock Increment", 3),
                           text("Preferences", "Analysis Engine", ""),
                           integer("Preferences", "Review Time", 1000),
                           integer("Preferences", "Review Depth", 16),
                           integer("Preferences", "Game List Width", 0),
                           integer("Preferences", "Game List Height", 0),
                       });
}

// Loading then saving a profile that holds the given entries: what each field
// becomes, and what the entries read after saving.
struct ProfileCase {
  // The name is also used for the test's own name, so it may contain only letters and digits and
  // must be unique among the cases.
  const char* name;
  std::vector<Stored> before;
  // Runs between the load and the save, so it sees the fields exactly as they were loaded.
  std::function<void(const ProfilePreferences&)> checkLoaded;
  std::vector<Stored> after;                                // entries that must hold exactly these values after saving
  // Pairs of section and name. An entry listed here may have been stored before and deleted by the
  // save, or never written at all; either way it must be absent at the end.
  std::vector<std::pair<const char*, const char*>> removed; // entries that must be gone
};

// Prints the case by its name, because the struct holds functions and lists that GoogleTest cannot
// show in a useful form.
void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

class ProfileRoundTrip : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileRoundTrip, LoadsAndSavesBack) {
  MemoryProfileStore store;
  // Numbers and texts go in by different calls, so a case can store a value in the other kind than
  // the one save() uses, as AdvancedValues does with its hash table size.
  for (const Stored& entry : GetParam().before) {
    if (entry.isInteger)
      store.writeInt(entry.section, entry.name, entry.number);
    else
      store.writeString(entry.section, entry.name, entry.text);
  }
  const ProfilePreferences loaded = ProfilePreferences::load(store);
  GetParam().checkLoaded(loaded);
  // Saves over the store that was just loaded. Old entries are still in it, so the checks below
  // can tell a replaced or removed entry from one that was left alone.
  loaded.save(store);
  for (const Stored& want : GetParam().after) {
    SCOPED_TRACE(want.section + " / " + want.name);
    const MemoryProfileStore::Entry* entry = store.find(want.section, want.name);
    // A missing entry ends the test here, because the lines below read through the pointer.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->isInteger, want.isInteger);
    if (want.isInteger)
      EXPECT_EQ(entry->number, want.number);
    else
      EXPECT_EQ(entry->text, want.text);
  }
  // find() returns null when the store has no such entry, which is what each removed pair must
  // give.
  for (const auto& [section, name] : GetParam().removed) EXPECT_EQ(store.find(section, name), nullptr) << name;
}

// A case lists only the entries it cares about, although save() writes many more.
// UnknownSearchTypeIsRemoved loads the type as UNKNOWN; saving then deletes the Search Type entry
// but leaves the stored Seconds at "9". The font cases show that 0 and 1 are the known numbers: 9
// is loaded as font 0 and saved as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRoundTrip,
    ::testing::Values(
        ProfileCase{"LowerCaseTrueIsFalse",
                    {text("Preferences", "Think When Idle", "true"), text("Advanced", "History", "False")},
                    [](const ProfilePreferences& p) {
                      // The flag words are compared exactly, so "true" counts as off and is saved
                      // back as "False". A flag with no entry, like beepAfterMove here, keeps its
                      // default of 1.
                      EXPECT_EQ(p.thinkWhenIdle, 0);
                      EXPECT_EQ(p.useHistory, 0);
                      EXPECT_EQ(p.beepAfterMove, 1);
                    },
                    {text("Preferences", "Think When Idle", "False"), text("Advanced", "History", "False")},
                    {}},
        ProfileCase{"LocationIsAlwaysTheFixedRectangle",
                    {integer("Location", "width", 640), integer("Location", "x", 7)},
                    [](const ProfilePreferences& p) {
                      // The stored width of 640 and x of 7 are ignored on loading, and saving then
                      // overwrites them with the fixed 400 and 100.
                      EXPECT_EQ(p.width, 400);
                      EXPECT_EQ(p.x, 100);
                    },
                    {integer("Location", "width", 400), integer("Location", "x", 100)},
                    {}},
        ProfileCase{"Tournament",
                    {text("Primary Time Control", "Search Type", "Tournament"),
                     text("Primary Time Control", "Moves", "40"), text("Primary Time Control", "Minutes", "120")},
                    [](const ProfilePreferences& p) {
                      // What value0 and value1 mean depends on the type. For a tournament control
                      // they are the moves and the minutes, so 40 moves in 120 minutes, and no
                      // Seconds entry may appear.
                      EXPECT_EQ(p.primaryTimeControl.type, TimeControl::TOURNAMENT);
                      EXPECT_EQ(p.primaryTimeControl.value0, 40);
                      EXPECT_EQ(p.primaryTimeControl.value1, 120);
                    },
                    {text("Primary Time Control", "Search Type", "Tournament"),
                     text("Primary Time Control", "Moves", "40"), text("Primary Time Control", "Minutes", "120")},
                    {{"Primary Time Control", "Seconds"}}},
        ProfileCase{"IncrementalWithDefaults",
                    {text("Secondary Time Control", "Search Type", "Incremental")},
                    [](const ProfilePreferences& p) {
                      // Here value0 is the increment and value1 the minutes. Neither is stored, so
                      // the defaults 12 and 2 are used, and the save must put each under its right
                      // name: swapping them would give 12 minutes and an increment of 2.
                      EXPECT_EQ(p.secondaryTimeControl.type, TimeControl::INCREMENTAL);
                      EXPECT_EQ(p.secondaryTimeControl.value0, 12);
                      EXPECT_EQ(p.secondaryTimeControl.value1, 2);
                    },
                    {text("Secondary Time Control", "Minutes", "2"), text("Secondary Time Control", "Increment", "12")},
                    {}},
        ProfileCase{"PlyAndGame",
                    {text("Primary Time Control", "Search Type", "Ply"), text("Primary Time Control", "ply", "7"),
                     text("Secondary Time Control", "Search Type", "Game")},
                    [](const ProfilePreferences& p) {
                      // A ply control keeps its depth in value0 under the lower-case entry name
                      // "ply". A game control uses value1 for its minutes, which are 60 when none
                      // are stored.
                      EXPECT_EQ(p.primaryTimeControl.type, TimeControl::PLY);
                      EXPECT_EQ(p.primaryTimeControl.value0, 7);
                      EXPECT_EQ(p.secondaryTimeControl.type, TimeControl::GAME);
                      EXPECT_EQ(p.secondaryTimeControl.value1, 60);
                    },
                    {text("Primary Time Control", "ply", "7"), text("Secondary Time Control", "Minutes", "60")},
                    {}},
        // The names are compared byte for byte: "time" is no type.
        ProfileCase{"UnknownSearchTypeIsRemoved",
                    {text("Primary Time Control", "Search Type", "time"), text("Primary Time Control", "Seconds", "9")},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.primaryTimeControl.type, TimeControl::UNKNOWN); },
                    {text("Primary Time Control", "Seconds", "9")},
                    {{"Primary Time Control", "Search Type"}}},
        ProfileCase{
            "NumbersAreReadFromTheStartOfTheText",
            {text("Primary Time Control", "Search Type", "Target"), text("Primary Time Control", "Seconds", "12abc"),
             text("Secondary Time Control", "Search Type", "Ply"), text("Secondary Time Control", "ply", "deep")},
            [](const ProfilePreferences& p) {
              // Digits at the start are used and the rest is dropped: "12abc" is 12 seconds, held
              // as 1200 hundredths, and "deep" has no digits and gives 0. Because of the factor of
              // 100, the next case limits the seconds to 21474836, which makes 2147483600 and
              // still fits a 32-bit number, where one second more would not.
              EXPECT_EQ(p.primaryTimeControl.value0, 1200);
              EXPECT_EQ(p.secondaryTimeControl.value0, 0);
            },
            {text("Primary Time Control", "Seconds", "12"), text("Secondary Time Control", "ply", "0")},
            {}},
        ProfileCase{"HugeSecondsDoNotOverflow",
                    {text("Primary Time Control", "Seconds", "99999999999")},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.primaryTimeControl.value0, 2147483600); },
                    {text("Primary Time Control", "Seconds", "21474836")},
                    {}},
        ProfileCase{"ReviewLimitsStayInRangeAndNeverBothNone",
                    {integer("Preferences", "Review Time", -5), integer("Preferences", "Review Depth", 0)},
                    [](const ProfilePreferences& p) {
                      // The time of -5 is raised to 0, which means no time limit. A depth of 0
                      // would mean no depth limit either, so the depth goes back to its default of
                      // 16.
                      EXPECT_EQ(p.reviewMoveTimeMs, 0);
                      EXPECT_EQ(p.reviewDepth, 16) << "a review needs one limit";
                    },
                    {integer("Preferences", "Review Time", 0), integer("Preferences", "Review Depth", 16)},
                    {}},
        ProfileCase{"GameListSizeStaysInRange",
                    {integer("Preferences", "Game List Width", 900), integer("Preferences", "Game List Height", -40)},
                    [](const ProfilePreferences& p) {
                      // A positive width is kept as stored, while the negative height is raised to
                      // 0, the value that a fresh profile also has.
                      EXPECT_EQ(p.gameListWidth, 900);
                      EXPECT_EQ(p.gameListHeight, 0);
                    },
                    {integer("Preferences", "Game List Width", 900), integer("Preferences", "Game List Height", 0)},
                    {}},
        ProfileCase{"Colors",
                    {text("Colors", "light", "FF00aa"), text("Colors", "dark", "not a colour")},
                    [](const ProfilePreferences& p) {
                      // Upper-case and lower-case digits are both read, but the save writes lower
                      // case, so "FF00aa" comes back as "ff00aa". Text that is no hexadecimal
                      // number gives the default color, and the save replaces the bad text with
                      // it.
                      EXPECT_EQ(p.lightColor, 0xff00aau);
                      EXPECT_EQ(p.darkColor, 0x408080u);
                    },
                    {text("Colors", "light", "ff00aa"), text("Colors", "dark", "408080")},
                    {}},
        ProfileCase{"AdvancedValues",
                    {integer("Advanced", "NullDepth", 3), integer("Advanced", "Killers", 1),
                     text("Advanced", "HashTableSize", "64"), text("Advanced", "ForcedExtensions", "False"),
                     integer("Preferences", "Opening Style", 4)},
                    [](const ProfilePreferences& p) {
                      // The values are looked up by the index constants, so this checks that each
                      // constant points to its own field. The hash table size is stored as the
                      // text "64", is still read as a number, and is written back as an integer
                      // entry.
                      const auto options = p.advancedOptions();
                      EXPECT_EQ(options[ProfilePreferences::NULL_DEPTH], 3);
                      EXPECT_EQ(options[ProfilePreferences::KILLER_SLOTS], 1);
                      EXPECT_EQ(options[ProfilePreferences::CHECK_EXTENSIONS], 1);
                      EXPECT_EQ(options[ProfilePreferences::FORCED_EXTENSIONS], 0);
                      EXPECT_EQ(options[ProfilePreferences::HASH_TABLE_SIZE], 64);
                      EXPECT_EQ(p.openingStyle, 4);
                    },
                    {integer("Advanced", "NullDepth", 3), integer("Advanced", "HashTableSize", 64),
                     text("Advanced", "ForcedExtensions", "False"), integer("Preferences", "Opening Style", 4)},
                    {}},
        ProfileCase{"MoveListHidden",
                    {text("Preferences", "Show Move List", "False")},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.showMoveList, 0); },
                    {text("Preferences", "Show Move List", "False")},
                    {}},
        ProfileCase{"LimitedStrength",
                    {integer("Preferences", "Strength Elo", 1400)},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.strengthElo, 1400); },
                    {integer("Preferences", "Strength Elo", 1400)},
                    {}},
        ProfileCase{"HighlightsOff",
                    {text("Preferences", "Show Highlights", "False")},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.showHighlights, 0); },
                    {text("Preferences", "Show Highlights", "False")},
                    {}},
        ProfileCase{"NewMovesReplaceTheRest",
                    {text("Preferences", "New Moves Replace Rest", "True")},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.newMovesReplaceRest, 1); },
                    {text("Preferences", "New Moves Replace Rest", "True")},
                    {}},
        ProfileCase{"DesktopPanelFont",
                    {integer("Preferences", "Panel Font", 1)},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.panelFont, ProfilePreferences::DESKTOP_PANEL_FONT); },
                    {integer("Preferences", "Panel Font", 1)},
                    {}},
        // A number that names no font gives the panel's own.
        ProfileCase{
            "UnknownPanelFont",
            {integer("Preferences", "Panel Font", 9)},
            [](const ProfilePreferences& p) { EXPECT_EQ(p.panelFont, ProfilePreferences::BLACKLETTER_PANEL_FONT); },
            {integer("Preferences", "Panel Font", 0)},
            {}},
        ProfileCase{"MoveEntryHidden",
                    {text("Preferences", "Show Move Entry", "False")},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.showMoveEntry, 0); },
                    {text("Preferences", "Show Move Entry", "False")},
                    {}},
        ProfileCase{"AnalysisChoices",
                    {integer("Preferences", "Analysis Lines", 5), text("Preferences", "Show Analysis Arrows", "False"),
                     text("Preferences", "Show Evaluation Bar", "False")},
                    [](const ProfilePreferences& p) {
                      // Five is the largest number of lines accepted and one the smallest, so this
                      // value passes unchanged. In the cases that follow, 40 is lowered to 5 and
                      // -2 is raised to 1, and the corrected number is what gets saved.
                      EXPECT_EQ(p.analysisLines, 5);
                      EXPECT_EQ(p.showAnalysisArrows, 0);
                      EXPECT_EQ(p.showEvaluationBar, 0);
                    },
                    {integer("Preferences", "Analysis Lines", 5), text("Preferences", "Show Analysis Arrows", "False"),
                     text("Preferences", "Show Evaluation Bar", "False")},
                    {}},
        // A hand-edited number of lines is kept within what the menu offers.
        ProfileCase{"AnalysisLinesOutOfRange",
                    {integer("Preferences", "Analysis Lines", 40)},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.analysisLines, 5); },
                    {integer("Preferences", "Analysis Lines", 5)},
                    {}},
        ProfileCase{"AnalysisLinesBelowOne",
                    {integer("Preferences", "Analysis Lines", -2)},
                    [](const ProfilePreferences& p) { EXPECT_EQ(p.analysisLines, 1); },
                    {integer("Preferences", "Analysis Lines", 1)},
                    {}}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

TEST(ProfilePreferences, AdvancedOptionsComeInTheirFixedOrder) {
  ProfilePreferences preferences;
  // Each field gets a different number, so two swapped positions cannot go unnoticed. Values such
  // as 12 are no real flags, but advancedOptions() hands over the fields as they are.
  preferences.nullDepth = 10;
  preferences.killerSlots = 11;
  preferences.checkExtensions = 12;
  preferences.pawnPushExtensions = 13;
  preferences.forcedExtensions = 14;
  preferences.recaptureExtensions = 15;
  preferences.useHistory = 16;
  preferences.autoSizeHashTable = 17;
  preferences.hashTableSize = 18;
  // The position in this array is the meaning of each value. Inserting or moving a field shifts
  // the ones after it, so the index constants must change along with it.
  const std::array<std::int32_t, 9> expected = {10, 11, 12, 13, 14, 15, 16, 17, 18};
  EXPECT_EQ(preferences.advancedOptions(), expected);
}

TEST(MemoryProfileStore, ConvertsBetweenTextAndNumbers) {
  MemoryProfileStore store;
  store.writeInt("S", "n", -42);
  store.writeString("S", "digits", "17");
  store.writeString("S", "words", "17 apples");
  // A number can be read as text, and the next line shows that text made up of digits can be read
  // as a number. The fallback is used in neither case.
  EXPECT_EQ(store.readString("S", "n", "x"), "-42");
  EXPECT_EQ(store.readInt("S", "digits", 5), 17);
  // The whole text must be a number, so "17 apples" gives the fallback of 5 and not 17. This is
  // stricter than the seconds of a time control, where the leading digits are enough.
  EXPECT_EQ(store.readInt("S", "words", 5), 5);
  EXPECT_EQ(store.readInt("S", "missing", 5), 5);
  // The same name in another section is a different entry, so the -42 stored under "S" is not
  // found here.
  EXPECT_EQ(store.readString("Other", "n", "x"), "x");

  // Writing text over an integer entry replaces both its value and its kind. The count stays at 3
  // because no second entry with that name is added.
  store.writeString("S", "n", "again");
  EXPECT_EQ(store.readString("S", "n", "x"), "again");
  EXPECT_EQ(store.entries().size(), 3u);
  store.removeEntry("S", "n");
  // Removing an entry that does not exist does nothing, so the count below drops by one and not by
  // two.
  store.removeEntry("S", "never");
  EXPECT_EQ(store.find("S", "n"), nullptr);
  EXPECT_EQ(store.entries().size(), 2u);
}

} // namespace
} // namespace tarn
