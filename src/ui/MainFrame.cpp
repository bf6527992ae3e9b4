#include "ui/MainFrame.h"

#include "app/GameAssembly.h"
#include "app/StartUp.h"
#include "board/Attacks.h"
#include "board/Fen.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"
#include "game/Analyser.h"
#include "game/BuiltInReviewEngine.h"
#include "game/DrawnMarks.h"
#include "game/GameFileLoader.h"
#include "game/GameFileSaver.h"
#include "game/OutsideAnalyser.h"
#include "game/OutsideReviewEngine.h"
#include "platform/FilePaths.h"
#include "ui/AboutDialog.h"
#include "ui/AnalysisPane.h"
#include "ui/BoardView.h"
#include "ui/EngineLauncher.h"
#include "ui/EngineSettingsDialog.h"
#include "ui/EnginesDialog.h"
#include "ui/EvaluationBar.h"
#include "ui/GameClipboard.h"
#include "ui/GameReviewDock.h"
#include "ui/HintSearch.h"
#include "ui/MoveEntry.h"
#include "ui/MoveEntryBox.h"
#include "ui/MoveListActions.h"
#include "ui/MoveListView.h"
#include "ui/MoveNavigation.h"
#include "ui/NavigationButtons.h"
#include "ui/ProgramIcon.h"
#include "ui/PromotionDialog.h"
#include "ui/QtTaskPoster.h"
#include "ui/RecentFiles.h"
#include "ui/ReviewLimitsDialog.h"
#include "ui/SetupPositionDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/VisualSettingsDialog.h"
#include "ui/WindowDisplay.h"
#include "ui/WindowPlacement.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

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

  applyPanelFont(); // before the view measures its text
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
  display_->setGameBrowser([this](const std::filesystem::path& file) { return browseGames(file); });
  display_->setEngineNames([this] {
    QStringList names;
    for (const EngineEntry& engine : state_.engines.engines) names << QString::fromStdString(engine.name);
    return names;
  });
  recent_ = std::make_unique<RecentFiles>(*state_.profile);
  recent_->load();
  GameServices services = assembleGameServices(state_, *display_, *poster_);
  services.launchEngine = listedEngines();
  controller_ = std::make_unique<GameController>(std::move(services));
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
    return askPromotionPiece(dialogParent, side);
  });

  chooseOpenPath = [this] { return askOpenPath(); };
  chooseSavePath = [this] { return askSavePath(); };
  chooseSetup = [this](const PositionSetup& initial) {
    HeldTasks held(*poster_);
    return askPositionSetup(this, initial, view_->mainDrawer().lightColor(), view_->mainDrawer().darkColor());
  };
  askSaveChanges = [this] {
    HeldTasks held(*poster_);
    QMessageBox box(QMessageBox::Question, WINDOW_TITLE, tr("Save changes to the game?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    return answer == QMessageBox::Save      ? SaveChangesAnswer::Save
           : answer == QMessageBox::Discard ? SaveChangesAnswer::Discard
                                            : SaveChangesAnswer::Cancel;
  };
  askExistingFile = [this](const QString& path) {
    HeldTasks held(*poster_);
    QMessageBox box(QMessageBox::Question, WINDOW_TITLE,
                    tr("%1 already exists.\n\nReplace the file with this game, or add the game at its end?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Cancel, this);
    QPushButton* add = box.addButton(tr("&Add to the file"), QMessageBox::AcceptRole);
    QPushButton* replace = box.addButton(tr("&Replace the file"), QMessageBox::DestructiveRole);
    box.setDefaultButton(add);
    box.exec();
    return box.clickedButton() == add       ? ExistingFileAnswer::AddGame
           : box.clickedButton() == replace ? ExistingFileAnswer::Replace
                                            : ExistingFileAnswer::Cancel;
  };
  askRestore = [this] {
    HeldTasks held(*poster_);
    return QMessageBox::question(this, WINDOW_TITLE,
                                 tr("Tarn did not stop normally last time.\n\nRestore the game that was in "
                                    "progress?")) == QMessageBox::Yes;
  };
  controller_->editRecord().setNewMovesReplaceRest(state_.preferences.newMovesReplaceRest != 0);
  controller_->setMovesAtOnce(state_.preferences.tarnMovesAtOnce != 0);
  buildMoveList();
  buildMoveEntry();
  buildAnalysis();
  buildReview();
  buildMenus();
  addNavigationKeys();

  display_->showBoard(controller_->position());
  display_->showCaptions(state_.settings.players);

  placement_ = windowPlacement(state_.settings.getWindowRect(), availableScreens());
  move(placement_.topLeft());
  resize(placement_.size());
}

// The stored rectangle is the outer one, frame included. The frame's size is
// known only once the window is on screen: then the inside shrinks by it, so
// that the window does not grow by its frame at every start.
void MainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (framePlaced_) return;
  framePlaced_ = true;
  QTimer::singleShot(0, this, [this] {
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() > 0 || frame.height() > 0) resize(placement_.size() - frame);
  });
}

MainFrame::~MainFrame() {
  // The analysis and the review report to the window: they stop first.
  review_.reset();
  analyser_.reset();
  // The controller stops its search and waits for the worker; the display and
  // the poster it uses go after it.
  controller_.reset();
  display_.reset();
}

void MainFrame::buildMenus() {
  std::map<std::string_view, QMenu*> menus;
  std::map<std::pair<std::string_view, std::string_view>, QMenu*> submenus;
  for (const MenuItem& item : MENU_ITEMS) {
    QMenu*& menu = menus[item.menu];
    if (!menu) menu = menuBar()->addMenu(toQString(item.menu));
    QMenu* target = menu;
    if (!item.submenu.empty()) {
      QMenu*& submenu = submenus[{item.menu, item.submenu}];
      if (!submenu) submenu = menu->addMenu(toQString(item.submenu));
      target = submenu;
    }
    if (item.command == Command::Exit) {
      // The recent files stand between two lines above Exit.
      fileMenu_ = menu;
      menu->addSeparator();
      recentPlaceholder_ = menu->addAction(tr("Recent File"));
      recentPlaceholder_->setEnabled(false);
      recentEnd_ = menu->addSeparator();
    } else if (item.separatorBefore) {
      target->addSeparator();
    }
    QAction* action = target->addAction(toQString(item.text));
    if (!item.shortcut.empty()) action->setShortcut(QKeySequence(toQString(item.shortcut)));
    action->setStatusTip(toQString(item.prompt));
    action->setEnabled(item.enabled);
    const Command command = item.command;
    connect(action, &QAction::triggered, this, [this, command] { run(command); });
    actions_[command] = action;
  }
  // Whether the game can be resigned or drawn changes with every move: the menu asks as it opens.
  connect(menus.at("Play"), &QMenu::aboutToShow, this, [this] { refreshGameEndMenu(); });
  refreshGameEndMenu();
  QAction* statusBarAction = actions_.at(Command::StatusBar);
  statusBarAction->setCheckable(true);
  statusBarAction->setChecked(true);
  QAction* flipAction = actions_.at(Command::FlipBoard);
  flipAction->setCheckable(true);
  flipAction->setChecked(state_.settings.whiteOnBottom == 0);
  QAction* highlightsAction = actions_.at(Command::Highlights);
  highlightsAction->setCheckable(true);
  highlightsAction->setChecked(state_.preferences.showHighlights != 0);
  QAction* replaceAction = actions_.at(Command::NewMovesReplaceRest);
  replaceAction->setCheckable(true);
  replaceAction->setChecked(state_.preferences.newMovesReplaceRest != 0);
  QAction* atOnceAction = actions_.at(Command::TarnMovesAtOnce);
  atOnceAction->setCheckable(true);
  atOnceAction->setChecked(state_.preferences.tarnMovesAtOnce != 0);
  QAction* moveListAction = actions_.at(Command::MoveList);
  moveListAction->setCheckable(true);
  moveListAction->setChecked(!moveListDock_->isHidden());
  QAction* moveEntryAction = actions_.at(Command::MoveEntry);
  moveEntryAction->setCheckable(true);
  moveEntryAction->setChecked(!moveEntryDock_->isHidden());
  actions_.at(Command::ClockPause)->setCheckable(true);
  actions_.at(Command::Analyse)->setCheckable(true);
  auto* lineChoices = new QActionGroup(this);
  for (int lines = Analyser::MIN_LINES; lines <= Analyser::MAX_LINES; ++lines) {
    QAction* choice = actions_.at(analysisLinesCommand(lines));
    choice->setCheckable(true);
    choice->setChecked(lines == state_.preferences.analysisLines);
    lineChoices->addAction(choice);
  }
  actions_.at(Command::AnalysisArrows)->setCheckable(true);
  actions_.at(Command::AnalysisArrows)->setChecked(state_.preferences.showAnalysisArrows != 0);
  actions_.at(Command::EvaluationBar)->setCheckable(true);
  actions_.at(Command::EvaluationBar)->setChecked(state_.preferences.showEvaluationBar != 0);
  actions_.at(Command::EvaluationGraph)->setCheckable(true);
  actions_.at(Command::EvaluationGraph)->setChecked(review_->shown());
  auto* mistakeSides = new QActionGroup(this);
  for (const Command sides : {Command::MistakesOfBoth, Command::MistakesOfWhite, Command::MistakesOfBlack}) {
    actions_.at(sides)->setCheckable(true);
    mistakeSides->addAction(actions_.at(sides));
  }
  actions_.at(Command::MistakesOfBoth)->setChecked(true);
  refreshClockMenu();
  rebuildRecentFiles();
}

// Pause is checked while the clocks are paused, and disabled once the game is over.
void MainFrame::refreshClockMenu() {
  QAction* pause = action(Command::ClockPause);
  if (!pause || !display_) return;
  pause->setChecked(display_->clock().pauseChecked());
  pause->setEnabled(display_->clock().pauseEnabled());
}

void MainFrame::refreshGameEndMenu() {
  if (!controller_) return;
  const std::pair<Command, bool> items[] = {{Command::Resign, controller_->canResign()},
                                            {Command::OfferDraw, controller_->canOfferDraw()},
                                            {Command::ClaimDraw, controller_->canClaimDraw()}};
  for (const auto& [command, possible] : items)
    if (QAction* item = action(command)) item->setEnabled(possible);
}

QAction* MainFrame::action(Command command) const {
  const auto found = actions_.find(command);
  return found == actions_.end() ? nullptr : found->second;
}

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
    if (!confirmDiscard()) break;
    controller_->StartNewGame();
    gameFile_.clear();
    gameChanged();
    break;
  case Command::OpenGame: {
    const QString path = chooseOpenPath();
    if (!path.isEmpty() && confirmDiscard()) openFile(path);
    break;
  }
  case Command::NextGame: openNeighbourGame(true); break;
  case Command::PreviousGame: openNeighbourGame(false); break;
  case Command::SaveGame: saveGame(gameFile_.isEmpty()); break;
  case Command::SaveGameAs: saveGame(true); break;
  case Command::CopyFen: copyFen(game, *QGuiApplication::clipboard()); break;
  case Command::CopyPgn: copyPgn(game, *QGuiApplication::clipboard()); break;
  case Command::SetUpPosition: setUpPosition(); break;
  case Command::Paste:
    if (!confirmDiscard()) break;
    if (pasteGame(game, *QGuiApplication::clipboard())) gameFile_.clear();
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
    const bool show = moveListDock_->isHidden();
    moveListDock_->setHidden(!show);
    item->setChecked(show);
    state_.preferences.showMoveList = show ? 1 : 0;
    break;
  }
  case Command::MoveEntry: {
    const bool show = moveEntryDock_->isHidden();
    moveEntryDock_->setHidden(!show);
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
    display_->clock().togglePause();
    controller_->PauseClocks(display_->clock().pauseChecked());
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
    refreshAnalysisArrows();
    break;
  case Command::EvaluationBar:
    state_.preferences.showEvaluationBar = state_.preferences.showEvaluationBar ? 0 : 1;
    item->setChecked(state_.preferences.showEvaluationBar != 0);
    refreshEvaluationBar();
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

void MainFrame::applyPanelFont() {
  BoardDrawer::setPanelFace(state_.preferences.panelFont == ProfilePreferences::DESKTOP_PANEL_FONT
                                ? BoardDrawer::PanelFace::Desktop
                                : BoardDrawer::PanelFace::Blackletter);
}

void MainFrame::editVisualSettings() {
  bool accepted = false;
  {
    HeldTasks held(*poster_);
    VisualSettingsDialog dialog(state_.settings, this, chooseColor);
    dialog.setPanelFont(state_.preferences.panelFont);
    accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
      dialog.apply(state_.settings);
      state_.preferences.panelFont = dialog.panelFont();
      applyPanelFont();
    }
  }
  // Colours, coordinates and what the panel shows change at once.
  if (accepted) view_->applySettings();
}

void MainFrame::editEngines() {
  HeldTasks held(*poster_);
  EnginesDialog dialog(state_.engines, this);
  if (dialog.exec() != QDialog::Accepted) return;
  state_.engines = dialog.engines();
  state_.engines.save(*state_.profile);
  // An analysis engine removed from the list gives way to Tarn.
  if (!state_.preferences.analysisEngine.empty()) {
    const auto& engines = state_.engines.engines;
    if (std::none_of(engines.begin(), engines.end(),
                     [&](const EngineEntry& e) { return e.name == state_.preferences.analysisEngine; }))
      setAnalysisEngine({});
  }
  refreshAnalysisEngines();
}

void MainFrame::editEngineSettings() {
  const int oldTableSize = state_.settings.hashTableSize;
  bool accepted = false;
  {
    HeldTasks held(*poster_);
    EngineSettingsDialog dialog(state_.settings, this);
    accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) dialog.apply(state_.settings);
  }
  if (accepted) refreshTitle();
  if (accepted && state_.settings.hashTableSize != oldTableSize) {
    controller_->ChangeTableSize(WAIT_TABLE_CHANGE);
    view_->update();
  }
}

namespace {

bool isGameFile(const QString& path) { return QFileInfo(path).suffix().compare("pgn", Qt::CaseInsensitive) == 0; }

} // namespace

bool MainFrame::openFile(const QString& path) {
  const bool loaded = OpenGameFile(*controller_, path.toStdString());
  if (loaded) {
    rememberFile(path);
    gameFile_ = isGameFile(path) ? QFileInfo(path).absoluteFilePath() : QString();
  }
  gameChanged();
  return loaded;
}

ChosenGame MainFrame::browseGames(const std::filesystem::path& file) {
  const GameFileSource& source = controller_->gameSource();
  std::error_code error;
  GameBrowserSetup setup;
  setup.parent = this;
  setup.cacheFolder = state_.folder;
  setup.poster = poster_.get();
  if (!source.path.empty() && std::filesystem::equivalent(source.path, file, error))
    setup.currentGame = source.gameNumber;
  QSize size(state_.preferences.gameListWidth, state_.preferences.gameListHeight);
  if (size.width() <= 0 || size.height() <= 0) size = QSize();
  setup.size = &size;
  const ChosenGame chosen = browseGameFile(file, gameBrowser_, setup);
  if (size.isValid()) {
    state_.preferences.gameListWidth = size.width();
    state_.preferences.gameListHeight = size.height();
  }
  return chosen;
}

void MainFrame::openNeighbourGame(bool forward) {
  const std::filesystem::path file = controller_->gameSource().path;
  if (file.empty() || !isGameFile(QString::fromStdString(file.string()))) {
    messagePane_->setText(tr("The game was not opened from a file of games."));
    return;
  }
  if (!confirmDiscard()) return;
  // Saving may have changed the file: its list is read again then, keeping the filter and order.
  const GameFileSource source = controller_->gameSource();
  if (!gameBrowser_.holdsWholeFile(source.path)) {
    display_->beginWait();
    const bool read = readGameFileList(source.path, state_.folder, gameBrowser_);
    display_->endWait();
    if (!read) {
      messagePane_->setText(tr("Can't open file \"%1\".").arg(QString::fromStdString(source.path.string())));
      return;
    }
  }
  const std::optional<ChosenGame> neighbour = neighbourGame(gameBrowser_, source.path, source.gameNumber, forward);
  if (!neighbour) {
    messagePane_->setText(forward ? tr("This is the last game of the list.")
                                  : tr("This is the first game of the list."));
    return;
  }
  if (OpenGameInFile(*controller_, source.path, *neighbour))
    gameFile_ = QFileInfo(QString::fromStdString(source.path.string())).absoluteFilePath();
  gameChanged();
}

bool MainFrame::saveFile(const QString& chosen) {
  const QString path = chosen.trimmed();
  SaveMode mode = SaveMode::WholeFile;
  if (isGameFile(path)) {
    // Into the game's own file the game goes back to its place; another
    // file of games is replaced only when the person says so.
    const std::filesystem::path source = controller_->gameSource().path;
    std::error_code error;
    const QFileInfo file(path);
    if (!source.empty() && std::filesystem::equivalent(source, path.toStdString(), error)) {
      mode = SaveMode::IntoItsPlace;
    } else if (file.exists() && file.size() > 0) {
      const ExistingFileAnswer answer = askExistingFile(path);
      if (answer == ExistingFileAnswer::Cancel) return false;
      mode = answer == ExistingFileAnswer::AddGame ? SaveMode::AddToFile : SaveMode::WholeFile;
    }
  }
  const bool saved = SaveGameFile(*controller_, path.toStdString(), mode);
  // A position written to .fen or .epd leaves the game's own file as it was.
  if (saved && isGameFile(path)) gameFile_ = QFileInfo(path).absoluteFilePath();
  gameChanged();
  return saved;
}

// Save writes the game's file again; Save As, and Save for a game without a file, ask where.
bool MainFrame::saveGame(bool askPath) {
  const QString path = askPath ? chooseSavePath() : gameFile_;
  if (path.isEmpty()) return false;
  const QFileInfo chosen(path.trimmed());
  if (askPath && !isGameFile(chosen.filePath()) && chosen.exists()) {
    HeldTasks held(*poster_);
    if (QMessageBox::question(this, WINDOW_TITLE, tr("%1 already exists.\n\nReplace it?").arg(chosen.fileName())) !=
        QMessageBox::Yes)
      return false;
  }
  return saveFile(path);
}

bool MainFrame::confirmDiscard() {
  if (!controller_->gameLog().hasUnsavedChanges()) return true;
  switch (askSaveChanges()) {
  case SaveChangesAnswer::Save: return saveGame(gameFile_.isEmpty()) && !controller_->gameLog().hasUnsavedChanges();
  case SaveChangesAnswer::Discard: return true;
  case SaveChangesAnswer::Cancel: break;
  }
  return false;
}

void MainFrame::gameChanged() {
  refreshTitle();
  refreshGameEndMenu();
  keepGameInProgress();
  if (controller_) view_->showDrawnMarks(ReadDrawnMarks(controller_->gameLog().currentNode().comment));
}

QString MainFrame::recoveryFile() const {
  return QString::fromStdString(programFile(state_.folder, RECOVERY_FILE_NAME).string());
}

// Only a game with something to lose is kept; one saved or untouched needs no copy.
void MainFrame::keepGameInProgress() {
  if (!controller_ || !keepingGame_) return;
  if (!controller_->gameLog().hasUnsavedChanges() || controller_->gameLog().count() == 0) {
    removeGameInProgress();
    return;
  }
  replaceFile(recoveryFile().toStdString(), GamePgnText(*controller_));
}

void MainFrame::removeGameInProgress() { QFile::remove(recoveryFile()); }

void MainFrame::offerRecovery() {
  // From now on the game in progress is kept; until the offer, a kept game is not touched.
  keepingGame_ = true;
  QFile file(recoveryFile());
  if (!file.exists()) return;
  const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  file.close();
  if (text.isEmpty() || !askRestore()) {
    removeGameInProgress();
    return;
  }
  if (OpenGameText(*controller_, text.toStdString(), "The game kept after the crash")) {
    gameFile_.clear();
    // Restored, it is still not saved anywhere.
    controller_->editRecord().markChanged();
  }
  gameChanged();
}

// The caption names the engine's strength while it plays below its full
// strength, then the game's file, with "*" while the game has changes not saved.
void MainFrame::refreshTitle() {
  const int elo = state_.settings.strengthElo;
  QString title = WINDOW_TITLE;
  if (strengthLimited(elo)) title = QString("%1 (%2)").arg(WINDOW_TITLE, QString::fromStdString(strengthText(elo)));
  if (!gameFile_.isEmpty()) title += " - " + QFileInfo(gameFile_).fileName();
  if (controller_ && controller_->gameLog().hasUnsavedChanges()) title += " *";
  setWindowTitle(title);
}

void MainFrame::buildMoveList() {
  moveList_ = new MoveListView;
  moveList_->setAccessibleName(tr("Move list"));
  moveList_->setMoveChosen([this](const GameNode& node) { goToNode(*controller_, node); });
  moveList_->setTaskPoster(poster_.get());
  moveList_->setMoveMenu([this](QMenu& menu, const GameNode& node) {
    addMoveCommands(menu, node, {*controller_, this, [this] { refreshMoveList(); }});
  });
  moveListDock_ = new QDockWidget(tr("Moves"), this);
  moveListDock_->setObjectName("moveList");
  // Shown and hidden only through View > Move List, so the menu and the profile always agree.
  moveListDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  // The buttons under the list step as Home, Left, Right and End do.
  navigation_ = new NavigationButtons;
  navigation_->setStepChosen([this](NavigationStep step) {
    switch (step) {
    case NavigationStep::First: goToStart(*controller_); break;
    case NavigationStep::Previous: stepBack(*controller_); break;
    case NavigationStep::Next: stepForward(*controller_); break;
    case NavigationStep::Last: goToEnd(*controller_); break;
    }
  });
  auto* listAndButtons = new QWidget;
  auto* dockLayout = new QVBoxLayout(listAndButtons);
  dockLayout->setContentsMargins(0, 0, 0, 0);
  dockLayout->addWidget(moveList_, 1);
  dockLayout->addWidget(navigation_);
  moveListDock_->setWidget(listAndButtons);
  addDockWidget(Qt::RightDockWidgetArea, moveListDock_);
  moveListDock_->setHidden(state_.preferences.showMoveList == 0);
  display_->setMovesChanged([this] { refreshMoveList(); });
  refreshMoveList();
}

// After every move and every edit of the game: the list, the caption and the kept game follow.
void MainFrame::refreshMoveList() {
  if (!controller_ || !moveList_) return;
  moveList_->showGame(controller_->gameLog());
  if (navigation_) navigation_->showPlace(controller_->gameLog().index(), controller_->gameLog().count());
  if (review_) review_->refresh();
  gameChanged();
}

// The Move box stands under the board in a dock of its own, without a title:
// the board stays the central widget, laid out by the window itself.
void MainFrame::buildMoveEntry() {
  moveEntry_ = new MoveEntryBox;
  moveEntry_->setMoveEntered([this](const QString& text) { return playTypedMove(text); });
  moveEntryDock_ = new QDockWidget(tr("Move entry"), this);
  moveEntryDock_->setObjectName("moveEntry");
  // Shown and hidden only through View > Move Entry, as the move list is.
  moveEntryDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  moveEntryDock_->setTitleBarWidget(new QWidget(moveEntryDock_));
  moveEntryDock_->setWidget(moveEntry_);
  // The move list keeps the right side from top to bottom; the box is under the board alone.
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  addDockWidget(Qt::BottomDockWidgetArea, moveEntryDock_);
  moveEntryDock_->setHidden(state_.preferences.showMoveEntry == 0);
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

void MainFrame::openRecentFile(const QString& path) {
  if (!confirmDiscard()) return;
  if (openFile(path)) return;
  // A file that can no longer be read leaves the list.
  if (!QFileInfo(path).isReadable()) {
    recent_->remove(path.toStdString());
    rebuildRecentFiles();
  }
}

void MainFrame::rememberFile(const QString& path) {
  recent_->add(QFileInfo(path).absoluteFilePath().toStdString());
  rebuildRecentFiles();
}

void MainFrame::rebuildRecentFiles() {
  for (QAction* old : recentActions_) {
    fileMenu_->removeAction(old);
    old->deleteLater();
  }
  recentActions_.clear();
  const std::vector<std::string>& paths = recent_->paths();
  recentPlaceholder_->setVisible(paths.empty());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const QString path = QString::fromStdString(paths[i]);
    auto* entry = new QAction(fileMenu_);
    entry->setStatusTip(tr("Open this document"));
    setRecentFileAction(*entry, int(i), paths);
    connect(entry, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    fileMenu_->insertAction(recentEnd_, entry);
    recentActions_.append(entry);
  }
}

QString MainFrame::askOpenPath() {
  HeldTasks held(*poster_);
  return QFileDialog::getOpenFileName(this, tr("Open game"), QString(), OPEN_FILE_FILTER);
}

QString MainFrame::askSavePath() {
  HeldTasks held(*poster_);
  QFileDialog dialog(this, tr("Save game"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({"Game Files (*.pgn)", "Position Files (*.fen)", "EPD Files (*.epd)"});
  dialog.setDefaultSuffix("pgn");
  // An existing game file gets its own question (replace it, or add the game to it): see saveGame.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The suffix follows the type chosen, so "game" saved as a position becomes game.fen.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter.contains("*.fen") ? "fen" : filter.contains("*.epd") ? "epd" : "pgn");
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void MainFrame::closeEvent(QCloseEvent* event) {
  if (!confirmDiscard()) {
    event->ignore();
    return;
  }
  removeGameInProgress();
  keepingGame_ = false; // nothing after the close may bring it back
  // The settings file keeps the players as they were before the analysis.
  if (controller_->analysing()) {
    analyser_->stop();
    controller_->SetAnalysing(false, false);
  }
  const QRect outer = frameGeometry();
  state_.settings.setWindowRect({outer.x(), outer.y(), outer.width(), outer.height()});
  event->accept();
}

// The Analysis pane is a dock below the move list, shown while analysing; the
// evaluation bar is built with the central widget.
void MainFrame::buildAnalysis() {
  makeAnalyser();
  analysisPane_ = new AnalysisPane;
  analysisPane_->setEngineChosen([this](const std::string& name) { setAnalysisEngine(name); });
  refreshAnalysisEngines();
  analysisPane_->setMovesChosen(
      [this](std::uint64_t generation, const std::vector<Move>& moves) { playAnalysisMoves(generation, moves); });
  analysisDock_ = new QDockWidget(tr("Analysis"), this);
  analysisDock_->setObjectName("analysis");
  // Shown and hidden with Analysis > Analyse.
  analysisDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  analysisDock_->setWidget(analysisPane_);
  addDockWidget(Qt::RightDockWidgetArea, analysisDock_);
  analysisDock_->hide();
  evaluationBar_->setWhiteAtBottom(state_.settings.whiteOnBottom != 0);
  evaluationBar_->setBoardSpan([this] { return view_->mainBoardGlobalRect(); });
  view_->setPositionShown([this](const Position&) { analysisFollowsBoard(); });
}

// While analysing both sides are the person's; turning it off gives the players back.
void MainFrame::setAnalysing(bool on) {
  if (on == controller_->analysing()) return;
  hint_->cancel();
  clearHintText();
  if (!on) analyser_->stop();
  for (Command playersCommand : {Command::SelectPlayers, Command::SwitchSides, Command::TarnToMove})
    action(playersCommand)->setEnabled(!on);
  action(Command::Analyse)->setChecked(on);
  analysedFen_.clear();
  analysisFirstMoves_.clear();
  view_->showAnalysisArrows({});
  evaluationBar_->clearScore();
  analysisPane_->clear(on);
  analysisDock_->setVisible(on);
  controller_->SetAnalysing(on);
  refreshEvaluationBar();
  if (on) analysisFollowsBoard();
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
    return std::make_unique<OutsideReviewEngine>(*poster_, listedEngines(), name);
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
  splitDockWidget(moveEntryDock_, review_->dock(), Qt::Vertical);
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
  if (!setup || !confirmDiscard()) return;
  if (OpenGameText(*controller_, SetupFen(*setup), "The position set up")) gameFile_.clear();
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

EngineLauncher MainFrame::listedEngines() {
  return [this](const std::string& name, UciEngineClient::Callbacks callbacks,
                std::function<void(const std::string&)> errorLine) {
    return LaunchListedEngine(state_.engines, name, std::move(callbacks), std::move(errorLine));
  };
}

void MainFrame::makeAnalyser() {
  if (analyser_) analyser_->stop();
  analyser_.reset();
  const std::string& name = state_.preferences.analysisEngine;
  const auto& engines = state_.engines.engines;
  const bool listed = std::any_of(engines.begin(), engines.end(), [&](const EngineEntry& e) { return e.name == name; });
  if (name.empty() || !listed) {
    state_.preferences.analysisEngine.clear();
    analyser_ = std::make_unique<Analyser>(*poster_, state_.preferences.engineTuning(), state_.settings.hashTableSize);
  } else {
    analyser_ = std::make_unique<OutsideAnalyser>(*poster_, listedEngines(), name, [this](const std::string& text) {
      // The analysis goes on with Tarn, once the failed analyser is out of its own call.
      poster_->post([this, text] {
        setAnalysisEngine({});
        display_->messageBox(text + "\n\nThe analysis goes on with Tarn.", "Tarn", MessageButtons::Ok,
                             MessageIcon::Warning);
      });
    });
  }
  analyser_->setLineCount(state_.preferences.analysisLines);
  analyser_->setReportShown([this](const AnalysisReport& report) { showAnalysis(report); });
}

void MainFrame::refreshAnalysisEngines() {
  if (!analysisPane_) return;
  std::vector<std::string> names;
  for (const EngineEntry& engine : state_.engines.engines) names.push_back(engine.name);
  analysisPane_->setEngines(names, state_.preferences.analysisEngine);
}

void MainFrame::setAnalysisEngine(const std::string& name) {
  if (name == state_.preferences.analysisEngine && analyser_) return;
  state_.preferences.analysisEngine = name;
  makeAnalyser();
  refreshAnalysisEngines();
  if (!controller_->analysing()) return;
  // The position on the board is analysed afresh by the engine chosen.
  analysedFen_.clear();
  analysisPane_->clear(true);
  analysisFollowsBoard();
}

void MainFrame::setAnalysisLines(int lines) {
  state_.preferences.analysisLines = std::clamp(lines, Analyser::MIN_LINES, Analyser::MAX_LINES);
  action(analysisLinesCommand(state_.preferences.analysisLines))->setChecked(true);
  analyser_->setLineCount(state_.preferences.analysisLines);
  // The running analysis starts again with the new number of lines.
  analysedFen_.clear();
  analysisFollowsBoard();
}

void MainFrame::analysisFollowsBoard() {
  if (!analyser_ || !controller_ || !controller_->analysing() || playingAnalysisLine_) return;
  Position position = view_->shownPosition();
  const std::string fen = WriteFen(position, false);
  if (fen == analysedFen_) return;
  analysedFen_ = fen;
  // Nothing of the position before stays on screen, not even for a frame.
  analysisFirstMoves_.clear();
  view_->showAnalysisArrows({});
  evaluationBar_->clearScore();
  Move legal[MAX_MOVES];
  if (GenerateLegalMoves(position, legal) == 0) {
    analyser_->stop();
    const bool mated = !NotInCheck(position);
    analysisPane_->showMessage(mated ? tr("Checkmate: no moves to analyse") : tr("Stalemate: no moves to analyse"));
    const bool whiteMated = mated && position.sideToMove == WHITE;
    if (mated)
      evaluationBar_->showOutcome(whiteMated ? 0 : 100, whiteMated ? "0-1" : "1-0");
    else
      evaluationBar_->showOutcome(50, "1/2-1/2");
    return;
  }
  analysisPane_->clear(true);
  const GameLog& log = controller_->gameLog();
  analyser_->analyse(position, log.countersAfter(log.index()).moveNumber);
}

void MainFrame::showAnalysis(const AnalysisReport& report) {
  analysisPane_->showReport(report);
  if (report.lines.empty()) return;
  evaluationBar_->showScore(report.lines.front().value, report.position.sideToMove);
  analysisFirstMoves_.clear();
  for (const AnalysisLine& line : report.lines)
    if (!line.moves.empty()) analysisFirstMoves_.push_back(line.moves.front());
  refreshAnalysisArrows();
}

void MainFrame::refreshAnalysisArrows() {
  const bool shown = state_.preferences.showAnalysisArrows != 0 && controller_->analysing();
  view_->showAnalysisArrows(shown ? analysisFirstMoves_ : std::vector<Move>());
}

void MainFrame::refreshEvaluationBar() {
  evaluationBar_->setVisible(controller_->analysing() && state_.preferences.showEvaluationBar != 0);
}

int MainFrame::playAnalysisMoves(std::uint64_t generation, const std::vector<Move>& moves) {
  // The line belongs to the position it was shown for.
  if (!controller_->analysing() || generation != analyser_->generation()) return 0;
  int played = 0;
  playingAnalysisLine_ = true;
  display_->stopMoveAnimation();
  for (const Move& move : moves) {
    if (!playPersonMove(move.from, move.to, move.promotion)) break;
    ++played;
  }
  playingAnalysisLine_ = false;
  analysisFollowsBoard();
  return played;
}

} // namespace tarn
