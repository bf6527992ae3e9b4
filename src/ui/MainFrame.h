#pragma once

// The main window: the board view in the middle, the status bar with its
// message pane, and the commands of the menus. It owns the game controller of
// the window, which lives on the window's thread (search workers reach it
// only through the task poster), and the parts that do one job each: the
// menus (WindowMenus), the file commands (GameFileCommands), the move list
// and Move box (MoveDocks), the analysis (AnalysisDock) and the review
// (GameReviewDock).

#include "game/GameController.h"
#include "game/PositionSetup.h"
#include "game/ReviewEngine.h"
#include "ui/AnalysisDock.h"
#include "ui/GameFileCommands.h"
#include "ui/MenuTable.h"
#include "ui/MoveDocks.h"
#include "ui/WindowMenus.h"
#include "ui/WindowTitle.h"

#include <QColor>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDockWidget;
class QLabel;
class QMenu;
class QTimer;

namespace tarn {

struct ProgramState;
class AnalysisPane;
class PositionAnalyser;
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

// The file questions (FileQuestions: chooseOpenPath, chooseSavePath,
// askSaveChanges, askExistingFile, askRestore) are the window's dialogs by
// default; tests put their own.
class MainFrame final : public QMainWindow, public FileQuestions {
  Q_OBJECT
public:
  // The state (settings, game record, book, profile) must outlive the frame.
  // The window opens where it was closed last time: the inside of the window
  // is stored and restored, not its frame (see windowPlacement).
  explicit MainFrame(ProgramState& state, QWidget* parent = nullptr);
  // Stops the search and waits for its worker before the window goes.
  ~MainFrame() override;

  // The colour chooser of the Visual preferences dialog (empty: the platform's).
  std::function<std::optional<QColor>(QColor initial, QWidget* parent)> chooseColor;
  // Analysis > Review game asks for each position's limits; none: cancelled. The dialog by default.
  std::function<std::optional<ReviewLimits>(const ReviewLimits& initial)> chooseReviewLimits;
  // Edit > Set up position asks for the position; none: cancelled. The dialog by default.
  std::function<std::optional<PositionSetup>(const PositionSetup& initial)> chooseSetup;

  // File > Open with the path chosen (also a path named on the command
  // line): loads the game or position and shows it. True when loaded.
  bool openFile(const QString& path) { return files_->openFile(path); }
  // File > Save to the path chosen. True when written; a .pgn file written
  // becomes the game's file, which File > Save writes again without asking.
  bool saveFile(const QString& path) { return files_->saveFile(path); }
  // The .pgn file the game was opened from or last saved to; empty for none
  // (a new game, a position, a pasted game).
  const QString& gameFile() const { return files_->gameFile(); }
  // Asks "Save changes to the game?" when the game has changes not saved, and
  // saves when asked to. True when the game may go: nothing to lose, saved, or discarded.
  bool confirmDiscard() { return files_->confirmDiscard(); }
  // The game in progress is kept in the program's folder after every move,
  // so that a start after a crash can offer it back; a normal exit removes it.
  QString recoveryFile() const { return files_->recoveryFile(); }
  // At start: offers the game a crash left behind, and loads it when wanted;
  // from then on the game in progress is kept.
  void offerRecovery() { files_->offerRecovery(); }
  // Runs a menu command as if its item were chosen (disabled ones do nothing).
  void run(Command command);

  QAction* action(Command command) const;
  QMenu* fileMenu() const { return menus_->fileMenu(); }
  // The recent files of the File menu, newest first.
  QList<QAction*> recentFileActions() const { return menus_->recentFileActions(); }
  // The text of the status bar's message pane (not the prompt of a highlighted item).
  QString statusText() const;
  BoardView& view() { return *view_; }
  const GameController& controller() const { return *controller_; }
  QtTaskPoster& poster() { return *poster_; }
  WindowDisplay& display() { return *display_; }
  MoveListView& moveList() { return moveDocks_->moveList(); }
  QDockWidget* moveListDock() const { return moveDocks_->moveListDock(); }
  // The buttons under the move list that step through the game.
  NavigationButtons& navigationButtons() { return moveDocks_->navigation(); }
  // The row under the board where a move is typed, in a dock of its own (View > Move Entry).
  MoveEntryBox& moveEntry() { return moveDocks_->moveEntry(); }
  QDockWidget* moveEntryDock() const { return moveDocks_->moveEntryDock(); }
  // A move typed in the Move box, as Enter hands it over: played as a drag
  // plays it, or refused with the reason in the status bar. True when played.
  bool playTypedMove(const QString& text);
  // The searcher of Play > Hint (the window's own, not the game's).
  HintSearch& hintSearch() { return *hint_; }
  // Analysis > Analyse: the engine's lines of the position on the board, in
  // the Analysis pane, the evaluation bar and the board's arrows.
  PositionAnalyser& analyser() { return analysis_->analyser(); }
  // The Analysis pane's engine: Tarn (empty) or a listed engine's name; kept in the profile.
  void setAnalysisEngine(const std::string& name) { analysis_->setEngine(name); }
  AnalysisPane& analysisPane() { return analysis_->pane(); }
  QDockWidget* analysisDock() const { return analysis_->dock(); }
  EvaluationBar& evaluationBar() { return *evaluationBar_; }
  // Analysis > Review game and the "Evaluation graph" pane.
  GameReviewDock& gameReview() { return *review_; }
  // Plays moves of an analysis line from the position of the report with
  // `generation` (see AnalysisReport), as the person's moves; nothing when
  // that position is no longer on the board. Returns the moves played.
  int playAnalysisMoves(std::uint64_t generation, const std::vector<Move>& moves) {
    return analysis_->playMoves(generation, moves);
  }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void buildMenus();
  void refreshRecentFiles();
  void refreshClockMenu();
  // Resign, Offer draw and Claim draw are enabled while they can be done.
  void refreshGameEndMenu();
  void editVisualSettings();
  void editEngineSettings();
  // Settings > Engines...: the outside engines, kept in the profile.
  void editEngines();
  void gameChanged(); // the caption's "*" and the kept game in progress follow the game
  void buildMoveDocks();
  void setAnalysing(bool on);
  void setAnalysisLines(int lines);
  void buildReview();
  void reviewGame();
  void setUpPosition();
  void refreshTitle();
  void refreshMoveList();
  void addNavigationKeys();
  // A person's move from the board or the Move box. True when the game took it.
  bool playPersonMove(int from, int to, int promotion);
  void flipBoard();
  void toggleHighlights();
  void showHint();
  void clearHintText(); // the status bar's hint line, if it shows one, gives way to "Ready"

  ProgramState& state_;
  std::unique_ptr<QtTaskPoster> poster_;
  BoardView* view_ = nullptr;     // owned by the window
  QLabel* messagePane_ = nullptr; // owned by the status bar
  std::unique_ptr<WindowDisplay> display_;
  std::unique_ptr<RecentFiles> recent_;
  std::unique_ptr<GameController> controller_;
  std::unique_ptr<GameFileCommands> files_;
  std::unique_ptr<WindowMenus> menus_;
  std::unique_ptr<MoveDocks> moveDocks_;
  QString entryRefusal_;                   // the Move box's last refusal, while the status bar shows it
  std::unique_ptr<HintSearch> hint_;       // goes first: its worker posts to the poster
  EvaluationBar* evaluationBar_ = nullptr; // owned by the central widget
  std::unique_ptr<AnalysisDock> analysis_; // stopped in the destructor, before the poster goes
  std::unique_ptr<GameReviewDock> review_; // stopped in the destructor, before the poster goes
  QTimer* countdownTimer_ = nullptr;       // the game's clocks: flag falls, Tarn's deadline, the tenths shown
};

} // namespace tarn
