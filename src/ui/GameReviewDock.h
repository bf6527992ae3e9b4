#pragma once

// The game review in the window: Analysis > Review game runs the analysis
// engine over every position of the game's main line in the background,
// showing its progress in the "Evaluation graph" pane with a Cancel button;
// the window stays usable meanwhile. When it is done the review is written
// into the game (scores, marks, best lines: see ReviewAnnotations.h), and the
// pane shows each player's accuracy and the graph, which follows the board.
// A game that carries a review shows it without an engine. Next mistake and
// Previous mistake step through the marked moves of one side or both.
// GUI thread only.

#include "game/GameController.h"
#include "game/ReviewAnnotations.h"
#include "game/ReviewEngine.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDockWidget;
class QMainWindow;

namespace tarn {

class GameReviewer;
class ReviewPane;
class TaskPoster;

// Whose marked moves Next mistake and Previous mistake step to.
enum class MistakeSides { Both, White, Black };

class GameReviewDock final : public QObject {
  Q_OBJECT
public:
  struct Services {
    QMainWindow* window = nullptr;
    GameController* controller = nullptr;
    TaskPoster* poster = nullptr;
    // The engine the review asks: the analysis engine chosen.
    std::function<std::unique_ptr<ReviewEngine>()> makeEngine = nullptr;
    // Whether a move is a book move (empty: none is).
    std::function<bool(const Position&, const Move&)> inBook = nullptr;
    // The game has been annotated: the move list, the caption and the kept game follow.
    std::function<void()> gameEdited = nullptr;
    // A message for the person (a warning box).
    std::function<void(const std::string& text)> warn = nullptr;
  };

  explicit GameReviewDock(Services services);
  ~GameReviewDock() override;

  QDockWidget* dock() const { return dock_; }
  ReviewPane& pane() { return *pane_; }

  // Reviews the game's main line within `limits`, in place of a review that ran.
  // False, with a warning, when the game has no moves.
  bool start(const ReviewLimits& limits);
  void cancel();
  bool running() const;

  // After every change of the game or of the board: the pane follows the
  // review the game carries, and its graph the move on the board.
  void refresh();
  // View > Evaluation Graph: whether the pane may show (it shows while a review runs or the game has one).
  void setShown(bool shown);
  bool shown() const { return shown_; }

  // Goes to the next (or previous) marked move of the main line after (or
  // before) the move on the board, of the sides chosen. False when there is none.
  bool stepToMistake(bool forward);
  void setMistakeSides(MistakeSides sides) { sides_ = sides; }
  MistakeSides mistakeSides() const { return sides_; }

  // The review the game carries, as the pane shows it; none when it carries none.
  const std::optional<GameReview>& review() const { return review_; }

private:
  void finished(const std::vector<PositionVerdict>& verdicts);
  void failed(const std::string& text);
  void showReview();
  void refreshVisibility();
  // Whether the game carries a review: a score in a comment of its main line
  // (reviewed here or before it was saved), or the line this pane's review
  // wrote into last (a game of one mating move has no position to score).
  bool carriesReview(const MainLine& line) const;
  void goToPly(int ply);
  // The main-line ply of the move on the board, or -1 when the board is off the main line.
  int boardPly() const;
  MainLine mainLine() const;

  Services services_;
  QDockWidget* dock_ = nullptr; // owned by the window
  ReviewPane* pane_ = nullptr;  // owned by the dock
  std::unique_ptr<ReviewEngine> engine_;
  std::unique_ptr<GameReviewer> reviewer_;
  Position reviewedStart_;
  std::vector<Move> reviewedMoves_;
  std::string annotatedStart_; // the FEN and moves of the line the last review finished wrote into
  std::vector<Move> annotatedMoves_;
  std::optional<GameReview> review_;
  std::uint64_t shownRevision_ = ~std::uint64_t(0); // of the game whose review is shown
  int shownIndex_ = -1;                             // and the moves on the board then
  bool shown_ = true;
  MistakeSides sides_ = MistakeSides::Both;
};

} // namespace tarn
