#pragma once

// The game controller: who moves next, and the engine's moves. It reacts to a
// person's move, to the commands "New game", "Select players...", "Switch
// sides", "Tarn to move", take back and replay, and to the end of a search.
// For an engine move it asks the opening book first, otherwise it searches on
// a worker thread; while a person is to move it thinks ahead on the reply it
// predicts (a background search), and turns that search into the real one
// when the person plays the predicted move.
//
// The controller lives on one thread, the owner's (the window's thread, or
// the event loop of tarn-cli and the tests). Search workers never touch it:
// their completion and progress are posted to the owner's thread, and a
// completion that arrives after the game changed (new game, take back,
// replay, a loaded game) is dropped.

#include "board/Position.h"
#include "engine/Searcher.h"
#include "game/CountdownClock.h"
#include "game/GameClocks.h"
#include "game/GameDisplay.h"
#include "game/GameLogFile.h"
#include "game/GameRecord.h"
#include "game/GameRules.h"
#include "game/GameState.h"
#include "game/OutsideEngine.h"
#include "game/PositionHistory.h"
#include "platform/TaskQueue.h"
#include "settings/IniSettings.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// ResetGame reasons.
enum ResetReason : int { RESET_NEW_GAME = 0, RESET_TAKEN_BACK = 1, RESET_PGN_LOADED = 2, RESET_FEN_LOADED = 3 };

// What the last search started was for.
enum SearchKind : int {
  SEARCH_OWN_MOVE = 0,        // the engine's move
  SEARCH_PREDICTED_REPLY = 1, // thinking ahead on the person's predicted reply
  SEARCH_NONE = 2,            // no search since the game was reset
};

// A predicted reply's time target that comes out at zero or below becomes this, in centiseconds.
constexpr std::int64_t MIN_PREDICTED_TIME = 30;

// What the game shows once a move has been played: the message line, the
// game record's result ("" for none) and whether the clocks stop. An empty
// text announces nothing (the controller shows the opening's name instead).
struct ResultAnnouncement {
  std::string text;
  std::string record;
  bool stopClock = false;
};

// The announcement for `position`, the position after the move, from the
// value and result of the search that chose it (the mover's view). First
// match wins: a mate still to come ("White mates in N", the game goes on),
// stalemate, insufficient material, threefold repetition, a drawn search,
// a win (a mate played, or the side to move mated), a resignation (only
// when the settings allow resigning).
ResultAnnouncement AnnounceResult(const Position& position, int value, int result, bool canResign);

// The timing of a predicted reply's search once the person has played the
// predicted move and the search becomes the engine's own.
struct PredictedSearchTiming {
  std::uint32_t timeTarget; // centiseconds from the search's start
  int timingMode;           // UNTIMED for a fixed-depth player, else MANAGED
};

// With a measured speed (nodesPerSecond >= 1) and a player on time: the time
// that speed needs for the nodes still missing from a whole timeLimit's
// worth. Otherwise (no speed yet, or a fixed-depth player): the limit, less a
// third of the time spent once that exceeds a fifth of the limit. Either way
// the time spent is added, as the search's clock started with the prediction;
// a plan of zero or less becomes MIN_PREDICTED_TIME. Times in centiseconds;
// `searchMode` is the player's PlayerSettings mode.
PredictedSearchTiming PlanPredictedSearchTime(std::int64_t elapsed, std::int64_t timeLimit, std::int64_t nodesPerSecond,
                                              std::uint64_t nodesSearched, int searchMode);

// What the controller works with; all owned elsewhere and outliving it.
struct GameServices {
  IniSettings& settings;
  GameLog& gameLog;
  PositionHistory& history;
  GameDisplay& display;
  TaskPoster& poster; // runs tasks on the controller's thread
  // The opening book: a move for the position and style, or NO_MOVE. Empty: no book.
  std::function<Move(const Position&, int style)> probeBook;
  // The opening's ECO code and name after the game's moves. Empty: no names.
  std::function<void(const PositionHistory&, std::string& code, std::string& name)> classifyOpening;
  // Seed of the opening-style draws at each reset. Empty: the calendar time in seconds.
  std::function<unsigned()> randomSeed;
  // The profile's engine tuning, given to every search.
  EngineTuning tuning;
  // Starts the outside engines the players choose (PlayerSettings::engine). Empty: none can be started.
  EngineLauncher launchEngine = nullptr;
  // Milliseconds of a steady clock, for the countdown clocks. Empty: TickCount().
  std::function<std::int64_t()> now = nullptr;
};

// Where a game was read from: its file and its bytes there, so that saving
// it again replaces just those bytes.
struct GameFileSource {
  std::filesystem::path path; // empty: the game has no file
  std::streamoff offset = 0;  // of its first tag (or its first byte)
  std::streamoff length = 0;  // up to the end of its last token
  int gameNumber = 1;         // from 1, in the file's list of games
  int gameCount = 1;          // games listed in the file
  std::uintmax_t fileSize = 0;
  std::int64_t fileModified = 0; // nanoseconds since the epoch; with the size, tells a file changed since
  std::uint64_t gameHash = 0;    // of the game's bytes as read
};

// A game read from a file, for the controller to set up.
struct LoadedGame {
  Position start;                 // the position before the first move
  GameLog record;                 // the game: tags, moves, comments, variations, result
  std::optional<Players> players; // the players saved beside the game, when there were any
  GameFileSource source;          // empty path for pasted text
  // A game taken up again (kept after a crash) goes on being played when it
  // has no result, with the clocks as they were ([BLACK], [WHITE] ms left);
  // any other game read is looked at.
  bool resumePlay = false;
  std::optional<std::array<std::int64_t, 2>> clockRemainingMs;
};

// Waits for search workers, in milliseconds.
constexpr std::uint32_t WAIT_BEFORE_NEW_SEARCH = 1500;
constexpr std::uint32_t WAIT_NEW_GAME = 2000;
constexpr std::uint32_t WAIT_MOVE_ANIMATION = 2000;
constexpr std::uint32_t WAIT_AT_RESET = 5000;
constexpr std::uint32_t WAIT_TABLE_CHANGE = 2000;

class GameController {
public:
  explicit GameController(GameServices services);
  // Stops a running search (without its move) and waits for its worker.
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  // A move entered by the person: ignored while Tarn plays the side to move
  // of a game being played, and unless the move is legal (the promotion piece
  // already chosen). In a game looked at or over it is added without a reply.
  void OnLButtonUp(const Move& move);
  // The same from the board: the squares and the promotion piece type
  // (NO_PIECE_TYPE unless a pawn reaches its last rank). Returns whether the
  // move was played.
  bool OnUserMove(int from, int to, int promotion);
  void OnNewGame();
  void OnSelectPlayers();
  void OnSwitchSides();
  // Refused while analysing and in a game that is over, with the reason in
  // the status bar; on a game looked at, the game is played from here on.
  void OnTarnToMove();
  // Play > Resign: the person to move gives the game up ("White resigns",
  // 0-1), and the game is over. Possible while the game is played and a person has the move.
  bool canResign() const;
  bool OnResign();
  // Play > Offer draw: the person to move offers the engine playing the
  // other side a draw. It accepts in a position Tarn judges drawn, or after
  // move 30 with Tarn's score within a quarter of a pawn ("Draw agreed",
  // 1/2-1/2); otherwise the status bar says "<engine> declines the draw".
  bool canOfferDraw() const;
  bool OnOfferDraw();
  // Play > Claim draw: by threefold repetition or the fifty-move rule, when
  // either applies to the position on the board of a game being played.
  bool canClaimDraw() const;
  bool OnClaimDraw();
  void TakeBackLast();
  void TakeBackAll();
  void ReplayLast();
  void ReplayAll();
  // Starts the game afresh from the current position (see ResetReason).
  void ResetGame(ResetReason reason);
  // The engine is to move: a book move, a finished or running background
  // search, or a new search. Nothing unless the game is being played.
  void Compute();
  // Before the game is replaced: a running search is stopped without playing
  // its move, waiting at most `waitMilliseconds` for its worker.
  void CancelSearch(std::uint32_t waitMilliseconds);

  // The settings' transposition-table size has changed: a running search is
  // stopped without its move and its worker waited for (at most
  // `waitMilliseconds`); once it has ended the table is dropped, so that the
  // next search makes one of the new size. When the engine was searching its
  // own move, it starts again with the new table. Returns whether the table
  // was renewed now (otherwise it is renewed as soon as the worker ends).
  bool ChangeTableSize(std::uint32_t waitMilliseconds);

  // Replaces the game: a running search is stopped without its move, the
  // game starts afresh from the given position.
  // A game read from a file: its moves wait in the game record, ready to be
  // replayed (ReplayAll); the players saved with it replace both players.
  // The game is looked at (over, when it has its result), unless it is taken up again.
  void LoadGame(LoadedGame& game);
  // A position read from a file: an empty game record from there on, played
  // from there. The game log notes the file's path when one is given.
  // The game's move counters start from `counters` (a FEN file's).
  void LoadPosition(const Position& position, const std::string& sourcePath = {}, FenCounters counters = {});
  // The start position and an empty game record, without asking.
  void StartNewGame();

  // The game tree. Going to another line keeps the moves the two lines share
  // on the board (see GameLog::SelectLine); the callers step there through
  // take back and replay. Edits never remove a move on the board.
  bool SelectLine(const GameNode& node);
  GameLog& editRecord() { return services_.gameLog; }
  // Where the game was read from, or last saved to as a game file.
  const GameFileSource& gameSource() const { return gameSource_; }
  void setGameSource(GameFileSource source) { gameSource_ = std::move(source); }
  // The players as the panel shows them: a game read from a file names its own.
  Players shownPlayers() const;
  // The FEN of the position on the board with the game's move counters.
  std::string positionFen() const;

  const IniSettings& settings() const { return services_.settings; }
  const GameLog& gameLog() const { return services_.gameLog; }
  // Where the controller shows things; file commands show their messages there too.
  GameDisplay& display() const { return services_.display; }
  const Position& position() const { return position_; }
  const SearchStats& stats() const { return stats_; }
  const Move& lastMove() const { return lastMove_; }
  const Move& predicted() const { return predicted_; }
  const std::string& moveText() const { return moveText_; }
  const std::string& ecoCode() const { return ecoCode_; }
  const std::string& ecoName() const { return ecoName_; }
  bool searchInProgress() const { return searchInProgress_; }
  bool background() const { return background_; }
  SearchKind searchKind() const { return searchKind_; }
  // Searches started so far (foreground and background).
  int searchesStarted() const { return searchesStarted_; }
  const Searcher& searcher() const { return *searcher_; }
  // What the game on the board is: played, looked at or over.
  const GameState& state() const { return state_; }
  GameMode mode() const { return state_.mode(); }
  // The game is being played and the engine plays the side to move.
  bool engineToMove() const;
  // The game's result stands: a mate, stalemate, draw, resignation or flag
  // here, or a game read with its result. Tarn plays no more and no clock
  // runs until a new game or another game (or a take back of a game ended here).
  bool gameOver() const { return state_.over(); }
  // What a refused command says after the end ("The game is over: 1-0. ...").
  std::string gameOverText() const;
  // When set, Tarn starts its move at once whenever a new game, Switch sides
  // or Select players leaves it to move (off: only "Tarn to move" starts it).
  void setMovesAtOnce(bool atOnce) { movesAtOnce_ = atOnce; }
  bool movesAtOnce() const { return movesAtOnce_; }

  // The countdown clocks of a game played on the clock (PlayerSettings::CLOCK); null otherwise.
  const CountdownClock* countdown() const { return clocks_.countdown(); }
  const GameClocks& clocks() const { return clocks_; }
  std::int64_t now() const;
  // Holds the clocks while a question or message is open over the game; the
  // owner's own dialogs (promotion, "Save changes?") take one too.
  ClockHold holdClocks() { return ClockHold(clocks_); }
  // Called often by the owner (the window: ten times a second). On the
  // clock, a side whose time has run out loses (or draws, when the other
  // side cannot mate), and Tarn's search keeps to its time plan's deadline.
  void OnClockTick();
  // Clock > Pause, in a game being played: no clock runs; on the clock the
  // engine's search for its move stops without its move and starts again on resume.
  void PauseClocks(bool paused);
  // Clock > Restart: both sides have their whole time again.
  void RestartClocks();
  // The outside engine playing `side` has been started and is running.
  bool outsideEngineRunning(int side) const { return outsideEngines_[std::size_t(side)] != nullptr; }

  // Analysis of the board: while on, both sides are the person's and Tarn
  // plays no moves (a running search of Tarn's is stopped without its move);
  // turning it off gives the players back as they were, and Tarn takes up
  // the side to move of a game being played when `letTarnMove` is set.
  // Players read with a game meanwhile are the ones given back.
  void SetAnalysing(bool on, bool letTarnMove = true);
  bool analysing() const { return playersBeforeAnalysis_.has_value(); }

private:
  class Progress; // posts the worker's progress to the owner's thread

  // The game: moves, steps and resets (GameController.cpp).
  void PlayMove(const Move& move, const SearchStats* stats, bool logged);
  void classify();
  void redrawAll();
  void drawOpeningStyles();
  const PlayerSettings& playerOf(int side) const { return services_.settings.players[std::size_t(side)]; }
  bool personPlays(int side) const { return playerOf(side).whoPlays == PlayerSettings::PERSON; }
  void moveIfTarnsTurn();
  // The search figures shown belong to the position before a step through the
  // game: they are dropped (the game's result stays).
  void forgetShownSearch();
  // A modal message over the game: the clocks are held while it is open.
  MessageAnswer ask(const std::string& text, MessageButtons buttons, MessageIcon icon);
  // While analysing: keeps who plays each side for the end of the analysis, and gives both sides to the person.
  void handPlayersToPerson();
  // The game's start position and its moves up to the position on the board.
  void gameMoves(Position& start, std::vector<Move>& moves) const;
  ClockSituation clockSituation() const;

  // Tarn's searches (GameControllerSearch.cpp).
  void StartForegroundSearch();
  void StartBackgroundSearch();
  void OnSearchComplete(bool makeMove);
  void planPredictedSearchTime(const PlayerSettings& player);
  void startSearch(const Position& position, int timingMode, std::uint32_t timeTarget, int plyLimit, bool background,
                   std::uint32_t extraTime = 0);
  void searchEnded(int makeMove);
  void stopSearch(std::uint32_t waitMilliseconds);
  void renewTableIfPending();
  // Stops the running search without its move; a built-in one's completion is dropped when it comes.
  void requestStopWithoutMove();
  // Tarn's time for a move on the clock, as its engine protocol plans it from wtime/btime/winc/binc.
  struct ClockPlan {
    int timingMode;
    std::uint32_t targetCs, extraCs;
    std::int64_t deadlineMs;
  };
  ClockPlan planClockSearch(int side) const;

  // The outside engines' seats (GameControllerEngines.cpp).
  bool outsidePlays(int side) const { return !playerOf(side).engine.empty(); }
  OutsideEnginePlayer* outsideEngine(int side);
  void startOutsideSearch();
  void outsideEngineInfo(unsigned id, const AnalysisLine& line);
  void outsideEngineMoved(unsigned id, const Move& move);
  void outsideEngineFailed(int side, const std::string& text);
  // Engines no longer chosen by their side are ended; the others start a new game.
  void dropUnchosenEngines();
  EngineGoLimits goLimits(const PlayerSettings& player) const;

  // The end of the game (GameControllerResults.cpp).
  void ShowResult();
  // After a person's move of a game being played: a mate, stalemate or dead
  // position on the board ends it; in a game looked at it is only named.
  void resultAfterPersonMove();
  // Ends the game with `result` ("1-0", "0-1", "1/2-1/2"), announced by
  // `text` on the message line; `recorded`: the game record takes the result.
  void endGame(const std::string& text, const std::string& result, bool recorded);
  void flagFell(int side);
  DrawClaim drawClaim() const;
  // The name of the engine playing `side` ("Tarn" or the outside engine's).
  std::string engineName(int side) const;

  GameServices services_;
  GameState state_;
  GameClocks clocks_;
  Position position_;
  Position ponderPosition_;
  SearchStats stats_;       // what the display shows; the last search's, or a book move's
  SearchStats searchStats_; // written by the running search only
  SearchStats ponderStats_; // the result of the last background search that ended by itself
  std::unique_ptr<Searcher> searcher_;
  std::unique_ptr<Progress> progress_;
  Move lastMove_ = NO_MOVE;
  Move predicted_ = NO_MOVE;
  std::string moveText_;
  std::string ecoCode_, ecoName_;
  SearchKind searchKind_ = SEARCH_NONE;
  std::uint32_t time_target_ = 0;
  int ply_limit_ = 0;
  int searchTimingMode_ = 0;
  bool background_ = false;
  bool searchInProgress_ = false;
  int lastTimeLimit_ = 0;
  unsigned searchId_ = 0;   // the search whose completion counts
  unsigned generation_ = 0; // changes whenever the game changes under a search
  struct StartedSearch {
    unsigned id, generation;
  };
  std::deque<StartedSearch> startedSearches_; // oldest first; each completion takes the front
  int searchesStarted_ = 0;
  bool tableRenewalPending_ = false;      // the table is dropped once the worker has ended
  std::shared_ptr<GameController*> self_; // posted tasks run only while the controller lives
  GameFileSource gameSource_;
  FenCounters pendingStartCounters_; // of the next position set up (a FEN file's)
  std::string finalResult_;          // the result that stands while the game is over
  bool movesAtOnce_ = false;
  // Who played each side ([BLACK], [WHITE]) before the analysis began; none while not analysing.
  std::optional<std::array<std::int32_t, 2>> playersBeforeAnalysis_;
  bool namesFromTags_ = false;      // a game read without a players file shows its tags' players
  std::int64_t searchDeadline_ = 0; // now() by which Tarn's search on the clock must end; 0: none

  // The outside engines playing the sides ([BLACK], [WHITE]), started on their first move.
  std::array<std::unique_ptr<OutsideEnginePlayer>, 2> outsideEngines_;
  bool outsideSearch_ = false; // the running search is an outside engine's
  std::int64_t outsideSearchStart_ = 0;
};

} // namespace tarn
