#pragma once

// The main window: the menus and their commands, the status bar with its
// message pane, and the board view in the middle. It owns the game
// controller of the window, which lives on the window's thread; search
// workers reach it only through the task poster.

#include "game/GameController.h"
#include "game/PositionSetup.h"
#include "game/ReviewEngine.h"
#include "ui/GameBrowser.h"
#include "ui/MenuTable.h"

#include <QColor>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDockWidget;
class QLabel;
class QMenu;
class QTimer;

namespace tarn {

struct AnalysisReport;
struct ProgramState;
class PositionAnalyser;
class AnalysisPane;
class BoardView;
class EvaluationBar;
class GameReviewDock;
class HintSearch;
class MoveEntryBox;
class MoveListView;
class NavigationButtons;
class QtTaskPoster;
class RecentFiles;
class WindowDisplay;

constexpr const char* WINDOW_TITLE = "Tarn 3.0";
// The game in progress, kept in the program's folder until a normal exit.
constexpr const char* RECOVERY_FILE_NAME = "game-in-progress.pgn";
constexpr const char* OPEN_FILE_FILTER = "Game Files (*.pgn);;Position Files (*.fen);;EPD Files (*.epd)";

class MainFrame final : public QMainWindow {
  Q_OBJECT
public:
  // The state (settings, game record, book, profile) must outlive the frame.
  // The window opens where it was closed last time (see windowPlacement).
  explicit MainFrame(ProgramState& state, QWidget* parent = nullptr);
  // Stops the search and waits for its worker before the window goes.
  ~MainFrame() override;

  // Where File > Open and File > Save ask for a path; an empty text means
  // cancelled. The file dialogs by default; tests put their own.
  std::function<QString()> chooseOpenPath;
  std::function<QString()> chooseSavePath;
  // The colour chooser of the Visual preferences dialog (empty: the platform's).
  std::function<std::optional<QColor>(QColor initial, QWidget* parent)> chooseColor;
  // The questions about the game's file; the message boxes by default, tests put their own.
  enum class SaveChangesAnswer { Save, Discard, Cancel };
  std::function<SaveChangesAnswer()> askSaveChanges;
  enum class ExistingFileAnswer { Replace, AddGame, Cancel };
  std::function<ExistingFileAnswer(const QString& path)> askExistingFile;
  std::function<bool()> askRestore; // restore the game a crash left behind?
  // Analysis > Review game asks for each position's limits; none: cancelled. The dialog by default.
  std::function<std::optional<ReviewLimits>(const ReviewLimits& initial)> chooseReviewLimits;
  // Edit > Set up position asks for the position; none: cancelled. The dialog by default.
  std::function<std::optional<PositionSetup>(const PositionSetup& initial)> chooseSetup;

  // File > Open with the path chosen (also a path named on the command
  // line): loads the game or position and shows it. True when loaded.
  bool openFile(const QString& path);
  // File > Save to the path chosen. True when written; a .pgn file written
  // becomes the game's file, which File > Save writes again without asking.
  bool saveFile(const QString& path);
  // The .pgn file the game was opened from or last saved to; empty for none
  // (a new game, a position, a pasted game).
  const QString& gameFile() const { return gameFile_; }
  // Asks "Save changes to the game?" when the game has changes not saved, and
  // saves when asked to. True when the game may go: nothing to lose, saved, or discarded.
  bool confirmDiscard();
  // The game in progress is kept in the program's folder after every move,
  // so that a start after a crash can offer it back; a normal exit removes it.
  QString recoveryFile() const;
  // At start: offers the game a crash left behind, and loads it when wanted;
  // from then on the game in progress is kept.
  void offerRecovery();
  // Runs a menu command as if its item were chosen (disabled ones do nothing).
  void run(Command command);

  QAction* action(Command command) const;
  QMenu* fileMenu() const { return fileMenu_; }
  // The recent files of the File menu, newest first.
  QList<QAction*> recentFileActions() const { return recentActions_; }
  // The text of the status bar's message pane (not the prompt of a highlighted item).
  QString statusText() const;
  BoardView& view() { return *view_; }
  const GameController& controller() const { return *controller_; }
  QtTaskPoster& poster() { return *poster_; }
  WindowDisplay& display() { return *display_; }
  MoveListView& moveList() { return *moveList_; }
  QDockWidget* moveListDock() const { return moveListDock_; }
  // The buttons under the move list that step through the game.
  NavigationButtons& navigationButtons() { return *navigation_; }
  // The row under the board where a move is typed, in a dock of its own (View > Move Entry).
  MoveEntryBox& moveEntry() { return *moveEntry_; }
  QDockWidget* moveEntryDock() const { return moveEntryDock_; }
  // A move typed in the Move box, as Enter hands it over: played as a drag
  // plays it, or refused with the reason in the status bar. True when played.
  bool playTypedMove(const QString& text);
  // The searcher of Play > Hint (the window's own, not the game's).
  HintSearch& hintSearch() { return *hint_; }
  // Analysis > Analyse: the engine's lines of the position on the board, in
  // the Analysis pane, the evaluation bar and the board's arrows.
  PositionAnalyser& analyser() { return *analyser_; }
  // The Analysis pane's engine: Tarn (empty) or a listed engine's name; kept in the profile.
  void setAnalysisEngine(const std::string& name);
  AnalysisPane& analysisPane() { return *analysisPane_; }
  QDockWidget* analysisDock() const { return analysisDock_; }
  EvaluationBar& evaluationBar() { return *evaluationBar_; }
  // Analysis > Review game and the "Evaluation graph" pane.
  GameReviewDock& gameReview() { return *review_; }
  // Plays moves of an analysis line from the position of the report with
  // `generation` (see AnalysisReport), as the person's moves; nothing when
  // that position is no longer on the board. Returns the moves played.
  int playAnalysisMoves(std::uint64_t generation, const std::vector<Move>& moves);

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void buildMenus();
  void rebuildRecentFiles();
  void refreshClockMenu();
  // Resign, Offer draw and Claim draw are enabled while they can be done.
  void refreshGameEndMenu();
  void editVisualSettings();
  // The panel's font as the profile has it, for every board drawn from now on.
  void applyPanelFont();
  void editEngineSettings();
  // Settings > Engines...: the outside engines, kept in the profile.
  void editEngines();
  void openRecentFile(const QString& path);
  bool saveGame(bool askPath);
  void gameChanged(); // the caption's "*" and the kept game in progress follow the game
  void keepGameInProgress();
  void removeGameInProgress();
  void buildMoveList();
  void buildMoveEntry();
  void buildAnalysis();
  void setAnalysing(bool on);
  void setAnalysisLines(int lines);
  // The analyser of the engine the profile names (Tarn when it names none listed).
  void makeAnalyser();
  // Starts the engines of the engine list, as it stands when each starts.
  EngineLauncher listedEngines();
  void refreshAnalysisEngines();
  // Starts the analysis of the position on the board when it is new.
  void analysisFollowsBoard();
  void showAnalysis(const AnalysisReport& report);
  void refreshAnalysisArrows();
  void refreshEvaluationBar();
  void buildReview();
  void reviewGame();
  void setUpPosition();
  // File > Next game and Previous game.
  void openNeighbourGame(bool forward);
  // The Select Game browser over a file; its list stays for Next and Previous game.
  ChosenGame browseGames(const std::filesystem::path& file);
  void refreshTitle();
  void refreshMoveList();
  void addNavigationKeys();
  // A person's move from the board or the Move box. True when the game took it.
  bool playPersonMove(int from, int to, int promotion);
  void flipBoard();
  void toggleHighlights();
  void showHint();
  void clearHintText(); // the status bar's hint line, if it shows one, gives way to "Ready"
  void rememberFile(const QString& path);
  QString askOpenPath();
  QString askSavePath();

  ProgramState& state_;
  std::unique_ptr<QtTaskPoster> poster_;
  BoardView* view_ = nullptr;     // owned by the window
  QLabel* messagePane_ = nullptr; // owned by the status bar
  std::unique_ptr<WindowDisplay> display_;
  std::unique_ptr<RecentFiles> recent_;
  std::unique_ptr<GameController> controller_;
  GameBrowserState gameBrowser_;
  std::map<Command, QAction*> actions_;
  QMenu* fileMenu_ = nullptr;
  QAction* recentEnd_ = nullptr; // the separator after the recent files
  QAction* recentPlaceholder_ = nullptr;
  QList<QAction*> recentActions_;
  MoveListView* moveList_ = nullptr;        // owned by its dock
  QDockWidget* moveListDock_ = nullptr;     // owned by the window
  NavigationButtons* navigation_ = nullptr; // owned by the move list's dock
  MoveEntryBox* moveEntry_ = nullptr;       // owned by its dock
  QDockWidget* moveEntryDock_ = nullptr;    // owned by the window
  QString entryRefusal_;                    // the Move box's last refusal, while the status bar shows it
  QString gameFile_;
  QRect placement_;                            // the outer rectangle the window opened with
  bool framePlaced_ = false;                   // the frame's size has been taken off the inside
  bool keepingGame_ = false;                   // the game in progress is kept (see offerRecovery)
  std::unique_ptr<HintSearch> hint_;           // goes first: its worker posts to the poster
  std::unique_ptr<PositionAnalyser> analyser_; // stopped in the destructor, before the poster goes
  AnalysisPane* analysisPane_ = nullptr;       // owned by its dock
  QDockWidget* analysisDock_ = nullptr;        // owned by the window
  EvaluationBar* evaluationBar_ = nullptr;     // owned by the central widget
  std::string analysedFen_;                    // of the position the analysis runs on
  std::vector<Move> analysisFirstMoves_;       // of the lines shown, best first
  bool playingAnalysisLine_ = false;           // the board follows a line's moves: one analysis at the end
  std::unique_ptr<GameReviewDock> review_;     // stopped in the destructor, before the poster goes
  QTimer* countdownTimer_ = nullptr;           // the game's clocks: flag falls, Tarn's deadline, the tenths shown
};

} // namespace tarn
