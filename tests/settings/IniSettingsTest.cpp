/*
 * Checks that an IniSettings record survives being written as settings text and read again, and
 * that cut or damaged text leaves the defaults in place where it gives no usable value. For the
 * text tests, written() turns a record into text and readFrom() applies text to a record;
 * comparing the written forms covers all stored fields with one string comparison. DEFAULT_FILE is
 * the shared base, and many read cases replace single lines of it and state only the fields that
 * should change. Further tests go through real files in a temporary folder, and the last ones
 * check player captions and the measured search speed.
 */
#include "settings/IniSettings.h"

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace tarn {
namespace {

// The settings file of a record that holds every default.
const std::string DEFAULT_FILE = "[Startup]\n"
                                 "x= 0\n"
                                 "y= 0\n"
                                 "width= 0\n"
                                 "height= 0\n"
                                 "\n"
                                 "[Visual]\n"
                                 "boardcoords= 1\n"
                                 "bestLineAnimation= 1\n"
                                 "displayClocks= 1\n"
                                 "searchStatistics= 1\n"
                                 "whiteOnBottom= 1\n"
                                 "saveSettingsOnExit= 1\n"
                                 "whiteSquareColor= 8421504\n"
                                 "blackSquareColor= 5924984\n"
                                 "\n"
                                 "[ChessEngine]\n"
                                 "deepThinking= 1\n"
                                 "hashTableSize= 3001\n"
                                 "canResign= 1\n"
                                 "\n"
                                 "[Players]\n"
                                 "whitePlayer= \n"
                                 "whiteWhoPlays= 1\n"
                                 "whiteSearchmode= 2\n"
                                 "whiteTimeLimit= 500\n"
                                 "whitePlyLimit= 6\n"
                                 "whitePlaysOpeningBook= 1\n"
                                 "whiteOpeningStyle= 0\n"
                                 "whitePersonality= Tarn\n"
                                 "\n"
                                 "blackPlayer= \n"
                                 "blackWhoPlays= 0\n"
                                 "blackSearchmode= 2\n"
                                 "blackTimeLimit= 500\n"
                                 "blackPlyLimit= 6\n"
                                 "blackPlaysOpeningBook= 1\n"
                                 "blackOpeningStyle= 0\n"
                                 "blackPersonality= Tarn\n";

// A record in which every stored field differs from its default.
IniSettings changedSettings() {
  IniSettings settings;
  settings.boardcoords = 0;
  settings.whiteOnBottom = 0;
  settings.bestLineAnimation = 0;
  settings.searchStatistics = 0;
  settings.saveSettingsOnExit = 0;
  settings.displayClocks = 0;
  settings.whiteSquareColor = 0x00FFEEDD;
  settings.blackSquareColor = 0x00112233;
  settings.setWindowRect({-12, 34, 1024, 768});
  settings.deepThinking = 0;
  settings.canResign = 0;
  settings.hashTableSize = 250000;
  // The values stand in the order who plays, time limit, ply limit, search mode, opening book,
  // opening style and name. The names hold blanks and a tab because white space in a name is
  // altered on the way to the file.
  settings.players[WHITE] = {PlayerSettings::ENGINE, 1500, 9, PlayerSettings::FIXED_DEPTH, 0, 3, "Ann Marie Lee"};
  settings.players[BLACK] = {PlayerSettings::PERSON, 250, 4, PlayerSettings::FIXED_TIME, 0, 2, "Bo\tEk"};
  return settings;
}

std::string written(const IniSettings& settings) {
  std::ostringstream out;
  settings.writeIni(out);
  return out.str();
}

// The record is taken by value, so the caller chooses what it holds before reading and keeps its
// own copy unchanged. Starting from a fresh record shows which defaults survive; starting from
// changedSettings() shows which fields the text really sets.
IniSettings readFrom(const std::string& text, IniSettings settings = IniSettings()) {
  std::istringstream in(text);
  settings.readIni(in);
  return settings;
}

// getline drops the line ends and gives no extra empty line after a final one, so joinLines over
// all the lines rebuilds a text that ends in a line end.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The count must not be larger than the number of lines, since the index is not checked. A count
// of 0 gives an empty text.
std::string joinLines(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += lines[i] + '\n';
  return text;
}

TEST(IniSettingsFile, DefaultRecordIsWrittenLineByLine) {
  const IniSettings defaults;
  EXPECT_EQ(written(defaults), DEFAULT_FILE);
  // The file holds colors as decimal numbers: 0x808080 is 8421504 and 0x5A6878 is 5924984, the
  // values in DEFAULT_FILE.
  EXPECT_EQ(defaults.whiteSquareColor, 0x808080u);
  EXPECT_EQ(defaults.blackSquareColor, 0x5A6878u);
  EXPECT_EQ(defaults.players[WHITE].whoPlays, PlayerSettings::PERSON);
  EXPECT_EQ(defaults.players[BLACK].whoPlays, PlayerSettings::ENGINE);
}

// Reading into a record whose values all differ shows that every field is read.
TEST(IniSettingsFile, DefaultFileRoundTripsByteForByte) {
  const IniSettings read = readFrom(DEFAULT_FILE, changedSettings());
  EXPECT_EQ(written(read), DEFAULT_FILE);
  // An empty name in the file is a value like any other: it replaces the "Ann Marie Lee" and the
  // tabbed name that the record held before.
  EXPECT_EQ(read.players[WHITE].name, "");
  EXPECT_EQ(read.players[BLACK].name, "");
}

TEST(IniSettingsFile, NamesWithBlanksRoundTrip) {
  const IniSettings original = changedSettings();
  const std::string text = written(original);
  EXPECT_NE(text.find("whitePlayer= Ann_Marie_Lee\n"), std::string::npos);
  EXPECT_NE(text.find("blackPlayer= Bo_Ek\n"), std::string::npos);

  const IniSettings read = readFrom(text);
  // The text matches although Black's tab has turned into a blank, because both are written as
  // "_". The names therefore need checks of their own below.
  EXPECT_EQ(written(read), text);
  EXPECT_EQ(read.players[WHITE].name, "Ann Marie Lee");
  // Every white-space character becomes "_" and comes back as a blank.
  EXPECT_EQ(read.players[BLACK].name, "Bo Ek");
}

// A file cut after any line, with or without its last line end, gives the
// file's values up to the cut and the defaults after it.
TEST(IniSettingsFile, FileCutAfterAnyLineKeepsDefaultsForTheRest) {
  const std::vector<std::string> full = lines(written(changedSettings()));
  const std::vector<std::string> defaults = lines(DEFAULT_FILE);
  // The sizes are asserted, not just expected, because the loop copies lines of one list over the
  // same positions of the other and would run past the end if the lists differed in length.
  ASSERT_EQ(full.size(), 39u);
  ASSERT_EQ(defaults.size(), 39u);
  // The bound is inclusive, so the 40 rounds run from an empty text (0 lines kept) to the whole
  // file (39 lines kept).
  for (std::size_t kept = 0; kept <= full.size(); ++kept) {
    std::vector<std::string> expected = defaults;
    // With 3 lines kept, the header, x and y come from the changed record, and everything from
    // width on comes from the defaults.
    std::copy(full.begin(), full.begin() + std::ptrdiff_t(kept), expected.begin());
    std::string text = joinLines(full, kept);
    EXPECT_EQ(written(readFrom(text)), joinLines(expected, expected.size())) << "after line " << kept;
    // Removing the last line end must make no difference: a final line without one still counts.
    // With nothing kept there is no character to remove.
    if (!text.empty()) text.pop_back();
    EXPECT_EQ(written(readFrom(text)), joinLines(expected, expected.size())) << "after line " << kept << ", no end";
  }
}

// One text to read and what it should do to a fresh record. An empty expectedChanges function
// means that the text must leave every default as it is.
struct ReadCase {
  const char* name;
  std::string text;
  std::function<void(IniSettings&)> expectedChanges; // applied to the defaults
};

// GoogleTest finds this overload through the type's namespace and prints the case name in its
// messages in place of the raw contents of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class IniSettingsRead : public ::testing::TestWithParam<ReadCase> {};

// Both the stored fields (as written back) and the names must match.
TEST_P(IniSettingsRead, LoadsWhatTheFileHoldsAndDefaultsForTheRest) {
  IniSettings expected;
  GetParam().expectedChanges(expected);
  const IniSettings read = readFrom(GetParam().text);
  // Comparing the written text alone would miss a wrong name, since a tab and a blank in a name
  // are written alike. The names are compared directly for that reason.
  EXPECT_EQ(written(read), written(expected));
  EXPECT_EQ(read.players[WHITE].name, expected.players[WHITE].name);
  EXPECT_EQ(read.players[BLACK].name, expected.players[BLACK].name);
}

// Replaces the first occurrence only, which is enough because each searched text picks out the
// intended line. The text must occur: otherwise find returns npos and replace throws
// std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// A name holds at most 99 bytes, so this one has to be cut both when it is read and when it is
// written.
const std::string LONG_NAME(150, 'a');
// "é" is two bytes; with 98 "b" before it, the 99-byte cut falls inside it.
const std::string UTF8_NAME = std::string(98, 'b') + "\xC3\xA9" + "cd";

// The case names become part of the test names, so they may hold letters and digits only and must
// differ. BinaryBytesAndNul gives its length of 33 bytes because its text contains a NUL, at which
// a plain C string would end; its third line stands in the place of y, so y becomes 3 although the
// key says something else.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniSettingsRead,
    ::testing::Values(
        ReadCase{"EmptyFile", "", [](IniSettings&) {}}, ReadCase{"OnlyBlankLines", "\n \n\t\n", [](IniSettings&) {}},
        ReadCase{"ShortFile", "[Startup]\nx= 10\ny= 20\n",
                 [](IniSettings& s) {
                   s.x = 10;
                   s.y = 20;
                 }},
        ReadCase{"KeysAreMatchedByPosition", "[Start]\nleft= 7\ntop= -3\n",
                 [](IniSettings& s) {
                   // The second and third lines fill x and y whatever their keys are called, and
                   // the section header is not compared either. Reordering the lines of the file
                   // therefore changes which fields they set.
                   s.x = 7;
                   s.y = -3;
                 }},
        ReadCase{"WindowsLineEnds", "[Startup]\r\nx= 10\r\ny= 20\r\n",
                 [](IniSettings& s) {
                   // The carriage return left before each line end must not spoil the number: "10"
                   // followed by it still reads as 10.
                   s.x = 10;
                   s.y = 20;
                 }},
        ReadCase{"BlankLinesAnywhere", "\n\n[Startup]\n\nx= 10\n\n\ny= 20\n",
                 [](IniSettings& s) {
                   // Blank lines take no position, so x and y are still the first two values after
                   // the header.
                   s.x = 10;
                   s.y = 20;
                 }},
        // An empty name takes its own line, so the rest of the block stays in place.
        ReadCase{"EmptyWhiteName",
                 replaced(replaced(DEFAULT_FILE, "blackPlayer= \n", "blackPlayer= Bob\n"), "blackWhoPlays= 0",
                          "blackWhoPlays= 1"),
                 [](IniSettings& s) {
                   // If the empty white name took its word from the following line, all later
                   // values would move up by one. Finding Bob and the 1 in Black's fields shows
                   // that they did not.
                   s.players[BLACK].name = "Bob";
                   s.players[BLACK].whoPlays = 1;
                 }},
        ReadCase{"NameWithUnderscore", replaced(DEFAULT_FILE, "whitePlayer= \n", "whitePlayer= snake_case\n"),
                 [](IniSettings& s) { s.players[WHITE].name = "snake case"; }},
        ReadCase{"NameWithExtraWords", replaced(DEFAULT_FILE, "whitePlayer= \n", "whitePlayer= Ann Lee\n"),
                 [](IniSettings& s) { s.players[WHITE].name = "Ann"; }},
        ReadCase{"LongNameIsCut", replaced(DEFAULT_FILE, "whitePlayer= \n", "whitePlayer= " + LONG_NAME + "\n"),
                 [](IniSettings& s) { s.players[WHITE].name = std::string(99, 'a'); }},
        ReadCase{"LongNameIsCutBeforeASplitCharacter",
                 replaced(DEFAULT_FILE, "blackPlayer= \n", "blackPlayer= " + UTF8_NAME + "\n"),
                 [](IniSettings& s) { s.players[BLACK].name = std::string(98, 'b'); }},
        ReadCase{"NonNumericValuesKeepDefaults",
                 replaced(replaced(replaced(DEFAULT_FILE, "width= 0", "width= 12abc"), "hashTableSize= 3001",
                                   "hashTableSize= lots"),
                          "whitePlyLimit= 6", "whitePlyLimit= --4"),
                 [](IniSettings&) {}},
        ReadCase{"MissingValuesKeepDefaults",
                 replaced(replaced(DEFAULT_FILE, "height= 0", "height="), "blackTimeLimit= 500", "blackTimeLimit"),
                 [](IniSettings&) {}},
        ReadCase{"NumbersOutOfRangeKeepDefaults",
                 replaced(replaced(DEFAULT_FILE, "hashTableSize= 3001", "hashTableSize= 2147483648"),
                          "whiteSquareColor= 8421504", "whiteSquareColor= 4294967296"),
                 [](IniSettings&) {}},
        ReadCase{"SignedNumbers", replaced(replaced(DEFAULT_FILE, "x= 0", "x= -2147483648"), "y= 0", "y= +2147483647"),
                 [](IniSettings& s) {
                   // Both ends of the 32-bit range are accepted, as is a leading plus sign. The
                   // smallest value is spelled as a subtraction because 2147483648 by itself does
                   // not fit an int.
                   s.x = -2147483647 - 1;
                   s.y = 2147483647;
                 }},
        ReadCase{"BothColorsNegativeKeepBoth",
                 replaced(replaced(DEFAULT_FILE, "whiteSquareColor= 8421504", "whiteSquareColor= -1"),
                          "blackSquareColor= 5924984", "blackSquareColor= -5"),
                 [](IniSettings&) {}},
        ReadCase{"OneColorNegativeStoresBoth",
                 replaced(replaced(DEFAULT_FILE, "whiteSquareColor= 8421504", "whiteSquareColor= -1"),
                          "blackSquareColor= 5924984", "blackSquareColor= 255"),
                 [](IniSettings& s) {
                   // The two colors are judged as a pair. With -1 and 255 both are stored, and -1
                   // becomes 0xFFFFFFFF as an unsigned number; with -1 and -5, as in the case
                   // before, neither is stored and both defaults stay.
                   s.whiteSquareColor = 0xFFFFFFFFu;
                   s.blackSquareColor = 255;
                 }},
        ReadCase{"BadColorKeepsItsDefault",
                 replaced(replaced(DEFAULT_FILE, "whiteSquareColor= 8421504", "whiteSquareColor= red"),
                          "blackSquareColor= 5924984", "blackSquareColor= 255"),
                 [](IniSettings& s) { s.blackSquareColor = 255; }},
        // Words without numbers: every number keeps its default; the names take the words at their place.
        ReadCase{"Garbage",
                 [] {
                   // Sixty lines are more than the 39 of a full settings file, so each position is
                   // given a line of words and none is left at its default merely because the text
                   // ended.
                   std::string text;
                   for (int i = 0; i < 60; ++i) text += "lorem ipsum dolor\n";
                   return text;
                 }(),
                 [](IniSettings& s) {
                   // The first word stands where the key would be, the second is taken as the name
                   // and the third is ignored, just as "Ann Lee" gives "Ann".
                   s.players[WHITE].name = "ipsum";
                   s.players[BLACK].name = "ipsum";
                 }},
        ReadCase{"BinaryBytesAndNul", std::string("[Startup]\nx= \x01\x02\xff\nwhitePlayer\0= 3\n", 33),
                 [](IniSettings& s) { s.y = 3; }}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A line far longer than any settings line is cut; the next line is read as usual.
TEST(IniSettingsFile, OverlongLineDoesNotShiftTheFollowingLines) {
  // The nines form a number far out of range, so x keeps its default of 0. The rest of the long
  // line has to be thrown away: if it were taken as the next line, y would not get its 20.
  const std::string text = "[Startup]\nx= " + std::string(100000, '9') + "\ny= 20\n";
  const IniSettings read = readFrom(text);
  EXPECT_EQ(read.x, 0);
  EXPECT_EQ(read.y, 20);
}

// A name typed into the record longer than the field is cut when it is written.
TEST(IniSettingsFile, OverlongNameInTheRecordIsWrittenCut) {
  IniSettings settings;
  // The record itself accepts all 150 characters; the limit of 99 applies on the way through the
  // text.
  settings.players[WHITE].name = LONG_NAME;
  const IniSettings read = readFrom(written(settings));
  EXPECT_EQ(read.players[WHITE].name, std::string(99, 'a'));
  // playerName makes the same cut by itself. Byte 99 would be the first half of a two-byte
  // character, so 98 bytes are kept.
  EXPECT_EQ(playerName(UTF8_NAME), std::string(98, 'b'));
  // A name ends at its first NUL. The explicit length of 5 is needed to get the NUL and the
  // letters after it into the string at all.
  EXPECT_EQ(playerName(std::string("ab\0cd", 5)), "ab");
}

TEST(IniSettingsFile, PlayersBlockAloneRoundTrips) {
  IniSettings original = changedSettings();
  std::ostringstream out;
  original.writePlayers(out);
  // The block must equal the tail of the full file from its "[Players]" header on, which also
  // means that nothing may be written after the players.
  EXPECT_EQ(out.str(), written(original).substr(written(original).find("[Players]")));

  // A fresh record is used so that the values written again can only have come from the block, and
  // so that hashTableSize shows whether anything outside the block was touched.
  IniSettings read;
  std::istringstream in(out.str());
  read.readPlayers(in);
  std::ostringstream again;
  read.writePlayers(again);
  EXPECT_EQ(again.str(), out.str());
  // Only the players change.
  EXPECT_EQ(read.hashTableSize, IniSettings().hashTableSize);
}

TEST(IniSettingsFile, SaveAndLoadThroughTheFileSystem) {
  test::TempFolder folder;
  const auto path = folder / SETTINGS_FILE_NAME;
  // The file exists beforehand with other contents, so the save has to replace it and not add to
  // it.
  test::writeFile(path, "old contents");
  ASSERT_TRUE(saveIniFile(changedSettings(), path));
  EXPECT_EQ(test::readFile(path), written(changedSettings()));
  // Nothing but the settings file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  IniSettings loaded;
  ASSERT_TRUE(loadIniFile(loaded, path));
  EXPECT_EQ(written(loaded), written(changedSettings()));

  // A load that finds no file returns false and leaves the record as it was, here with its changed
  // values and not reset to the defaults.
  IniSettings untouched = changedSettings();
  EXPECT_FALSE(loadIniFile(untouched, folder / "missing.ini"));
  EXPECT_EQ(written(untouched), written(changedSettings()));
  // Saving into a folder that does not exist fails and does not create that folder.
  EXPECT_FALSE(saveIniFile(IniSettings(), folder / "no-such-folder" / SETTINGS_FILE_NAME));
  EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
}

// The player to describe, whether the program's version is wanted, and the exact caption,
// including any blank at its end.
struct CaptionCase {
  const char* name;
  PlayerSettings player;
  bool withVersion;
  const char* expected;
};

void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

class PlayerCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(PlayerCaption, NamesThePlayer) {
  // Each case is run for both colors because the caption must depend on the player's settings and
  // not on the side.
  for (const int side : {BLACK, WHITE}) {
    IniSettings settings;
    settings.players[side] = GetParam().player;
    EXPECT_EQ(settings.playerCaption(side, GetParam().withVersion), GetParam().expected);
  }
}

// Time limits are hundredths of a second: 250 is cut to 2s, while 10, being under a second, shows
// as 0.1s. Clock mode prints the last two numbers as (3+2). An outside engine's name takes the
// place of "Tarn 3.0", even when the version is wanted. Search mode 1 has no limit to show, which
// leaves the blank after the version, and a person's caption ignores mode and version.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCaption,
    ::testing::Values(
        CaptionCase{"TimeTruncatesToSeconds", {PlayerSettings::ENGINE, 250, 6, 2, 1, 0, "x"}, false, "Tarn (2s/move)"},
        CaptionCase{"UnderASecondShowsTenths", {PlayerSettings::ENGINE, 10, 6, 2, 1, 0, ""}, false, "Tarn (0.1s/move)"},
        CaptionCase{"Clock",
                    {PlayerSettings::ENGINE, 500, 6, PlayerSettings::CLOCK, 1, 0, "", "", 3, 2},
                    true,
                    "Tarn 3.0 (3+2)"},
        CaptionCase{"OutsideEngine",
                    {PlayerSettings::ENGINE, 500, 6, 2, 1, 0, "", "Stockfish 15.1"},
                    true,
                    "Stockfish 15.1 (5s/move)"},
        CaptionCase{"Ply", {PlayerSettings::ENGINE, 250, 6, 0, 1, 0, ""}, false, "Tarn (6 ply)"},
        CaptionCase{"WithVersion", {PlayerSettings::ENGINE, 500, 6, 2, 1, 0, ""}, true, "Tarn 3.0 (5s/move)"},
        CaptionCase{"PlyWithVersion", {PlayerSettings::ENGINE, 500, 12, 0, 1, 0, ""}, true, "Tarn 3.0 (12 ply)"},
        CaptionCase{"OtherModeHasNoLimit", {PlayerSettings::ENGINE, 500, 6, 1, 1, 0, ""}, true, "Tarn 3.0 "},
        CaptionCase{"PersonIsTheNameAlone", {PlayerSettings::PERSON, 500, 6, 2, 1, 0, "Ann Lee"}, true, "Ann Lee"},
        CaptionCase{"PersonInPlyMode", {PlayerSettings::PERSON, 500, 6, 0, 1, 0, "Bo"}, false, "Bo"}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

TEST(IniSettingsSpeed, UpdatesOnlyFromCountedSearchesOfAWholeSecond) {
  struct Case {
    // The elapsed time is in hundredths of a second and only whole seconds count: 250 gives 2, so
    // 100000 nodes make 50000 per second, where dividing by 2.5 would give 40000.
    std::uint32_t elapsed, nodes;
    bool counted;
    std::int32_t expected;
  };
  const Case cases[] = {
      {250, 100000, true, 50000},           // two whole seconds
      {99, 5000000, true, 50000},           // under a second: unchanged
      {1000, 1000, false, 50000},           // not counted: unchanged
      {100, 4294967295u, true, 2147483647}, // more than fits: the largest speed
      {100, 7, true, 7},
  };
  // One record serves all the cases, so their order matters: the two that expect an unchanged
  // speed rely on the 50000 stored by the first.
  IniSettings settings;
  for (const Case& c : cases)
    EXPECT_EQ(settings.updateSpeed(c.elapsed, c.nodes, c.counted), c.expected) << c.elapsed << " " << c.nodes;
  // The returned speed must also be the one kept in the record, here from the last case: 7 nodes
  // in one second.
  EXPECT_EQ(settings.nodesPerSecond, 7);
}

} // namespace
} // namespace tarn
