#pragma once

// The options the engine protocol offers a GUI: their declarations in the
// answer to "uci", their ranges, and "setoption" lines applied to them. A
// value out of range is refused with a reason and the old value stays.

#include "engine/EngineTuning.h"

#include <string>
#include <vector>

namespace tarn::cli {

constexpr long long DEFAULT_HASH_MB = 16;
constexpr long long MAX_HASH_MB = 4096;
constexpr long long MAX_MULTI_PV = 256;
constexpr long long MAX_MOVE_OVERHEAD_MS = 5000;

// What a change asks of the session besides keeping the new value.
enum class OptionAction {
  None,
  NewTableSize, // the transposition table is made again at the new size
  ClearTable,   // the transposition table is emptied
};

class UciOptions {
public:
  // `maxHashMb` lowers the Hash option's top (a fuzz target keeps its memory small).
  explicit UciOptions(long long maxHashMb = MAX_HASH_MB);

  // The "option name ..." lines of the answer to "uci".
  std::vector<std::string> declarations() const;
  // Applies the words after "setoption" ("name NAME [value VALUE]"; names
  // may hold blanks and are matched without regard to case). On a refusal
  // `error` says why, nothing changes and the action is None.
  OptionAction set(const std::string& text, std::string& error);

  // The engine's tuning switches as the options set them.
  EngineTuning tuning() const;
  // The request's strength_elo: FULL_STRENGTH unless UCI_LimitStrength is on.
  int strengthElo() const;

  long long hashMb = DEFAULT_HASH_MB;
  long long multiPv = 1;
  long long moveOverheadMs;
  long long elo;
  long long nullDepth;
  long long killerSlots;
  bool ponder = false;
  bool ownBook = false;
  bool limitStrength = false;
  bool checkExtensions, pawnPushExtensions, forcedExtensions, recaptureExtensions, useHistory;

private:
  enum class Kind { Spin, Check, Button };
  struct Entry {
    std::string name;
    Kind kind;
    long long UciOptions::*spin = nullptr;
    bool UciOptions::*check = nullptr;
    long long low = 0, high = 0;
    OptionAction action = OptionAction::None;
    std::string defaultText; // as declared
  };
  const Entry* find(const std::string& name) const;

  std::vector<Entry> entries_;
};

} // namespace tarn::cli
