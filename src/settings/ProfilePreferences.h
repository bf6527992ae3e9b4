#pragma once

// The preferences kept in the per-user profile rather than in the settings
// file: two time controls, a few switches, the engine's tuning values
// ("Advanced"), a window location, two board colours, and the window's own
// choices (highlights, the move list, the engine's strength). They are read
// once at start-up and written back whole at shut-down. The program uses the
// "Advanced" values (the search's null-move depth, killer slots, extension
// switches and history heuristic) and the window's choices, which its View
// menu and the Chess engine settings dialog change; the rest is kept as read.

#include "engine/EngineTuning.h"
#include "platform/ProfileStore.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarn {

struct TimeControl {
  // type: index of the search-type name in TimeControl::NAMES; UNKNOWN for a stored name that matches none.
  enum Type : std::int32_t {
    PLY = 0,
    TIME = 1,
    TARGET = 2,
    GAME = 3,
    TOURNAMENT = 4,
    INCREMENTAL = 5,
    NONE = 6,
    UNKNOWN = 7
  };
  static constexpr const char* NAMES[7] = {"Ply", "Time", "Target", "Game", "Tournament", "Incremental", "None"};

  // PLY: plies. TIME, TARGET: hundredths of a second per move. TOURNAMENT: moves per period.
  // INCREMENTAL: increment in seconds. Otherwise unused (0).
  std::int32_t value0 = 0;
  // GAME: minutes for the game. TOURNAMENT: minutes per period. INCREMENTAL: base minutes. Otherwise unused (0).
  std::int32_t value1 = 0;
  std::int32_t type = NONE;

  // The type whose name equals text exactly, or UNKNOWN.
  static std::int32_t typeFromName(std::string_view text);
};

// Booleans hold 0 or 1; colours are 0x00BBGGRR.
struct ProfilePreferences {
  // Positions of the values returned by advancedOptions.
  enum AdvancedOption : int {
    NULL_DEPTH,
    KILLER_SLOTS,
    CHECK_EXTENSIONS,
    PAWN_PUSH_EXTENSIONS,
    FORCED_EXTENSIONS,
    RECAPTURE_EXTENSIONS,
    USE_HISTORY,
    AUTO_SIZE_HASH_TABLE,
    HASH_TABLE_SIZE,
    ADVANCED_OPTION_COUNT,
  };

  TimeControl primaryTimeControl{500, 0, TimeControl::TIME};
  TimeControl secondaryTimeControl{0, 0, TimeControl::NONE};
  std::int32_t beepAfterMove = 1;
  std::int32_t beepOnError = 1;
  std::int32_t canResign = 1;
  std::int32_t thinkWhenIdle = 1;
  std::int32_t useOpeningBook = 1;
  std::int32_t useBookLearning = 1;
  std::int32_t openingStyle = 0;
  std::int32_t nullDepth = 2;
  std::int32_t killerSlots = 2;
  std::int32_t checkExtensions = 1;
  std::int32_t pawnPushExtensions = 1;
  std::int32_t forcedExtensions = 1;
  std::int32_t recaptureExtensions = 1;
  std::int32_t useHistory = 1;
  std::int32_t autoSizeHashTable = 1;
  std::int32_t hashTableSize = 4000;
  // The stored window location is not used: these always hold 100, 50, 400, 400.
  std::int32_t x = 100;
  std::int32_t y = 50;
  std::int32_t width = 400;
  std::int32_t height = 400;
  std::uint32_t lightColor = 0x80ffff;
  std::uint32_t darkColor = 0x408080;
  // View > Move List: the list of the game's moves beside the board.
  std::int32_t showMoveList = 1;
  // Chess engine settings > Strength: 0 for full strength, or the Elo the engine plays at.
  std::int32_t strengthElo = 0;
  // View > Highlights: the board marks the last move, a check and where a piece may go.
  std::int32_t showHighlights = 1;
  // Play > New moves replace the rest of the game: a move played before the
  // game's end drops the moves after it instead of starting a variation.
  std::int32_t newMovesReplaceRest = 0;
  // Play > Tarn moves at once when it has the move: a new game, Switch sides
  // or Select players that leaves Tarn to move starts its move.
  std::int32_t tarnMovesAtOnce = 1;
  // View > Move Entry: the box under the board where a move can be typed.
  std::int32_t showMoveEntry = 1;
  // Visual preferences > Panel font: the font of the lines beside the board.
  enum PanelFont : std::int32_t { BLACKLETTER_PANEL_FONT = 0, DESKTOP_PANEL_FONT = 1 };
  std::int32_t panelFont = BLACKLETTER_PANEL_FONT;
  // Analysis > Lines: the engine lines the analysis shows, 1 to 5.
  static constexpr std::int32_t MIN_ANALYSIS_LINES = 1;
  static constexpr std::int32_t MAX_ANALYSIS_LINES = 5;
  std::int32_t analysisLines = 3;
  // Analysis > Show Arrows: the first move of each analysis line drawn on the board.
  std::int32_t showAnalysisArrows = 1;
  // View > Evaluation Bar: the bar beside the board that shows who is better while analysing.
  std::int32_t showEvaluationBar = 1;
  // Select players: the outside engine playing each side ([BLACK], [WHITE]; empty for Tarn),
  // and each side's countdown clock, minutes + seconds a move.
  std::array<std::string, 2> playerEngines;
  std::array<std::int32_t, 2> clockMinutes{5, 5};
  std::array<std::int32_t, 2> clockIncrements{3, 3};
  // The Analysis pane's engine: an outside engine's listed name, or empty for Tarn.
  std::string analysisEngine;
  // Analysis > Review game: each position's search, whichever limit comes first
  // (milliseconds, plies; 0 for no limit of that kind, but never both).
  std::int32_t reviewMoveTimeMs = 1000;
  std::int32_t reviewDepth = 16;
  static constexpr std::int32_t MAX_REVIEW_MOVE_TIME_MS = 600000;
  static constexpr std::int32_t MAX_REVIEW_DEPTH = 60;
  // The Select Game browser's size as the person left it; 0 until it has been shown.
  std::int32_t gameListWidth = 0;
  std::int32_t gameListHeight = 0;
  static constexpr std::int32_t MAX_GAME_LIST_EXTENT = 16384;

  // Reads every value from the profile; a missing or unreadable entry gives its default.
  static ProfilePreferences load(const ProfileStore& store);
  // Writes every value to the profile, whether or not it was there before.
  void save(ProfileStore& store) const;

  // The nine tuning values, in the order of AdvancedOption.
  std::array<std::int32_t, ADVANCED_OPTION_COUNT> advancedOptions() const;
  // The "Advanced" switches as the search takes them.
  EngineTuning engineTuning() const;
};

} // namespace tarn
