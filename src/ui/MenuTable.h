/*
 * Describes the menus as compile-time data, so the code building them and the tests read the same
 * rows. Each row of MENU_ITEMS ties one Command to its place and wording; the rows run in display
 * order, with those of one menu, and of one submenu within it, side by side. Three small functions
 * convert between the commands for engine lines and a plain number by arithmetic on the enum.
 * Nothing here changes at run time or carries out a command.
 */
#pragma once

// The main window's menus: every command with its menu, its text (the
// mnemonic marked with "&"), its shortcut and the prompt the status bar shows
// while the item is highlighted. The frame builds its menus from this table;
// tests read it to check what a person sees.

#include <array>
#include <string_view>

namespace tarn {

// Values count up from 0 in the order written, which is not the menu order: SaveGame is 2, while
// row 2 of MENU_ITEMS is NextGame. So a command must be looked up by a row's command field, not
// used as an index. Each command has exactly one row, 51 of both; a new one needs its row and a
// larger array size.
enum class Command {
  NewGame,
  OpenGame,
  SaveGame,
  Exit,
  SelectPlayers,
  // Shares the item text "Last" with ReplayLast, as the two "All" items share theirs, so only the
  // submenu tells them apart by text.
  TakeBackLast,
  TakeBackAll,
  ReplayLast,
  ReplayAll,
  TarnToMove,
  SwitchSides,
  StatusBar,
  VisualSettings,
  EngineSettings,
  ClockPause,
  ClockRestart,
  About,
  SaveGameAs,
  CopyFen,
  CopyPgn,
  Paste,
  MoveList,
  FlipBoard,
  Highlights,
  Hint,
  NewMovesReplaceRest,
  TarnMovesAtOnce,
  MoveEntry,
  KeyboardShortcuts,
  Analyse,
  // The five Lines commands must stay adjacent and ascending, because the functions below compute
  // with their values, 30 to 34. A command inserted between them would shift the numbers without a
  // compile error.
  AnalysisLines1,
  AnalysisLines2,
  AnalysisLines3,
  AnalysisLines4,
  AnalysisLines5,
  AnalysisArrows,
  EvaluationBar,
  Resign,
  OfferDraw,
  ClaimDraw,
  Engines,
  ReviewGame,
  NextMistake,
  PreviousMistake,
  // This and the next two fill one submenu, but no arithmetic here depends on their order.
  MistakesOfBoth,
  MistakesOfWhite,
  MistakesOfBlack,
  EvaluationGraph,
  SetUpPosition,
  // Declared near the end yet shown third in the File menu, since the table alone sets the place.
  NextGame,
  PreviousGame,
};

// The Lines item of `lines` engine lines (1 to 5), and back.
constexpr Command analysisLinesCommand(int lines) { return Command(int(Command::AnalysisLines1) + lines - 1); }
// AnalysisLines3 has the value 32, so 32 - 30 + 1 gives 3. The command is not checked: NewGame
// would give -29, so test it with isAnalysisLinesCommand first. The reverse function has no check
// either, and 6 lines would yield AnalysisArrows.
constexpr int analysisLinesOf(Command command) { return int(command) - int(Command::AnalysisLines1) + 1; }
// Both ends count as inside: 30 and 34 pass, while the neighbours Analyse (29) and AnalysisArrows
// (35) do not.
constexpr bool isAnalysisLinesCommand(Command command) {
  return command >= Command::AnalysisLines1 && command <= Command::AnalysisLines5;
}

// Rows are filled by position, and five neighbouring fields have the same type, as do the two
// flags. Swapped values therefore still compile, and reordering the fields silently changes what
// every row means. The views own no text; the table's point to string literals, which live as long
// as the program.
struct MenuItem {
  Command command;
  // Repeated in each row of the menu, with the same spelling including any "&": "&File" and "File"
  // are different strings.
  std::string_view menu;    // the menu's title
  std::string_view submenu; // empty: directly in the menu
  // The marked letter need not be the first: "B&lack" uses l because "&Both sides" in the same
  // submenu has B.
  std::string_view text;
  // No two rows share a key, so each one names a single command.
  std::string_view shortcut; // portable key text ("Ctrl+N"), empty for none
  std::string_view prompt;
  // ClockPause is the only row with false here.
  bool enabled;         // false: shown, but its command is not available yet
  // The flag belongs to the item below the line, so moving or removing that row takes the line
  // with it.
  bool separatorBefore; // a line above the item (the recent files come before Exit)
};

// The menus in the order of the menu bar. "View" has no mnemonic: Alt+V belongs to "Visual...";
// nor has "Edit": Alt+E belongs to "Chess engine..."; nor has "Analysis", whose letters those two keys share.
inline constexpr std::array<MenuItem, 51> MENU_ITEMS{{
    {Command::NewGame, "&File", "", "&New game", "Ctrl+N", "Start a new game", true, false},
    {Command::OpenGame, "&File", "", "&Open game...", "Ctrl+O", "Open an existing game from disk", true, false},
    {Command::NextGame, "&File", "", "Nex&t game", "F4",
     "Open the next game of the game's file, in the order and filter the Select Game list last had", true, false},
    {Command::PreviousGame, "&File", "", "&Previous game", "F3",
     "Open the previous game of the game's file, in the order and filter the Select Game list last had", true, false},
    {Command::SaveGame, "&File", "", "&Save game", "Ctrl+S", "Save the current game to disk", true, false},
    {Command::SaveGameAs, "&File", "", "Save game &As...", "Ctrl+Shift+S", "Save the current game to a new file", true,
     false},
    {Command::Exit, "&File", "", "E&xit", "", "Quit the application", true, true},
    {Command::CopyFen, "Edit", "", "Copy &FEN", "Ctrl+C", "Copy the position to the clipboard as FEN", true, false},
    {Command::CopyPgn, "Edit", "", "Copy P&GN", "Ctrl+Shift+C", "Copy the whole game to the clipboard as PGN", true,
     false},
    {Command::Paste, "Edit", "", "&Paste", "Ctrl+V", "Set up a position or load a game from the clipboard", true, true},
    {Command::SetUpPosition, "Edit", "", "Set &up position...", "Ctrl+E",
     "Place the pieces of a position on a board of its own and play from there", true, false},
    {Command::SelectPlayers, "Play", "", "Select players...", "Ctrl+P", "Choose who plays black and white players",
     true, false},
    {Command::TakeBackLast, "Play", "Take back move", "Last", "Ctrl+T", "Take back the last move made", true, false},
    {Command::TakeBackAll, "Play", "Take back move", "All", "", "Take back all the moves made", true, false},
    {Command::ReplayLast, "Play", "Replay move", "Last", "Ctrl+R", "Replay the last move taken back", true, false},
    {Command::ReplayAll, "Play", "Replay move", "All", "", "Replay all the moves taken back", true, false},
    {Command::TarnToMove, "Play", "", "Tarn to move", "Ctrl+M", "Tell tarn to make a move", true, false},
    {Command::SwitchSides, "Play", "", "Switch sides", "Ctrl+W", "Switch black and white players", true, false},
    {Command::Resign, "Play", "", "Resign", "", "Give the game up for the side to move", true, true},
    {Command::OfferDraw, "Play", "", "Offer draw", "", "Offer Tarn a draw", true, false},
    {Command::ClaimDraw, "Play", "", "Claim draw", "", "Claim a draw by threefold repetition or the fifty-move rule",
     true, false},
    {Command::Hint, "Play", "", "Hint", "Ctrl+H", "Show a good move for the side to move, without playing it", true,
     true},
    {Command::NewMovesReplaceRest, "Play", "", "New moves replace the rest of the game", "",
     "A move played before the end of the game drops the moves after it instead of starting a variation", true, true},
    {Command::TarnMovesAtOnce, "Play", "", "Tarn moves at once when it has the move", "",
     "Tarn starts its move when a new game, Switch sides or Select players leaves it to move", true, false},
    {Command::Analyse, "Analysis", "", "&Analyse", "Ctrl+Shift+A",
     "Let the engine analyse the position on the board without end; both sides are yours meanwhile", true, false},
    {Command::AnalysisLines1, "Analysis", "Lines", "&1", "", "Show the engine's best line", true, false},
    {Command::AnalysisLines2, "Analysis", "Lines", "&2", "", "Show the engine's two best lines", true, false},
    {Command::AnalysisLines3, "Analysis", "Lines", "&3", "", "Show the engine's three best lines", true, false},
    {Command::AnalysisLines4, "Analysis", "Lines", "&4", "", "Show the engine's four best lines", true, false},
    {Command::AnalysisLines5, "Analysis", "Lines", "&5", "", "Show the engine's five best lines", true, false},
    {Command::AnalysisArrows, "Analysis", "", "Show A&rrows", "",
     "Draw the first move of each analysis line on the board, the best one boldest", true, false},
    {Command::ReviewGame, "Analysis", "", "&Review game...", "Ctrl+Shift+R",
     "Let the engine judge every move of the game, mark its mistakes and give each player's accuracy", true, true},
    {Command::NextMistake, "Analysis", "", "&Next mistake", "Ctrl+Shift+N",
     "Go to the next move marked as an inaccuracy, a mistake or a blunder", true, false},
    {Command::PreviousMistake, "Analysis", "", "&Previous mistake", "Ctrl+Shift+P",
     "Go to the previous move marked as an inaccuracy, a mistake or a blunder", true, false},
    {Command::MistakesOfBoth, "Analysis", "Mistakes of", "&Both sides", "",
     "Next and Previous mistake step to the marked moves of both sides", true, false},
    {Command::MistakesOfWhite, "Analysis", "Mistakes of", "&White", "",
     "Next and Previous mistake step to White's marked moves only", true, false},
    {Command::MistakesOfBlack, "Analysis", "Mistakes of", "B&lack", "",
     "Next and Previous mistake step to Black's marked moves only", true, false},
    {Command::StatusBar, "View", "", "&Status Bar", "", "Show or hide the status bar", true, false},
    {Command::MoveList, "View", "", "&Move List", "", "Show or hide the list of the game's moves", true, false},
    {Command::MoveEntry, "View", "", "Move &Entry", "", "Show or hide the box under the board for typing moves", true,
     false},
    {Command::FlipBoard, "View", "", "&Flip Board", "Ctrl+F", "Turn the board round: Black at the bottom or White",
     true, true},
    {Command::Highlights, "View", "", "&Highlights", "",
     "Mark the last move, a check and the squares a picked-up piece can reach", true, false},
    {Command::EvaluationBar, "View", "", "E&valuation Bar", "",
     "Show beside the board, while analysing, a bar of who is better", true, false},
    {Command::EvaluationGraph, "View", "", "Evaluation &Graph", "",
     "Show under the board the graph of a reviewed game's evaluation, with each player's accuracy", true, false},
    {Command::VisualSettings, "Settings", "", "Visual...", "Alt+V", "Browse/edit visual settings", true, false},
    {Command::EngineSettings, "Settings", "", "Chess engine...", "Alt+E", "Browse/edit chess engine settings", true,
     false},
    {Command::Engines, "Settings", "", "&Engines...", "", "Add, remove and set up other engines that speak UCI", true,
     false},
    {Command::ClockPause, "Clock", "", "Pause", "",
     "Pause the clocks for some time, select pause again to resume clocks", false, false},
    {Command::ClockRestart, "Clock", "", "Restart", "", "Reset the clocks back to time zero", true, false},
    {Command::KeyboardShortcuts, "&Help", "", "&Keyboard Shortcuts", "", "List every key the window answers to", true,
     false},
    {Command::About, "&Help", "", "&About tarn...", "", "Display program information, version number and copyright",
     true, false},
}};

// The idle text of the status bar.
inline constexpr std::string_view READY_TEXT = "Ready";

} // namespace tarn
