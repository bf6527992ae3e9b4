#include "ui/MainFrame.h"

#include "app/GameAssembly.h"
#include "app/StartUp.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "game/Analyser.h"
#include "game/BuiltInReviewEngine.h"
#include "game/DrawnMarks.h"
#include "game/GameFileLoader.h"
#include "game/OutsideReviewEngine.h"
#include "ui/AboutDialog.h"
#include "ui/AnalysisDock.h"
#include "ui/BoardView.h"
#include "ui/EngineLauncher.h"
#include "ui/EngineSettingsDialog.h"
#include "ui/EvaluationBar.h"
#include "ui/GameClipboard.h"
#include "ui/GameReviewDock.h"
#include "ui/HintSearch.h"
#include "ui/MoveDocks.h"
#include "ui/MoveEntry.h"
#include "ui/MoveNavigation.h"
#include "ui/ProgramIcon.h"
#include "ui/PromotionDialog.h"
#include "ui/QtTaskPoster.h"
#include "ui/RecentFiles.h"
#include "ui/ReviewLimitsDialog.h"
#include "ui/SettingsMenu.h"
#include "ui/SetupPositionDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowMenus.h"
#include "ui/WindowPlacement.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace tarn {

namespace {

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// How often the clocks are looked at: a fallen flag, Tarn's deadline on the clock, and the tenths shown.
constexpr int COUNTDOWN_TICK_MS = 100;

// How the status bar's hint lines begin ("Hint: Nf3", "Hint: thinking...").
const QString HINT_PREFIX = QStringLiteral("Hint: ");

QList<QRect> availableScreens() {
  QList<QRect> screens;
  if (QScreen* primary = QGuiApplication::primaryScreen()) screens.append(primary->availableGeometry());
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) screens.append(screen->availableGeometry());
  return screens;
}

} // namespace

MainFrame::MainFrame(ProgramState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), poster_(std::make_unique<QtTaskPoster>()) {
  refreshTitle();
  setWindowIcon(programIcon());

  applyPanelFont(state_.preferences); // before the view measures its text
  // The evaluation bar stands left of the board, shown while analysing.
  auto* centre = new QWidget(this);
  auto* centreRow = new QHBoxLayout(centre);
  centreRow->setContentsMargins(0, 0, 0, 0);
  centreRow->setSpacing(0);
  evaluationBar_ = new EvaluationBar;
  evaluationBar_->hide();
  view_ = new BoardView(state_.settings);
  centreRow->addWidget(evaluationBar_);
  centreRow->addWidget(view_, 1);
  setCentralWidget(centre);
  messagePane_ = new QLabel(toQString(READY_TEXT));
  statusBar()->addWidget(messagePane_, 1);

  display_ = std::make_unique<WindowDisplay>(*this, *view_, *poster_, state_.settings, [this](const std::string& text) {
    messagePane_->setText(QString::fromUtf8(text.c_str()));
  });
  display_->setClockChanged([this] { refreshClockMenu(); });
  display_->setGameBrowser([this](const std::filesystem::path& file) { return files_->browseGames(file); });
  display_->setEngineNames([this] {
    QStringList names;
    for (const EngineEntry& engine : state_.engines.engines) names << QString::fromStdString(engine.name);
    return names;
  });
  recent_ = std::make_unique<RecentFiles>(*state_.profile);
  recent_->load();
  GameServices services = assembleGameServices(state_, *display_, *poster_);
  services.launchEngine = listedEngineLauncher(state_.engines);
  controller_ = std::make_unique<GameController>(std::move(services));
  askWithDialogs(*this, this, *poster_);
  files_ = std::make_unique<GameFileCommands>(
      GameFileCommands::Services{state_, *controller_, *display_, *poster_, this, *this, *recent_,
                                 [this](const QString& text) { messagePane_->setText(text); },
                                 [this] { gameChanged(); }, [this] { refreshRecentFiles(); }});
  view_->setCountdownSource([this] { return controller_ ? controller_->countdown() : nullptr; },
                            [this] { return controller_->now(); });
  countdownTimer_ = new QTimer(this);
  countdownTimer_->setInterval(COUNTDOWN_TICK_MS);
  connect(countdownTimer_, &QTimer::timeout, this, [this] {
    const bool overBefore = controller_->gameOver();
    controller_->OnClockTick();
    if (const CountdownClock* clock = controller_->countdown();
        clock && state_.settings.displayClocks && clock->running() != CountdownClock::NO_SIDE)
      view_->update();
    if (!overBefore && controller_->gameOver()) gameChanged();
  });
  countdownTimer_->start();

  view_->setLastMoveSource([this] { return controller_ ? controller_->lastMove() : NO_MOVE; });
  view_->setFenCountersSource([this] {
    if (!controller_) return FenCounters();
    const GameLog& log = controller_->gameLog();
    return log.countersAfter(log.index());
  });
  view_->setShowHighlights(state_.preferences.showHighlights != 0);
  hint_ = std::make_unique<HintSearch>(*poster_, state_.preferences.engineTuning());
  // The hint's line in the status bar goes with its arrow.
  view_->setHintCleared([this] { clearHintText(); });

  // Arrows and circles drawn on the board belong to the move on it, kept in its comment.
  view_->setDrawnMarksChanged([this](const DrawnMarks& marks) {
    const GameNode& node = controller_->gameLog().currentNode();
    controller_->editRecord().SetComment(node, CommentWithMarks(node.comment, marks));
    refreshMoveList();
  });
  view_->setMoveHandler([this](int from, int to, int promotion) { playPersonMove(from, to, promotion); });
  view_->setPromotionChooser([this](QWidget* dialogParent, int side) {
    HeldTasks held(*poster_);
    const ClockHold clocksHeld = controller_->holdClocks(); // the person's time waits for the answer
    return askPromotionPiece(dialogParent, side);
  });
  // A person moves whenever Tarn does not: in a game looked at or over, for either side.
  view_->setPersonMayMove([this] { return controller_ && !controller_->engineToMove(); });

  chooseSetup = [this](const PositionSetup& initial) {
    HeldTasks held(*poster_);
    return askPositionSetup(this, initial, view_->mainDrawer().lightColor(), view_->mainDrawer().darkColor());
  };
  controller_->editRecord().setNewMovesReplaceRest(state_.preferences.newMovesReplaceRest != 0);
  controller_->setMovesAtOnce(state_.preferences.tarnMovesAtOnce != 0);
  buildMoveDocks();
  analysis_ = std::make_unique<AnalysisDock>(AnalysisDock::Services{
      state_, *controller_, *view_, *evaluationBar_, *display_, *poster_, *this, listedEngineLauncher(state_.engines),
      [this](int from, int to, int promotion) { return playPersonMove(from, to, promotion); }});
  view_->setPositionShown([this](const Position&) {
    if (analysis_) analysis_->followBoard();
  });
  buildReview();
  buildMenus();
  addNavigationKeys();

  display_->showBoard(controller_->position());
  display_->showCaptions(state_.settings.players);

  // The inside of the window, as it was stored; the window manager puts its frame around it.
  setGeometry(windowPlacement(state_.settings.getWindowRect(), availableScreens()));
}

MainFrame::~MainFrame() {
  // The analysis and the review report to the window: they stop first.
  review_.reset();
  analysis_.reset();
  // The controller stops its search and waits for the worker; the display and
  // the poster it uses go after it.
  controller_.reset();
  display_.reset();
}

void MainFrame::buildMenus() {
  menus_ = std::make_unique<WindowMenus>(*this, [this](Command command) { run(command); });
  // Whether the game can be resigned or drawn changes with every move: the menu asks as it opens.
  connect(menus_->menu("Play"), &QMenu::aboutToShow, this, [this] { refreshGameEndMenu(); });
  refreshGameEndMenu();
  const ProfilePreferences& preferences = state_.preferences;
  menus_->setCheckable(Command::StatusBar, true);
  menus_->setCheckable(Command::FlipBoard, state_.settings.whiteOnBottom == 0);
  menus_->setCheckable(Command::Highlights, preferences.showHighlights != 0);
  menus_->setCheckable(Command::NewMovesReplaceRest, preferences.newMovesReplaceRest != 0);
  menus_->setCheckable(Command::TarnMovesAtOnce, preferences.tarnMovesAtOnce != 0);
  menus_->setCheckable(Command::MoveList, !moveListDock()->isHidden());
  menus_->setCheckable(Command::MoveEntry, !moveEntryDock()->isHidden());
  menus_->setCheckable(Command::ClockPause, false);
  menus_->setCheckable(Command::Analyse, false);
  auto* lineChoices = new QActionGroup(this);
  for (int lines = Analyser::MIN_LINES; lines <= Analyser::MAX_LINES; ++lines) {
    menus_->setCheckable(analysisLinesCommand(lines), lines == preferences.analysisLines);
    lineChoices->addAction(action(analysisLinesCommand(lines)));
  }
  menus_->setCheckable(Command::AnalysisArrows, preferences.showAnalysisArrows != 0);
  menus_->setCheckable(Command::EvaluationBar, preferences.showEvaluationBar != 0);
  menus_->setCheckable(Command::EvaluationGraph, review_->shown());
  auto* mistakeSides = new QActionGroup(this);
  for (const Command sides : {Command::MistakesOfBoth, Command::MistakesOfWhite, Command::MistakesOfBlack}) {
    menus_->setCheckable(sides, sides == Command::MistakesOfBoth);
    mistakeSides->addAction(action(sides));
  }
  refreshClockMenu();
  refreshRecentFiles();
}

void MainFrame::refreshRecentFiles() {
  menus_->showRecentFiles(recent_->paths(), [this](const QString& path) { files_->openRecentFile(path); });
}

// Pause is checked while the clocks are paused, and disabled once the game is over.
void MainFrame::refreshClockMenu() {
  QAction* pause = action(Command::ClockPause);
  if (!pause || !display_) return;
  if (!controller_) return;
  // Pause belongs to a game being played; the clocks' own rule decides the rest.
  pause->setChecked(controller_->clocks().paused());
  pause->setEnabled(controller_->mode() == GameMode::Playing);
}

void MainFrame::refreshGameEndMenu() {
  if (!controller_) return;
  const std::pair<Command, bool> items[] = {{Command::Resign, controller_->canResign()},
                                            {Command::OfferDraw, controller_->canOfferDraw()},
                                            {Command::ClaimDraw, controller_->canClaimDraw()}};
  for (const auto& [command, possible] : items)
    if (QAction* item = action(command)) item->setEnabled(possible);
}

QAction* MainFrame::action(Command command) const { return menus_ ? menus_->action(command) : nullptr; }

QString MainFrame::statusText() const { return messagePane_->text(); }

void MainFrame::run(Command command) {
  QAction* item = action(command);
  if (command == Command::ClockPause) refreshClockMenu();
  if (command == Command::Resign || command == Command::OfferDraw || command == Command::ClaimDraw)
    refreshGameEndMenu();
  if (item && !item->isEnabled()) return;
  GameController& game = *controller_;
  switch (command) {
  case Command::NewGame:
    if (!files_->confirmDiscard()) break;
    controller_->StartNewGame();
    files_->forgetGameFile();
    gameChanged();
    break;
  case Command::OpenGame: {
    const QString path = chooseOpenPath();
    if (!path.isEmpty() && files_->confirmDiscard()) files_->openFile(path);
    break;
  }
  case Command::NextGame: files_->openNeighbourGame(true); break;
  case Command::PreviousGame: files_->openNeighbourGame(false); break;
  case Command::SaveGame: files_->saveGame(files_->gameFile().isEmpty()); break;
  case Command::SaveGameAs: files_->saveGame(true); break;
  case Command::CopyFen: copyFen(game, *QGuiApplication::clipboard()); break;
  case Command::CopyPgn: copyPgn(game, *QGuiApplication::clipboard()); break;
  case Command::SetUpPosition: setUpPosition(); break;
  case Command::Paste:
    if (!files_->confirmDiscard()) break;
    if (pasteGame(game, *QGuiApplication::clipboard())) files_->forgetGameFile();
    gameChanged();
    break;
  case Command::TarnMovesAtOnce: {
    const bool atOnce = state_.preferences.tarnMovesAtOnce == 0;
    state_.preferences.tarnMovesAtOnce = atOnce ? 1 : 0;
    controller_->setMovesAtOnce(atOnce);
    item->setChecked(atOnce);
    break;
  }
  case Command::NewMovesReplaceRest: {
    const bool replace = state_.preferences.newMovesReplaceRest == 0;
    state_.preferences.newMovesReplaceRest = replace ? 1 : 0;
    controller_->editRecord().setNewMovesReplaceRest(replace);
    item->setChecked(replace);
    break;
  }
  case Command::Exit: close(); break;
  case Command::SelectPlayers: game.OnSelectPlayers(); break;
  case Command::TakeBackLast: game.TakeBackLast(); break;
  case Command::TakeBackAll: game.TakeBackAll(); break;
  case Command::ReplayLast: game.ReplayLast(); break;
  case Command::ReplayAll: game.ReplayAll(); break;
  case Command::TarnToMove: game.OnTarnToMove(); break;
  case Command::SwitchSides: game.OnSwitchSides(); break;
  case Command::StatusBar: {
    const bool show = statusBar()->isHidden();
    statusBar()->setHidden(!show);
    item->setChecked(show);
    break;
  }
  case Command::MoveList: {
    const bool show = moveListDock()->isHidden();
    moveListDock()->setHidden(!show);
    item->setChecked(show);
    state_.preferences.showMoveList = show ? 1 : 0;
    break;
  }
  case Command::MoveEntry: {
    const bool show = moveEntryDock()->isHidden();
    moveEntryDock()->setHidden(!show);
    item->setChecked(show);
    state_.preferences.showMoveEntry = show ? 1 : 0;
    break;
  }
  case Command::FlipBoard: flipBoard(); break;
  case Command::Highlights: toggleHighlights(); break;
  case Command::Hint: showHint(); break;
  case Command::About: showAboutDialog(this, poster_.get()); break;
  case Command::KeyboardShortcuts: showShortcutsDialog(this, poster_.get()); break;
  case Command::ClockPause:
    controller_->PauseClocks(!controller_->clocks().paused());
    refreshClockMenu();
    break;
  case Command::ClockRestart:
    display_->clock().restart();
    controller_->RestartClocks();
    refreshClockMenu();
    break;
  case Command::VisualSettings: editVisualSettings(); break;
  case Command::EngineSettings: editEngineSettings(); break;
  case Command::Engines: editEngines(); break;
  case Command::Resign: game.OnResign(); break;
  case Command::OfferDraw: game.OnOfferDraw(); break;
  case Command::ClaimDraw: game.OnClaimDraw(); break;
  case Command::Analyse: setAnalysing(!controller_->analysing()); break;
  case Command::AnalysisLines1:
  case Command::AnalysisLines2:
  case Command::AnalysisLines3:
  case Command::AnalysisLines4:
  case Command::AnalysisLines5: setAnalysisLines(analysisLinesOf(command)); break;
  case Command::AnalysisArrows:
    state_.preferences.showAnalysisArrows = state_.preferences.showAnalysisArrows ? 0 : 1;
    item->setChecked(state_.preferences.showAnalysisArrows != 0);
    analysis_->refreshArrows();
    break;
  case Command::EvaluationBar:
    state_.preferences.showEvaluationBar = state_.preferences.showEvaluationBar ? 0 : 1;
    item->setChecked(state_.preferences.showEvaluationBar != 0);
    analysis_->refreshEvaluationBar();
    break;
  case Command::ReviewGame: reviewGame(); break;
  case Command::NextMistake:
  case Command::PreviousMistake:
    if (!review_->stepToMistake(command == Command::NextMistake))
      messagePane_->setText(command == Command::NextMistake ? tr("No marked move after this one")
                                                            : tr("No marked move before this one"));
    break;
  case Command::MistakesOfBoth: review_->setMistakeSides(MistakeSides::Both); break;
  case Command::MistakesOfWhite: review_->setMistakeSides(MistakeSides::White); break;
  case Command::MistakesOfBlack: review_->setMistakeSides(MistakeSides::Black); break;
  case Command::EvaluationGraph:
    review_->setShown(!review_->shown());
    item->setChecked(review_->shown());
    break;
  }
}

// Checked while Black is at the bottom; the settings file keeps the side (whiteOnBottom).
void MainFrame::flipBoard() {
  state_.settings.whiteOnBottom = state_.settings.whiteOnBottom ? 0 : 1;
  view_->applySettings();
  action(Command::FlipBoard)->setChecked(state_.settings.whiteOnBottom == 0);
  evaluationBar_->setWhiteAtBottom(state_.settings.whiteOnBottom != 0);
}

void MainFrame::toggleHighlights() {
  state_.preferences.showHighlights = state_.preferences.showHighlights ? 0 : 1;
  view_->setShowHighlights(state_.preferences.showHighlights != 0);
  action(Command::Highlights)->setChecked(state_.preferences.showHighlights != 0);
}

// A short search of the window's own for the person to move; the answer is an
// arrow and a line in the status bar, and only for the position it was asked
// in: any position shown meanwhile makes it stale.
void MainFrame::showHint() {
  const GameController& game = *controller_;
  Position position = game.position();
  Move legal[MAX_MOVES];
  if (game.gameOver() || GenerateLegalMoves(position, legal) == 0) {
    messagePane_->setText(tr("No hint: the game is over"));
    return;
  }
  if (game.engineToMove()) {
    messagePane_->setText(tr("No hint: it is Tarn's move"));
    return;
  }
  const std::uint64_t shown = view_->positionsShown();
  const bool started = hint_->start(position, [this, position, shown](const Move& best) {
    if (view_->positionsShown() != shown) {
      clearHintText();
      return;
    }
    if (best.isNull()) {
      messagePane_->setText(tr("No hint found"));
      return;
    }
    view_->showHint(best);
    messagePane_->setText(HINT_PREFIX + QString::fromStdString(MoveToSan(position, best)));
  });
  messagePane_->setText(started ? HINT_PREFIX + "thinking..." : tr("No hint: the search could not be started"));
}

void MainFrame::clearHintText() {
  if (messagePane_->text().startsWith(HINT_PREFIX)) messagePane_->setText(toQString(READY_TEXT));
}

void MainFrame::editVisualSettings() {
  // Colours, coordinates and what the panel shows change at once.
  if (tarn::editVisualSettings(state_, this, *poster_, chooseColor)) view_->applySettings();
}

void MainFrame::editEngines() {
  if (editEngineList(state_, this, *poster_)) analysis_->engineListChanged();
}

void MainFrame::editEngineSettings() {
  const int oldTableSize = state_.settings.hashTableSize;
  if (!tarn::editEngineSettings(state_, this, *poster_)) return;
  refreshTitle();
  if (state_.settings.hashTableSize != oldTableSize) {
    controller_->ChangeTableSize(WAIT_TABLE_CHANGE);
    view_->update();
  }
}

void MainFrame::gameChanged() {
  refreshTitle();
  refreshGameEndMenu();
  refreshClockMenu();
  if (files_) files_->keepGameInProgress();
  if (controller_) view_->showDrawnMarks(ReadDrawnMarks(controller_->gameLog().currentNode().comment));
}

// The caption names the engine's strength while it plays below its full
// strength, then the game's file, with "*" while the game has changes not saved.
void MainFrame::refreshTitle() {
  const int elo = state_.settings.strengthElo;
  QString title = WINDOW_TITLE;
  if (strengthLimited(elo)) title = QString("%1 (%2)").arg(WINDOW_TITLE, QString::fromStdString(strengthText(elo)));
  if (files_ && !files_->gameFile().isEmpty()) title += " - " + QFileInfo(files_->gameFile()).fileName();
  if (controller_ && controller_->gameLog().hasUnsavedChanges()) title += " *";
  setWindowTitle(title);
}

void MainFrame::buildMoveDocks() {
  moveDocks_ = std::make_unique<MoveDocks>(
      MoveDocks::Services{*this, *controller_, *poster_, state_.preferences, [this] { refreshMoveList(); },
                          [this](const QString& text) { return playTypedMove(text); }});
  display_->setMovesChanged([this] { refreshMoveList(); });
  refreshMoveList();
}

// After every move and every edit of the game: the list, the caption and the kept game follow.
void MainFrame::refreshMoveList() {
  if (!controller_ || !moveDocks_) return;
  moveDocks_->showGame(controller_->gameLog());
  if (review_) review_->refresh();
  gameChanged();
}

bool MainFrame::playPersonMove(int from, int to, int promotion) {
  hint_->cancel(); // a hint for the position before the move is of no use
  clearHintText();
  const bool played = controller_->OnUserMove(from, to, promotion);
  // The board shows what the game holds, whether or not the move was taken.
  view_->showPosition(controller_->position());
  return played;
}

bool MainFrame::playTypedMove(const QString& text) {
  const EnteredMove entered = readEnteredMove(*controller_, text.toStdString());
  if (!entered.refusal.empty()) {
    entryRefusal_ = QString::fromStdString(entered.refusal);
    messagePane_->setText(entryRefusal_);
    return false;
  }
  if (entered.move.isNull()) return false;
  // The refusal of an earlier attempt no longer holds.
  if (!entryRefusal_.isEmpty() && messagePane_->text() == entryRefusal_) messagePane_->setText(toQString(READY_TEXT));
  entryRefusal_.clear();
  // A slide still playing (Tarn's last move) ends first, as the board's own moves wait for it.
  display_->stopMoveAnimation();
  return playPersonMove(entered.move.from, entered.move.to, entered.move.promotion);
}

// Left, Right, Home and End step through the game wherever the focus is in the window.
void MainFrame::addNavigationKeys() {
  const std::pair<Qt::Key, void (*)(GameController&)> keys[] = {
      {Qt::Key_Left, stepBack}, {Qt::Key_Right, stepForward}, {Qt::Key_Home, goToStart}, {Qt::Key_End, goToEnd}};
  for (const auto& [key, step] : keys) {
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(key));
    connect(action, &QAction::triggered, this, [this, step = step] { step(*controller_); });
    addAction(action);
  }
}

void MainFrame::closeEvent(QCloseEvent* event) {
  if (!files_->confirmDiscard()) {
    event->ignore();
    return;
  }
  files_->stopKeepingGame();
  // The settings file keeps the players as they were before the analysis.
  if (controller_->analysing()) {
    analysis_->stop();
    controller_->SetAnalysing(false, false);
  }
  // The inside, not the frame: restored with setGeometry, the window opens as it was, whatever its frame.
  const QRect inside = normalGeometry().isValid() ? normalGeometry() : geometry();
  state_.settings.setWindowRect({inside.x(), inside.y(), inside.width(), inside.height()});
  event->accept();
}

// While analysing both sides are the person's; turning it off gives the players back.
void MainFrame::setAnalysing(bool on) {
  if (on == controller_->analysing()) return;
  hint_->cancel();
  clearHintText();
  for (Command playersCommand : {Command::SelectPlayers, Command::SwitchSides, Command::TarnToMove})
    action(playersCommand)->setEnabled(!on);
  action(Command::Analyse)->setChecked(on);
  analysis_->setAnalysing(on);
}

void MainFrame::setAnalysisLines(int lines) {
  analysis_->setLines(lines);
  action(analysisLinesCommand(state_.preferences.analysisLines))->setChecked(true);
}

// The review's pane is a dock under the board, shown while a review runs and for a reviewed game.
void MainFrame::buildReview() {
  GameReviewDock::Services services;
  services.window = this;
  services.controller = controller_.get();
  services.poster = poster_.get();
  services.makeEngine = [this]() -> std::unique_ptr<ReviewEngine> {
    const std::string& name = state_.preferences.analysisEngine;
    if (name.empty())
      return std::make_unique<BuiltInReviewEngine>(*poster_, state_.preferences.engineTuning(),
                                                   state_.settings.hashTableSize);
    return std::make_unique<OutsideReviewEngine>(*poster_, listedEngineLauncher(state_.engines), name);
  };
  services.inBook = [this](const Position& position, const Move& move) {
    return state_.book && state_.book->HasMove(position, move);
  };
  services.gameEdited = [this] { refreshMoveList(); };
  services.warn = [this](const std::string& text) {
    display_->messageBox(text, "Tarn", MessageButtons::Ok, MessageIcon::Warning);
  };
  review_ = std::make_unique<GameReviewDock>(std::move(services));
  // Under the Move box, as wide as the board.
  splitDockWidget(moveEntryDock(), review_->dock(), Qt::Vertical);
  chooseReviewLimits = [this](const ReviewLimits& initial) {
    HeldTasks held(*poster_);
    const std::string& engine = state_.preferences.analysisEngine;
    return askReviewLimits(this, initial, engine.empty() ? tr("Tarn") : QString::fromStdString(engine));
  };
  review_->refresh();
}

// The dialog opens on the position on the board; OK starts a new game from its position, as Paste does.
void MainFrame::setUpPosition() {
  const GameLog& log = controller_->gameLog();
  const std::optional<PositionSetup> setup =
      chooseSetup(SetupOf(controller_->position(), log.countersAfter(log.index())));
  if (!setup || !files_->confirmDiscard()) return;
  if (OpenGameText(*controller_, SetupFen(*setup), "The position set up")) files_->forgetGameFile();
  gameChanged();
}

void MainFrame::reviewGame() {
  ReviewLimits initial{state_.preferences.reviewMoveTimeMs, state_.preferences.reviewDepth};
  const std::optional<ReviewLimits> limits = chooseReviewLimits(initial);
  if (!limits) return;
  state_.preferences.reviewMoveTimeMs = limits->moveTimeMs;
  state_.preferences.reviewDepth = limits->depth;
  review_->start(*limits);
}

} // namespace tarn
