/*
 * Holds the option values a GUI can change, together with a table that describes each option. The
 * constructor sets the values first and then fills the table, whose entries refer to the value
 * members, so declarations, name lookup and range checks all work from the same rows. `set` writes
 * through an entry and returns its action, which the caller has to carry out. `tuning` and
 * `strengthElo` turn the current values into what a search request needs.
 */
#include "cli/UciOptions.h"

#include "cli/Command.h"
#include "engine/SearchRequest.h"
#include "engine/StrengthLevels.h"
#include "engine/UciTimePlan.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tarn::cli {

namespace {

constexpr long long MAX_NULL_DEPTH = 4;
constexpr long long MAX_KILLER_SLOTS = 2;

std::string lowerCase(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string checkText(bool value) { return value ? "true" : "false"; }

} // namespace

UciOptions::UciOptions(long long maxHashMb) {
  // Taking the defaults from a fresh EngineTuning keeps the declared defaults equal to the
  // engine's own.
  const EngineTuning defaults;
  moveOverheadMs = DEFAULT_MOVE_OVERHEAD_MS;
  elo = MaxStrengthElo();
  nullDepth = defaults.nullDepth;
  killerSlots = defaults.killerSlots;
  checkExtensions = defaults.checkExtensions;
  pawnPushExtensions = defaults.pawnPushExtensions;
  forcedExtensions = defaults.forcedExtensions;
  recaptureExtensions = defaults.recaptureExtensions;
  useHistory = defaults.useHistory;
  // The default must lie inside the declared range: with a `maxHashMb` of 1, Hash starts at 1
  // instead of 16.
  hashMb = std::min(DEFAULT_HASH_MB, maxHashMb);

  // The default text is read from the member at this moment, so each member needs its value before
  // its option is added.
  auto spin = [this](const char* name, long long UciOptions::*field, long long low, long long high,
                     OptionAction action = OptionAction::None) {
    entries_.push_back({name, Kind::Spin, field, nullptr, low, high, action, std::to_string(this->*field)});
  };
  auto check = [this](const char* name, bool UciOptions::*field) {
    entries_.push_back({name, Kind::Check, nullptr, field, 0, 0, OptionAction::None, checkText(this->*field)});
  };
  spin("Hash", &UciOptions::hashMb, 1, maxHashMb, OptionAction::NewTableSize);
  // A button has no value, so both member pointers are null and must not be followed.
  entries_.push_back({"Clear Hash", Kind::Button, nullptr, nullptr, 0, 0, OptionAction::ClearTable, ""});
  check("Ponder", &UciOptions::ponder);
  check("OwnBook", &UciOptions::ownBook);
  spin("MultiPV", &UciOptions::multiPv, 1, MAX_MULTI_PV);
  check("UCI_LimitStrength", &UciOptions::limitStrength);
  // The top of the range is the engine's full strength.
  spin("UCI_Elo", &UciOptions::elo, MIN_STRENGTH_ELO, MaxStrengthElo());
  spin("Move Overhead", &UciOptions::moveOverheadMs, 0, MAX_MOVE_OVERHEAD_MS);
  spin("NullDepth", &UciOptions::nullDepth, 0, MAX_NULL_DEPTH);
  spin("Killers", &UciOptions::killerSlots, 0, MAX_KILLER_SLOTS);
  check("CheckExtensions", &UciOptions::checkExtensions);
  check("PawnPushExtensions", &UciOptions::pawnPushExtensions);
  check("ForcedExtensions", &UciOptions::forcedExtensions);
  check("RecaptureExtensions", &UciOptions::recaptureExtensions);
  check("History", &UciOptions::useHistory);
}

// Lists the stored default texts, not the current values, so the answer stays the same after
// options have changed.
std::vector<std::string> UciOptions::declarations() const {
  std::vector<std::string> lines;
  for (const Entry& entry : entries_) {
    std::string line = "option name " + entry.name;
    switch (entry.kind) {
    case Kind::Spin:
      line += " type spin default " + entry.defaultText + " min " + std::to_string(entry.low) + " max " +
              std::to_string(entry.high);
      break;
    case Kind::Check: line += " type check default " + entry.defaultText; break;
    case Kind::Button: line += " type button"; break;
    }
    lines.push_back(line);
  }
  return lines;
}

// The pointer leads into `entries_`, which stays valid because only the constructor adds entries.
const UciOptions::Entry* UciOptions::find(const std::string& name) const {
  const std::string wanted = lowerCase(name);
  for (const Entry& entry : entries_)
    if (lowerCase(entry.name) == wanted) return &entry;
  return nullptr;
}

OptionAction UciOptions::set(const std::string& text, std::string& error) {
  // "name" and "value" are keywords; the words between them are the name,
  // the words after "value" the value, each joined by single blanks.
  std::istringstream words(text);
  std::string word, name, value;
  if (!(words >> word) || word != "name") {
    error = "setoption needs: setoption name NAME [value VALUE]";
    return OptionAction::None;
  }
  std::string* part = &name;
  bool sawValue = false;
  while (words >> word) {
    // Only the first "value" switches over: "name Move Overhead value 100" gives "Move Overhead"
    // and "100", and a later "value" would join the value.
    if (word == "value" && !sawValue) {
      sawValue = true;
      part = &value;
      continue;
    }
    *part += (part->empty() ? "" : " ") + word;
  }
  const Entry* entry = find(name);
  if (!entry) {
    error = "unknown option '" + name + "'";
    return OptionAction::None;
  }

  switch (entry->kind) {
  case Kind::Spin: {
    long long number = 0;
    // The number is parsed into a local, so a refusal leaves the member as it was.
    if (!ParseNumber(value, entry->low, entry->high, number)) {
      error = entry->name + " takes a number from " + std::to_string(entry->low) + " to " +
              std::to_string(entry->high) + "; it stays " + std::to_string(this->*(entry->spin));
      return OptionAction::None;
    }
    this->*(entry->spin) = number;
    break;
  }
  case Kind::Check: {
    const std::string flag = lowerCase(value);
    if (flag != "true" && flag != "false") {
      error = entry->name + " takes true or false; it stays " + checkText(this->*(entry->check));
      return OptionAction::None;
    }
    this->*(entry->check) = flag == "true";
    break;
  }
  case Kind::Button: break;
  }
  // The action is returned even if the value is unchanged: setting Hash to its present size still
  // empties the table.
  return entry->action;
}

EngineTuning UciOptions::tuning() const {
  EngineTuning tuning;
  tuning.nullDepth = int(nullDepth);
  tuning.killerSlots = int(killerSlots);
  tuning.checkExtensions = checkExtensions;
  tuning.pawnPushExtensions = pawnPushExtensions;
  tuning.forcedExtensions = forcedExtensions;
  tuning.recaptureExtensions = recaptureExtensions;
  tuning.useHistory = useHistory;
  return tuning;
}

// `elo` is kept while the limit is off, so a GUI may send the two options in either order.
int UciOptions::strengthElo() const { return limitStrength ? int(elo) : FULL_STRENGTH; }

} // namespace tarn::cli
