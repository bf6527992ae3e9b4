/*
 * Moves the preferences between a ProfileStore and the fields of ProfilePreferences, and hands the
 * search its tuning values. Loading goes through ProfileReader, which supplies a default for each
 * entry and turns stored text into numbers, flags, colours and time controls; saving goes through
 * ProfileWriter, which produces the same text forms. The two sides meet only in the section and
 * entry names and in the units, so a change to one side needs the same change in the other. Range
 * limits are applied while loading, and save writes the fields as they stand.
 */
#include "settings/ProfilePreferences.h"

#include "board/Types.h"
#include "settings/PlayerSettings.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace tarn {

namespace {

// These names are the keys under which values are stored; with a changed spelling, load would no
// longer find what an earlier run saved.
constexpr const char* PRIMARY_SECTION = "Primary Time Control";
constexpr const char* SECONDARY_SECTION = "Secondary Time Control";
constexpr const char* PREFERENCES_SECTION = "Preferences";
constexpr const char* ADVANCED_SECTION = "Advanced";
constexpr const char* LOCATION_SECTION = "Location";
constexpr const char* COLORS_SECTION = "Colors";
constexpr const char* SEARCH_TYPE_ENTRY = "Search Type";

// Indexed by side: [BLACK], [WHITE].
constexpr const char* SIDE_NAMES[2] = {"Black", "White"};
constexpr const char* TRUE_TEXT = "True";
constexpr const char* FALSE_TEXT = "False";

constexpr std::int32_t INT_MAX32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT_MIN32 = std::numeric_limits<std::int32_t>::min();

// The number a text starts with, after leading white space and an optional
// sign; 0 when it starts with none. Numbers beyond the 32-bit range give its limit.
std::int32_t leadingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  // The sign is consumed here whether or not digits follow, so "-" alone gives 0 and " -12 plies"
  // gives -12.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    number = number * 10 + (text[at] - '0');
    // Stopping once the number passes 2147483648, the largest magnitude a 32-bit value can have,
    // keeps the long long from overflowing however many digits follow. That magnitude itself must
    // get through, because with a minus sign it is the valid minimum.
    if (number > 1LL + INT_MAX32) break;
  }
  if (negative) number = -number;
  if (number > INT_MAX32) return INT_MAX32;
  if (number < INT_MIN32) return INT_MIN32;
  return std::int32_t(number);
}

// A colour written as lower-case hexadecimal digits; upper case is accepted too.
bool parseHexColor(std::string_view text, std::uint32_t& color) {
  // Eight hexadecimal digits fill 32 bits exactly, so the length check is what keeps the shifting
  // below from losing digits. A "0x" prefix is refused, as "x" is no digit.
  if (text.empty() || text.size() > 8) return false;
  std::uint32_t value = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * 16 + std::uint32_t(digit);
  }
  // Assigned only after every character has passed, so a refused text leaves the caller's colour
  // alone.
  color = value;
  return true;
}

// Gives the form parseHexColor reads: no prefix and no leading zeros, so 0x80ffff becomes "80ffff"
// and 0 becomes "0". At most eight digits and the closing NUL go into the buffer.
std::string hexText(std::uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", color);
  return text;
}

// Typed reads over a store that it only refers to, so the store must outlive the reader. The time
// controls' figures are kept as text and go through number, while the other numeric preferences
// use the store's own integer form through integer.
class ProfileReader {
public:
  explicit ProfileReader(const ProfileStore& store) : store_(store) {}

  std::int32_t number(const char* section, const char* entry, const char* defaultText) const {
    return leadingNumber(store_.readString(section, entry, defaultText));
  }
  // Only the exact text "True" counts as set; "true" or "1" reads as 0, whatever the default is.
  std::int32_t flag(const char* section, const char* entry, bool byDefault = true) const {
    return store_.readString(section, entry, byDefault ? TRUE_TEXT : FALSE_TEXT) == TRUE_TEXT ? 1 : 0;
  }
  std::int32_t integer(const char* section, const char* entry, int defaultValue) const {
    return store_.readInt(section, entry, defaultValue);
  }
  // The default goes to the store as text, so a missing entry takes the same path through the
  // parser as a stored one. Text that is no colour gives the default as well.
  std::uint32_t color(const char* entry, std::uint32_t defaultColor) const {
    std::uint32_t color = defaultColor;
    if (!parseHexColor(store_.readString(COLORS_SECTION, entry, hexText(defaultColor)), color)) return defaultColor;
    return color;
  }

  // Reads only the entries that the stored search type uses and leaves the other value at 0. The
  // defaultType applies when the section has no search type; a name that is stored but matches
  // none becomes UNKNOWN, with both values 0.
  TimeControl timeControl(const char* section, const char* defaultType) const {
    TimeControl control;
    control.type = TimeControl::typeFromName(store_.readString(section, SEARCH_TYPE_ENTRY, defaultType));
    switch (control.type) {
    case TimeControl::PLY: control.value0 = number(section, "ply", "2"); break;
    case TimeControl::TIME:
    case TimeControl::TARGET: {
      const std::int32_t seconds = number(section, "Seconds", "5");
      // Seconds become hundredths, so "5" gives 500. The limit is applied before multiplying
      // because the product could overflow: 30000000 seconds is held to 21474836 * 100 =
      // 2147483600.
      control.value0 = seconds > INT_MAX32 / 100   ? INT_MAX32 / 100 * 100
                       : seconds < INT_MIN32 / 100 ? INT_MIN32 / 100 * 100
                                                   : seconds * 100;
      break;
    }
    case TimeControl::GAME: control.value1 = number(section, "Minutes", "60"); break;
    case TimeControl::TOURNAMENT:
      control.value0 = number(section, "Moves", "60");
      control.value1 = number(section, "Minutes", "60");
      break;
    // The minutes belong in value1 and the increment in value0; with the defaults this gives
    // value1 = 2 and value0 = 12.
    case TimeControl::INCREMENTAL:
      control.value1 = number(section, "Minutes", "2");
      control.value0 = number(section, "Increment", "12");
      break;
    default: break;
    }
    return control;
  }

private:
  const ProfileStore& store_;
};

// Counterpart of ProfileReader: each method writes the form that the reader's method of the same
// name expects.
class ProfileWriter {
public:
  explicit ProfileWriter(ProfileStore& store) : store_(store) {}

  void number(const char* section, const char* entry, std::int32_t value) {
    store_.writeString(section, entry, std::to_string(value));
  }
  void flag(const char* section, const char* entry, std::int32_t value) {
    store_.writeString(section, entry, value ? TRUE_TEXT : FALSE_TEXT);
  }
  void integer(const char* section, const char* entry, std::int32_t value) { store_.writeInt(section, entry, value); }

  // An unknown type removes the section's search type, so that the next start uses the default.
  void timeControl(const char* section, const TimeControl& control) {
    // The check also protects the lookup in NAMES, which has no entry for UNKNOWN. NONE lies
    // inside the range, so "None" is written as a type of its own, with no figures.
    if (control.type < TimeControl::PLY || control.type >= TimeControl::UNKNOWN) {
      store_.removeEntry(section, SEARCH_TYPE_ENTRY);
      return;
    }
    store_.writeString(section, SEARCH_TYPE_ENTRY, TimeControl::NAMES[control.type]);
    // Only the entries of the current type are written; figures stored earlier for another type
    // are not removed.
    switch (control.type) {
    case TimeControl::PLY: number(section, "ply", control.value0); break;
    case TimeControl::TIME:
    // Back from hundredths to the whole seconds that the reader multiplies again: 500 is written
    // as "5". A part below one second is dropped, so 550 also gives "5".
    case TimeControl::TARGET: number(section, "Seconds", control.value0 / 100); break;
    case TimeControl::GAME: number(section, "Minutes", control.value1); break;
    case TimeControl::TOURNAMENT:
      number(section, "Moves", control.value0);
      number(section, "Minutes", control.value1);
      break;
    case TimeControl::INCREMENTAL:
      number(section, "Minutes", control.value1);
      number(section, "Increment", control.value0);
      break;
    default: break;
    }
  }

private:
  ProfileStore& store_;
};

} // namespace

std::int32_t TimeControl::typeFromName(std::string_view text) {
  // NAMES is indexed by type and has entries for 0 to 6, so the loop must end before UNKNOWN,
  // which is 7.
  for (std::int32_t type = PLY; type < UNKNOWN; ++type)
    if (text == NAMES[type]) return type;
  return UNKNOWN;
}

ProfilePreferences ProfilePreferences::load(const ProfileStore& store) {
  const ProfileReader read(store);
  ProfilePreferences preferences;
  // With an empty profile this gives type TIME and 5 seconds, that is 500 hundredths, the same as
  // the field's initial value in the header.
  preferences.primaryTimeControl = read.timeControl(PRIMARY_SECTION, "Time");
  preferences.secondaryTimeControl = read.timeControl(SECONDARY_SECTION, "None");

  preferences.beepAfterMove = read.flag(PREFERENCES_SECTION, "Beep After Move");
  preferences.beepOnError = read.flag(PREFERENCES_SECTION, "Beep On Error");
  preferences.canResign = read.flag(PREFERENCES_SECTION, "Can Resign");
  preferences.thinkWhenIdle = read.flag(PREFERENCES_SECTION, "Think When Idle");
  preferences.useOpeningBook = read.flag(PREFERENCES_SECTION, "Use Opening Book");
  preferences.useBookLearning = read.flag(PREFERENCES_SECTION, "Use Book Learning");
  preferences.openingStyle = read.integer(PREFERENCES_SECTION, "Opening Style", 0);

  // The defaults written out in this function repeat the initial values in the header; change both
  // together, or a fresh object and one loaded from an empty profile will differ.
  preferences.nullDepth = read.integer(ADVANCED_SECTION, "NullDepth", 2);
  preferences.killerSlots = read.integer(ADVANCED_SECTION, "Killers", 2);
  preferences.checkExtensions = read.flag(ADVANCED_SECTION, "CheckExtensions");
  preferences.forcedExtensions = read.flag(ADVANCED_SECTION, "ForcedExtensions");
  preferences.pawnPushExtensions = read.flag(ADVANCED_SECTION, "PawnPushExtensions");
  preferences.recaptureExtensions = read.flag(ADVANCED_SECTION, "RecaptureExtensions");
  preferences.useHistory = read.flag(ADVANCED_SECTION, "History");
  preferences.autoSizeHashTable = read.flag(ADVANCED_SECTION, "AutoSizeHashTable");
  preferences.hashTableSize = read.integer(ADVANCED_SECTION, "HashTableSize", 4000);

  // A fresh object lends its initial colours as defaults, so these two need no second copy of
  // their numbers.
  const ProfilePreferences defaults;
  preferences.lightColor = read.color("light", defaults.lightColor);
  preferences.darkColor = read.color("dark", defaults.darkColor);
  preferences.showMoveList = read.flag(PREFERENCES_SECTION, "Show Move List");
  preferences.strengthElo = read.integer(PREFERENCES_SECTION, "Strength Elo", 0);
  preferences.showHighlights = read.flag(PREFERENCES_SECTION, "Show Highlights");
  // The one flag here that is off when its entry is missing.
  preferences.newMovesReplaceRest = read.flag(PREFERENCES_SECTION, "New Moves Replace Rest", false);
  preferences.tarnMovesAtOnce = read.flag(PREFERENCES_SECTION, "Tarn Moves At Once");
  preferences.showMoveEntry = read.flag(PREFERENCES_SECTION, "Show Move Entry");
  // Anything but the desktop's font (a hand-edited number) is the panel's own.
  preferences.panelFont = read.integer(PREFERENCES_SECTION, "Panel Font", BLACKLETTER_PANEL_FONT) == DESKTOP_PANEL_FONT
                              ? DESKTOP_PANEL_FONT
                              : BLACKLETTER_PANEL_FONT;
  // A missing entry gives 3, a stored 0 becomes 1 and a stored 9 becomes 5.
  preferences.analysisLines =
      std::clamp(read.integer(PREFERENCES_SECTION, "Analysis Lines", 3), MIN_ANALYSIS_LINES, MAX_ANALYSIS_LINES);
  preferences.showAnalysisArrows = read.flag(PREFERENCES_SECTION, "Show Analysis Arrows");
  preferences.showEvaluationBar = read.flag(PREFERENCES_SECTION, "Show Evaluation Bar");
  // The side's name completes the entry names, as in "White Clock Minutes", and the side itself
  // indexes the arrays. save builds the names the same way.
  for (const int side : {WHITE, BLACK}) {
    const std::string prefix = SIDE_NAMES[side];
    preferences.playerEngines[side] = store.readString(PREFERENCES_SECTION, prefix + " Engine", "");
    preferences.clockMinutes[side] =
        std::clamp(read.integer(PREFERENCES_SECTION, (prefix + " Clock Minutes").c_str(), 5),
                   PlayerSettings::MIN_CLOCK_MINUTES, PlayerSettings::MAX_CLOCK_MINUTES);
    // Unlike the minutes, the increment may be 0, which is a clock without added time.
    preferences.clockIncrements[side] =
        std::clamp(read.integer(PREFERENCES_SECTION, (prefix + " Clock Increment").c_str(), 3), 0,
                   PlayerSettings::MAX_CLOCK_INCREMENT);
  }
  preferences.analysisEngine = store.readString(PREFERENCES_SECTION, "Analysis Engine", "");
  preferences.reviewMoveTimeMs =
      std::clamp(read.integer(PREFERENCES_SECTION, "Review Time", 1000), 0, MAX_REVIEW_MOVE_TIME_MS);
  preferences.reviewDepth = std::clamp(read.integer(PREFERENCES_SECTION, "Review Depth", 16), 0, MAX_REVIEW_DEPTH);
  // Zero means no limit of that kind, so two zeros would leave a review search without an end. The
  // test has to follow both clamps, since they turn negative numbers into 0: a stored time of -5
  // and depth of 0 end up as time 0 and depth 16.
  if (preferences.reviewMoveTimeMs == 0 && preferences.reviewDepth == 0) preferences.reviewDepth = 16;
  // Negative sizes become 0, which stands for a browser that has not been shown yet.
  preferences.gameListWidth =
      std::clamp(read.integer(PREFERENCES_SECTION, "Game List Width", 0), 0, MAX_GAME_LIST_EXTENT);
  preferences.gameListHeight =
      std::clamp(read.integer(PREFERENCES_SECTION, "Game List Height", 0), 0, MAX_GAME_LIST_EXTENT);
  return preferences;
}

void ProfilePreferences::save(ProfileStore& store) const {
  ProfileWriter write(store);
  write.timeControl(PRIMARY_SECTION, primaryTimeControl);
  write.timeControl(SECONDARY_SECTION, secondaryTimeControl);

  write.flag(PREFERENCES_SECTION, "Beep After Move", beepAfterMove);
  write.flag(PREFERENCES_SECTION, "Beep On Error", beepOnError);
  write.flag(PREFERENCES_SECTION, "Can Resign", canResign);
  write.flag(PREFERENCES_SECTION, "Think When Idle", thinkWhenIdle);
  write.flag(PREFERENCES_SECTION, "Use Opening Book", useOpeningBook);
  write.flag(PREFERENCES_SECTION, "Use Book Learning", useBookLearning);
  write.integer(PREFERENCES_SECTION, "Opening Style", openingStyle);

  write.integer(ADVANCED_SECTION, "NullDepth", nullDepth);
  write.integer(ADVANCED_SECTION, "Killers", killerSlots);
  write.flag(ADVANCED_SECTION, "CheckExtensions", checkExtensions);
  write.flag(ADVANCED_SECTION, "PawnPushExtensions", pawnPushExtensions);
  write.flag(ADVANCED_SECTION, "ForcedExtensions", forcedExtensions);
  write.flag(ADVANCED_SECTION, "RecaptureExtensions", recaptureExtensions);
  write.flag(ADVANCED_SECTION, "History", useHistory);
  write.flag(ADVANCED_SECTION, "AutoSizeHashTable", autoSizeHashTable);
  write.integer(ADVANCED_SECTION, "HashTableSize", hashTableSize);

  // load does not read this section, so after a load these are still the fields' initial values.
  write.integer(LOCATION_SECTION, "x", x);
  write.integer(LOCATION_SECTION, "y", y);
  write.integer(LOCATION_SECTION, "width", width);
  write.integer(LOCATION_SECTION, "height", height);

  // Colours are written as hexText gives them, because ProfileReader::color parses hexadecimal
  // text and would misread a decimal number.
  store.writeString(COLORS_SECTION, "light", hexText(lightColor));
  store.writeString(COLORS_SECTION, "dark", hexText(darkColor));

  write.flag(PREFERENCES_SECTION, "Show Move List", showMoveList);
  write.integer(PREFERENCES_SECTION, "Strength Elo", strengthElo);
  write.flag(PREFERENCES_SECTION, "Show Highlights", showHighlights);
  write.flag(PREFERENCES_SECTION, "New Moves Replace Rest", newMovesReplaceRest);
  write.flag(PREFERENCES_SECTION, "Tarn Moves At Once", tarnMovesAtOnce);
  write.flag(PREFERENCES_SECTION, "Show Move Entry", showMoveEntry);
  write.integer(PREFERENCES_SECTION, "Panel Font", panelFont);
  write.integer(PREFERENCES_SECTION, "Analysis Lines", analysisLines);
  write.flag(PREFERENCES_SECTION, "Show Analysis Arrows", showAnalysisArrows);
  write.flag(PREFERENCES_SECTION, "Show Evaluation Bar", showEvaluationBar);
  for (const int side : {WHITE, BLACK}) {
    const std::string prefix = SIDE_NAMES[side];
    store.writeString(PREFERENCES_SECTION, prefix + " Engine", playerEngines[side]);
    write.integer(PREFERENCES_SECTION, (prefix + " Clock Minutes").c_str(), clockMinutes[side]);
    write.integer(PREFERENCES_SECTION, (prefix + " Clock Increment").c_str(), clockIncrements[side]);
  }
  store.writeString(PREFERENCES_SECTION, "Analysis Engine", analysisEngine);
  write.integer(PREFERENCES_SECTION, "Review Time", reviewMoveTimeMs);
  write.integer(PREFERENCES_SECTION, "Review Depth", reviewDepth);
  write.integer(PREFERENCES_SECTION, "Game List Width", gameListWidth);
  write.integer(PREFERENCES_SECTION, "Game List Height", gameListHeight);
}

// The list must follow the order of AdvancedOption, where the pawn-push switch comes before the
// forced one. An option added to the enum but not here would still compile: the array grows, and
// its last element is silently 0.
std::array<std::int32_t, ProfilePreferences::ADVANCED_OPTION_COUNT> ProfilePreferences::advancedOptions() const {
  return {nullDepth,           killerSlots, checkExtensions,   pawnPushExtensions, forcedExtensions,
          recaptureExtensions, useHistory,  autoSizeHashTable, hashTableSize};
}

// Passes on the values the search is tuned by, with any non-zero switch counted as on. The two
// hash table options are not among them; they are available through advancedOptions.
EngineTuning ProfilePreferences::engineTuning() const {
  EngineTuning tuning;
  tuning.nullDepth = nullDepth;
  tuning.killerSlots = killerSlots;
  tuning.checkExtensions = checkExtensions != 0;
  tuning.pawnPushExtensions = pawnPushExtensions != 0;
  tuning.forcedExtensions = forcedExtensions != 0;
  tuning.recaptureExtensions = recaptureExtensions != 0;
  tuning.useHistory = useHistory != 0;
  return tuning;
}

} // namespace tarn
