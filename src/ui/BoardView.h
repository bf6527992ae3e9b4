#pragma once

// The window's central widget: the main board (which takes the mouse), the
// small board beside it and the text panel right of the main board. All
// drawing happens in paintEvent from the state kept here; a piece being
// dragged or selected is state too. A person moves a piece by dragging it to
// its square, or by clicking it and then its square. With the right button a
// person draws on the board: a drag draws an arrow, a click circles a square
// (Shift red, Ctrl blue, Alt yellow, else green); a left click on the board
// clears them. Used on the GUI thread only.

#include "board/Move.h"
#include "board/Position.h"
#include "game/CountdownClock.h"
#include "game/DrawnMarks.h"
#include "game/FenCounters.h"
#include "ui/BoardDrawer.h"
#include "ui/BoardMarks.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

class IniSettings;
class ChessClock;
class MoveAnimation;

class BoardView : public QWidget {
  Q_OBJECT
public:
  // settings: the live settings record (square colours, boardcoords,
  // bestLineAnimation, searchStatistics, displayClocks, who plays each side);
  // it must outlive the view.
  explicit BoardView(const IniSettings& settings, QWidget* parent = nullptr);

  // The game position, on the main board (and, for now, the small board).
  // Cancels a drag or selection in progress and takes the hint away.
  void showPosition(const Position& position);
  const Position& shownPosition() const { return position_; }
  // Counts the positions shown: a result worked out for an older count is stale.
  std::uint64_t positionsShown() const { return positionsShown_; }
  // Player names for the caption lines 1 and 2.
  void setCaptions(const std::string& white, const std::string& black);
  // Line 4: the last move's text and the number of half-moves played; an
  // empty text empties the line.
  void setLastMove(const std::string& moveText, int halfMoves);
  // Lines 5 and 6: the score as searchScoreText writes it; seconds 0 leaves the time out of line 6.
  void setSearchInfo(int depth, std::uint64_t nodes, const std::string& score, int seconds);
  // The panel's lines as a screen reader reads them, top to bottom, only those
  // shown: the players, the clocks, the last move, the search and the message.
  QStringList panelLines() const;
  // Line 6 alone, as "#Pos n" (the count during a search).
  void setNodeCount(std::uint64_t nodes);
  // Line 7: the opening name or the result; empty hides it.
  void setMessageLine(const std::string& text);
  // Re-reads the square colours, the coordinates flag and which side is at
  // the bottom (whiteOnBottom), and repaints. Turning the board cancels a
  // drag or selection; a hint stays.
  void applySettings();

  // The highlights: the last move, the check, and where a picked-up piece
  // may go. Off until switched on (the window keeps the person's choice).
  void setShowHighlights(bool show);
  bool showsHighlights() const { return showHighlights_; }
  // Where the last move comes from, asked whenever a position is shown. Default: none.
  void setLastMoveSource(std::function<Move()> lastMove);
  // What the main board marks now (nothing of the highlights while they are
  // off; a selected piece is marked either way).
  BoardMarks marks() const;

  // A suggested move, drawn as an arrow until the position changes or
  // clearHint is called. Not played.
  void showHint(const Move& move);
  void clearHint();
  // Called whenever a hint shown is taken away.
  void setHintCleared(std::function<void()> cleared);
  const Move& hint() const { return hint_; }

  // The first moves of the analysis' lines, best first, drawn as arrows (the
  // best one boldest) until the next position is shown.
  void showAnalysisArrows(std::vector<Move> moves);
  const std::vector<Move>& analysisArrows() const { return analysisArrows_; }
  // Called with every position shown, once the view shows it.
  void setPositionShown(std::function<void(const Position&)> shown) { positionShown_ = std::move(shown); }
  // The main board's squares, in global coordinates.
  QRect mainBoardGlobalRect() const;

  // The arrows and circles drawn on the move shown, set by the owner whenever
  // that move changes (showPosition keeps them). Not reported back.
  void showDrawnMarks(const DrawnMarks& marks);
  const DrawnMarks& drawnMarks() const { return drawnMarks_; }
  // Called with all the marks after the person changed them: a right-button
  // drag or click drew or took one away, or a left click cleared them.
  void setDrawnMarksChanged(std::function<void(const DrawnMarks&)> changed);
  // The board's description for screen readers: the side to move (and a
  // check), the last move, the drawn marks and the position as FEN.
  QString boardDescription() const;
  // The game's move counters for the FEN the description gives; by default
  // those of a fresh game.
  void setFenCountersSource(std::function<FenCounters()> counters);
  // A game on the clock: the panel's clocks show the time left (tenths under
  // ten seconds, a colour when low) instead of the time spent.
  void setCountdownSource(std::function<const CountdownClock*()> countdown, std::function<std::int64_t()> now);

  // Called once per legal drop with the squares and the promotion piece type
  // (NO_PIECE_TYPE when the move does not promote).
  using MoveHandler = std::function<void(int from, int to, int promotion)>;
  void setMoveHandler(MoveHandler handler);
  // Asks for the piece the side promotes to; returns its type. Default: askPromotionPiece.
  using PromotionChooser = std::function<int(QWidget* parent, int side)>;
  void setPromotionChooser(PromotionChooser chooser);
  // True while presses must be ignored (a move animation runs). Default: never.
  void setBusy(std::function<bool()> busy);
  // Whether a person may move the side to move now; by default, when the settings give that side to a person.
  void setPersonMayMove(std::function<bool()> mayMove) { personMayMove_ = std::move(mayMove); }

  // The drawers, laid out for the view's current size.
  const BoardDrawer& mainDrawer() const;
  const BoardDrawer& smallDrawer() const;
  // The button is held on a piece (whether or not it has left its square yet).
  bool isDragging() const { return drag_.active; }
  // The piece clicked and waiting for its target square, or NO_SQUARE.
  int selectedSquare() const { return selected_; }

  // The clocks shown in line 3 (when displayClocks is on); null: none. Not owned.
  void setClock(const ChessClock* clock);
  // The animations of the two boards: while one plays, its board shows the
  // animation's squares and carried piece instead of the game position. Not owned.
  void setAnimations(const MoveAnimation* mainBoard, const MoveAnimation* smallBoard);
  // Called after the layout changed (the boards' square sizes).
  void setLayoutChanged(std::function<void()> layoutChanged);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // A piece under the held button. It is carried once the pointer has moved
  // past the drag distance: the origin then shows empty until the drop is
  // settled. Released on its own square before that, it was a click.
  struct Drag {
    bool active = false;
    bool originCleared = false;
    bool wasSelected = false; // a click on the selected piece lets it go
    int from = NO_SQUARE;
    PieceCode piece = EMPTY;
    QPoint pressPoint;
    QPoint pointer;
  };

  // A right-button press on a square: a mark being drawn until the release.
  // `over` is the square under the pointer, `color` follows the modifiers held.
  struct MarkDrawing {
    bool active = false;
    int from = NO_SQUARE;
    int over = NO_SQUARE;
    MarkColor color = MarkColor::Green;
  };

  // The layout is derived from size(); a hidden widget gets no resize event,
  // so it is also brought up to date whenever it is used.
  void updateLayout() const;
  bool personToMove() const;
  bool ownPieceAt(int square) const;
  void drop(int to);
  void cancelPick();
  void dropHint(); // takes a hint away and says so
  void beginMarkDrawing(const QMouseEvent& event);
  void followMarkDrawing(const QMouseEvent& event);
  void finishMarkDrawing(const QMouseEvent& event);
  // Keeps the person's new marks, repaints and tells the owner.
  void changeDrawnMarks(const DrawnMarks& marks);
  void updateAccessibleDescription();
  void drawMainBoard(QPainter& painter, const PieceCode squares[64]) const;
  void drawPanelLine(QPainter& painter, int line, const std::string& text) const;
  void drawPanel(QPainter& painter) const;
  void drawAnimated(QPainter& painter, const BoardDrawer& board, const MoveAnimation& animation) const;

  const IniSettings& settings_;
  Position position_;
  std::uint64_t positionsShown_ = 0; // counts showPosition calls
  mutable BoardDrawer main_;
  mutable BoardDrawer small_;
  mutable QSize laidOutSize_;
  void measureText();
  Drag drag_;
  // While the promotion question is open the pawn stands on the square it
  // reached, the origin empty.
  int promotionSquare_ = NO_SQUARE;
  PieceCode promotingPawn_ = EMPTY;
  int selected_ = NO_SQUARE;
  bool showHighlights_ = false;
  std::function<Move()> lastMoveSource_;
  std::function<FenCounters()> fenCountersSource_;
  std::function<void()> hintCleared_;
  Move lastMove_ = NO_MOVE; // as the source gave it for the shown position
  Move hint_ = NO_MOVE;
  std::vector<Move> analysisArrows_;
  std::function<void(const Position&)> positionShown_;
  DrawnMarks drawnMarks_;
  MarkDrawing markDrawing_;
  std::function<void(const DrawnMarks&)> drawnMarksChanged_;

  std::string whiteCaption_;
  std::string blackCaption_;
  std::string lastMoveText_;
  int halfMoves_ = 0;
  int depth_ = 0;
  std::uint64_t nodes_ = 0;
  std::string score_; // from White's side, as the Analysis pane writes it
  int seconds_ = 0;
  std::string message_;

  const ChessClock* clock_ = nullptr;
  std::function<const CountdownClock*()> countdown_;
  std::function<std::int64_t()> countdownNow_;
  // The text of `side`'s half of the clock line, and whether it is low on time.
  std::pair<std::string, bool> clockReading(int side) const;
  const MoveAnimation* mainAnimation_ = nullptr;
  const MoveAnimation* smallAnimation_ = nullptr;
  std::function<void()> layoutChanged_;

  MoveHandler moveHandler_;
  PromotionChooser promotionChooser_;
  std::function<bool()> busy_;
  std::function<bool()> personMayMove_;
};

} // namespace tarn
