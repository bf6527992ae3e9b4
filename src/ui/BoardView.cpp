#include "ui/BoardView.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "game/AnalysisLine.h"
#include "game/GameRules.h"
#include "settings/IniSettings.h"
#include "ui/BoardViewAccessible.h"
#include "ui/ChessClock.h"
#include "ui/DrawnMarksPainter.h"
#include "ui/MoveAnimation.h"
#include "ui/MoveArrow.h"
#include "ui/PanelText.h"
#include "ui/PromotionDialog.h"
#include "ui/SquareColors.h"
#include "ui/ViewLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tarn {

namespace {
// Panel lines, counted from 1 below an empty band.
constexpr int WHITE_CAPTION_LINE = 1;
constexpr int BLACK_CAPTION_LINE = 2;
constexpr int CLOCK_LINE = 3;
constexpr int LAST_MOVE_LINE = 4;
constexpr int DEPTH_SCORE_LINE = 5;
constexpr int TIME_NODES_LINE = 6;
constexpr int MESSAGE_LINE = 7;
// A clock with little time left.
const QColor LOW_TIME_COLOR(200, 24, 24);

QString toQString(const std::string& text) { return QString::fromStdString(text); }

// The colour of a mark drawn with these keys held; the first of Shift, Ctrl, Alt wins.
MarkColor markColorFor(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ShiftModifier) return MarkColor::Red;
  if (modifiers & Qt::ControlModifier) return MarkColor::Blue;
  if (modifiers & Qt::AltModifier) return MarkColor::Yellow;
  return MarkColor::Green;
}
} // namespace

BoardView::BoardView(const IniSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), main_(settings.boardcoords != 0), small_(false),
      promotionChooser_(&askPromotionPiece), busy_([] { return false; }) {
  score_ = WhiteScoreText(0, WHITE);
  // Measured now, so that the very first layout already has its margin.
  measureText();
  // A click on the board gives it the keyboard, for Escape.
  setFocusPolicy(Qt::ClickFocus);
  installBoardViewAccessibility(); // the panel's lines are read as the board's children
  setAccessibleName(tr("Board"));
  applySettings();
  updateAccessibleDescription();
}

void BoardView::showPosition(const Position& position) {
  position_ = position;
  ++positionsShown_;
  drag_ = Drag();
  selected_ = NO_SQUARE;
  dropHint();
  lastMove_ = lastMoveSource_ ? lastMoveSource_() : NO_MOVE;
  analysisArrows_.clear(); // they belong to the position before
  updateAccessibleDescription();
  update();
  if (positionShown_) positionShown_(position_);
}

void BoardView::showAnalysisArrows(std::vector<Move> moves) {
  if (moves == analysisArrows_) return;
  analysisArrows_ = std::move(moves);
  update();
}

QRect BoardView::mainBoardGlobalRect() const {
  updateLayout();
  const QRect board = main_.squareRect(0).united(main_.squareRect(63));
  return QRect(mapToGlobal(board.topLeft()), board.size());
}

void BoardView::setCaptions(const std::string& white, const std::string& black) {
  whiteCaption_ = white;
  blackCaption_ = black;
  update();
}

void BoardView::setLastMove(const std::string& moveText, int halfMoves) {
  lastMoveText_ = moveText;
  halfMoves_ = halfMoves;
  updateAccessibleDescription();
  update();
}

void BoardView::setSearchInfo(int depth, std::uint64_t nodes, const std::string& score, int seconds) {
  depth_ = depth;
  nodes_ = nodes;
  score_ = score;
  seconds_ = seconds;
  update();
}

void BoardView::setNodeCount(std::uint64_t nodes) {
  nodes_ = nodes;
  seconds_ = 0;
  update();
}

void BoardView::setMessageLine(const std::string& text) {
  message_ = text;
  update();
}

// The margins hold the coordinates and the panel's lines its text, both in the
// panel font: measured with the larger of the two fonts, nothing overlaps.
void BoardView::measureText() {
  const QFontMetrics metrics(font()), panel(BoardDrawer::panelFont());
  const int charWidth = std::max(metrics.averageCharWidth(), panel.averageCharWidth());
  const int lineHeight = std::max(metrics.height(), panel.height());
  if (charWidth == main_.avgCharWidth() && lineHeight == main_.charHeight()) return;
  main_.setTextMetrics(charWidth, lineHeight);
  small_.setTextMetrics(charWidth, lineHeight);
  laidOutSize_ = QSize();
}

void BoardView::applySettings() {
  measureText(); // the panel's font may have changed
  const QColor light = colorFromSetting(settings_.whiteSquareColor);
  const QColor dark = colorFromSetting(settings_.blackSquareColor);
  main_.setSquareColors(light, dark);
  small_.setSquareColors(light, dark);
  if (main_.showCoordinates() != (settings_.boardcoords != 0)) {
    main_.setShowCoordinates(settings_.boardcoords != 0);
    laidOutSize_ = QSize(); // the letters' room under the board changed
  }
  const bool whiteOnBottom = settings_.whiteOnBottom != 0;
  if (whiteOnBottom != main_.whiteOnBottom()) {
    // What the pointer holds was picked up on the board as it faced before.
    drag_ = Drag();
    selected_ = NO_SQUARE;
  }
  main_.setWhiteOnBottom(whiteOnBottom);
  small_.setWhiteOnBottom(whiteOnBottom);
  update();
}

void BoardView::setShowHighlights(bool show) {
  showHighlights_ = show;
  update();
}

void BoardView::setLastMoveSource(std::function<Move()> lastMove) { lastMoveSource_ = std::move(lastMove); }

BoardMarks BoardView::marks() const {
  BoardMarks marks;
  // Held with the button, a piece is marked only with the highlights; clicked, always.
  if (selected_ != NO_SQUARE)
    marks.picked = selected_;
  else if (drag_.active && showHighlights_)
    marks.picked = drag_.from;
  if (!showHighlights_) return marks;
  if (marks.picked != NO_SQUARE) marks.targets = legalTargets(position_, marks.picked);
  marks.checkedKing = checkedKingSquare(position_);
  // A last move that does not fit the position (a stale source) is not marked.
  if (!lastMove_.isNull() && lastMove_.to < 64 && position_.board[lastMove_.to] != EMPTY &&
      pieceSide(position_.board[lastMove_.to]) != position_.sideToMove) {
    marks.lastFrom = lastMove_.from;
    marks.lastTo = lastMove_.to;
  }
  return marks;
}

void BoardView::showHint(const Move& move) {
  hint_ = move;
  update();
}

void BoardView::clearHint() {
  dropHint();
  update();
}

void BoardView::setHintCleared(std::function<void()> cleared) { hintCleared_ = std::move(cleared); }

void BoardView::dropHint() {
  if (hint_.isNull()) return;
  hint_ = NO_MOVE;
  if (hintCleared_) hintCleared_();
}

void BoardView::showDrawnMarks(const DrawnMarks& marks) {
  drawnMarks_ = marks;
  updateAccessibleDescription();
  update();
}

void BoardView::setDrawnMarksChanged(std::function<void(const DrawnMarks&)> changed) {
  drawnMarksChanged_ = std::move(changed);
}

void BoardView::changeDrawnMarks(const DrawnMarks& marks) {
  drawnMarks_ = marks;
  updateAccessibleDescription();
  update();
  if (drawnMarksChanged_) drawnMarksChanged_(drawnMarks_);
}

QString BoardView::boardDescription() const {
  Position position = position_;
  QString text = position.sideToMove == WHITE ? tr("White to move") : tr("Black to move");
  text += NotInCheck(position) ? tr(".") : tr(", in check.");
  const std::string lastMove = lastMoveText(lastMoveText_, halfMoves_);
  if (!lastMove.empty()) text += tr(" Last move: %1.").arg(toQString(lastMove));
  const std::string marks = DescribeDrawnMarks(drawnMarks_);
  if (!marks.empty()) text += QLatin1Char(' ') + toQString(marks);
  const FenCounters counters = fenCountersSource_ ? fenCountersSource_() : FenCounters();
  text += tr(" FEN: %1").arg(toQString(FenWithCounters(position_, counters)));
  return text;
}

void BoardView::setFenCountersSource(std::function<FenCounters()> counters) {
  fenCountersSource_ = std::move(counters);
  updateAccessibleDescription();
}

void BoardView::updateAccessibleDescription() { setAccessibleDescription(boardDescription()); }

void BoardView::setMoveHandler(MoveHandler handler) { moveHandler_ = std::move(handler); }

void BoardView::setPromotionChooser(PromotionChooser chooser) { promotionChooser_ = std::move(chooser); }

void BoardView::setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }

const BoardDrawer& BoardView::mainDrawer() const {
  updateLayout();
  return main_;
}

const BoardDrawer& BoardView::smallDrawer() const {
  updateLayout();
  return small_;
}

void BoardView::updateLayout() const {
  if (laidOutSize_ == size()) return;
  laidOutSize_ = size();
  const ViewLayout layout = computeViewLayout(width(), height(), main_.avgCharWidth(), main_.roomBelowBoard());
  main_.layout(layout.mainBoard, size());
  small_.layout(layout.smallBoard, size());
  if (layoutChanged_) layoutChanged_();
}

void BoardView::setClock(const ChessClock* clock) {
  clock_ = clock;
  update();
}

void BoardView::setAnimations(const MoveAnimation* mainBoard, const MoveAnimation* smallBoard) {
  mainAnimation_ = mainBoard;
  smallAnimation_ = smallBoard;
  update();
}

void BoardView::setLayoutChanged(std::function<void()> layoutChanged) { layoutChanged_ = std::move(layoutChanged); }

void BoardView::drawAnimated(QPainter& painter, const BoardDrawer& board, const MoveAnimation& animation) const {
  board.drawBoard(painter, animation.squares().data());
  if (!animation.carrying()) return;
  const QSize square(board.squareWidth(), board.squareHeight());
  const QPoint centre = board.boardPoint(animation.carriedX(), animation.carriedY());
  board.drawFigure(painter, QRect(centre - QPoint(square.width() / 2, square.height() / 2), square),
                   animation.carriedPiece());
}

void BoardView::resizeEvent(QResizeEvent* event) {
  updateLayout();
  QWidget::resizeEvent(event);
}

void BoardView::paintEvent(QPaintEvent*) {
  updateLayout();
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));

  PieceCode squares[64];
  std::copy(std::begin(position_.board), std::end(position_.board), squares);
  if (drag_.originCleared) squares[drag_.from] = EMPTY;
  if (promotionSquare_ != NO_SQUARE) {
    squares[drag_.from] = EMPTY;
    squares[promotionSquare_] = promotingPawn_;
  }
  // A sliding piece is not yet where the marks would point.
  if (mainAnimation_ && mainAnimation_->running())
    drawAnimated(painter, main_, *mainAnimation_);
  else
    drawMainBoard(painter, squares);
  drawPanel(painter);
  if (settings_.bestLineAnimation) {
    if (smallAnimation_ && smallAnimation_->running())
      drawAnimated(painter, small_, *smallAnimation_);
    else
      small_.drawBoard(painter, position_.board);
  }

  // The carried piece goes over everything, centred on the pointer.
  if (drag_.active && drag_.originCleared) {
    const QSize square(main_.squareWidth(), main_.squareHeight());
    const QPoint topLeft = drag_.pointer - QPoint(square.width() / 2, square.height() / 2);
    main_.drawFigure(painter, QRect(topLeft, square), drag_.piece);
  }
}

void BoardView::drawMainBoard(QPainter& painter, const PieceCode squares[64]) const {
  const BoardMarks shown = marks();
  main_.drawSquares(painter);
  drawMarksUnderPieces(painter, main_, shown);
  main_.drawPieces(painter, squares);
  drawTargetMarks(painter, main_, shown, squares);
  // The best line's arrow is drawn last, over the others, and boldest.
  for (std::size_t i = analysisArrows_.size(); i-- > 0;) {
    const Move& move = analysisArrows_[i];
    drawMoveArrow(painter, main_, move.from, move.to, i == 0 ? BEST_ANALYSIS_ARROW_COLOR : ANALYSIS_ARROW_COLOR,
                  i == 0 ? 1.0 : OTHER_ANALYSIS_ARROW_WIDTH);
  }
  if (!hint_.isNull()) drawMoveArrow(painter, main_, hint_.from, hint_.to, HINT_ARROW_COLOR);
  drawDrawnMarks(painter, main_, drawnMarks_);
  if (markDrawing_.active)
    drawMoveArrow(painter, main_, markDrawing_.from, markDrawing_.over, drawnMarkColor(markDrawing_.color));
  if (main_.showCoordinates()) main_.drawCoordinates(painter);
}

void BoardView::drawPanelLine(QPainter& painter, int line, const std::string& text) const {
  painter.drawText(main_.panelLine(line), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, toQString(text));
}

void BoardView::drawPanel(QPainter& painter) const {
  painter.setFont(BoardDrawer::panelFont());
  drawPanelLine(painter, WHITE_CAPTION_LINE, captionText(WHITE, whiteCaption_));
  drawPanelLine(painter, BLACK_CAPTION_LINE, captionText(BLACK, blackCaption_));
  if (settings_.searchStatistics) {
    drawPanelLine(painter, DEPTH_SCORE_LINE,
                  depthScoreText(depth_, score_, BoardDrawer::panelMinusSign().toStdString()));
    drawPanelLine(painter, TIME_NODES_LINE, timeNodesText(seconds_, nodes_));
  }
  if (!message_.empty()) drawPanelLine(painter, MESSAGE_LINE, message_);
  if (clock_ && settings_.displayClocks) {
    // White's time in the left half, Black's in the right.
    const QRect line = main_.panelLine(CLOCK_LINE);
    const int middle = line.left() + line.width() / 2;
    const QRect halves[2] = {QRect(QPoint(middle, line.top()), line.bottomRight()),
                             QRect(line.topLeft(), QPoint(middle - 1, line.bottom()))};
    for (int side : {WHITE, BLACK}) {
      const auto [text, low] = clockReading(side);
      painter.save();
      if (low) painter.setPen(LOW_TIME_COLOR);
      painter.drawText(halves[side], Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, toQString(text));
      painter.restore();
    }
  }
  if (!lastMoveText_.empty()) drawPanelLine(painter, LAST_MOVE_LINE, lastMoveText(lastMoveText_, halfMoves_));
}

void BoardView::setCountdownSource(std::function<const CountdownClock*()> countdown,
                                   std::function<std::int64_t()> now) {
  countdown_ = std::move(countdown);
  countdownNow_ = std::move(now);
}

std::pair<std::string, bool> BoardView::clockReading(int side) const {
  if (const CountdownClock* countdown = countdown_ ? countdown_() : nullptr) {
    const std::int64_t now = countdownNow_();
    // A side without a limit shows the time it has used.
    if (!countdown->limited(side)) return {CountdownText(countdown->used(side, now)), false};
    return {CountdownText(countdown->remaining(side, now)), countdown->low(side, now)};
  }
  return {clockText(clock_->shownTime(side)), false};
}

QStringList BoardView::panelLines() const {
  QStringList lines{toQString(captionText(WHITE, whiteCaption_)), toQString(captionText(BLACK, blackCaption_))};
  if (clock_ && settings_.displayClocks)
    lines << tr("White %1, Black %2").arg(toQString(clockReading(WHITE).first), toQString(clockReading(BLACK).first));
  if (!lastMoveText_.empty()) lines << toQString(lastMoveText(lastMoveText_, halfMoves_));
  if (settings_.searchStatistics)
    lines << toQString(depthScoreText(depth_, score_)) << toQString(timeNodesText(seconds_, nodes_));
  if (!message_.empty()) lines << toQString(message_);
  return lines;
}

bool BoardView::personToMove() const {
  if (personMayMove_) return personMayMove_();
  return settings_.players[position_.sideToMove].whoPlays == PlayerSettings::PERSON;
}

bool BoardView::ownPieceAt(int square) const {
  if (square == NO_SQUARE) return false;
  const PieceCode piece = position_.board[square];
  const int type = pieceType(piece);
  return type != EMPTY && type != NO_PIECE_TYPE && pieceSide(piece) == position_.sideToMove;
}

// A press plays the selected piece's move when it lands on one of its
// targets, picks up a piece of the side to move, and otherwise lets the
// selection go.
void BoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    beginMarkDrawing(*event);
    return;
  }
  // A left click on the board wipes the drawing and still does its usual job.
  if (event->button() == Qt::LeftButton && !drawnMarks_.empty()) {
    updateLayout();
    if (main_.squareAt(event->position().toPoint()) != NO_SQUARE) changeDrawnMarks({});
  }
  if (event->button() != Qt::LeftButton || drag_.active || !personToMove() || busy_()) {
    QWidget::mousePressEvent(event);
    return;
  }
  updateLayout();
  const QPoint point = event->position().toPoint();
  const int square = main_.squareAt(point);
  if (selected_ != NO_SQUARE && square != NO_SQUARE && square != selected_ &&
      IsLegalMove(position_, selected_, square)) {
    drag_ = Drag();
    drag_.from = selected_;
    drag_.piece = position_.board[selected_];
    selected_ = NO_SQUARE;
    drop(square);
    return;
  }
  if (!ownPieceAt(square)) {
    cancelPick();
    return;
  }
  drag_ = Drag{true, false, selected_ == square, square, position_.board[square], point, point};
  selected_ = NO_SQUARE;
  update();
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  if (markDrawing_.active) followMarkDrawing(*event);
  if (!drag_.active) {
    if (!markDrawing_.active) QWidget::mouseMoveEvent(event);
    return;
  }
  drag_.pointer = event->position().toPoint();
  // A hand that shakes during a click does not lift the piece.
  if (!drag_.originCleared && (drag_.pointer - drag_.pressPoint).manhattanLength() < QApplication::startDragDistance())
    return;
  drag_.originCleared = true;
  update();
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && markDrawing_.active) {
    finishMarkDrawing(*event);
    return;
  }
  if (event->button() != Qt::LeftButton || !drag_.active) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  drag_.active = false;
  update();
  const int to = main_.squareAt(event->position().toPoint());
  // Released where it was pressed without being carried: a click, which
  // selects the piece, or lets it go when it was selected already.
  if (!drag_.originCleared && to == drag_.from) {
    selected_ = drag_.wasSelected ? NO_SQUARE : drag_.from;
    drag_ = Drag();
    return;
  }
  drop(to);
}

// Marks are drawn whoever is to move and while pieces slide: they change
// nothing in the game.
void BoardView::beginMarkDrawing(const QMouseEvent& event) {
  updateLayout();
  const int square = main_.squareAt(event.position().toPoint());
  if (square == NO_SQUARE || drag_.active) return;
  markDrawing_ = MarkDrawing{true, square, square, markColorFor(event.modifiers())};
}

void BoardView::followMarkDrawing(const QMouseEvent& event) {
  const MarkDrawing before = markDrawing_;
  markDrawing_.over = main_.squareAt(event.position().toPoint());
  markDrawing_.color = markColorFor(event.modifiers());
  if (markDrawing_.over != before.over || markDrawing_.color != before.color) update();
}

void BoardView::finishMarkDrawing(const QMouseEvent& event) {
  const int from = markDrawing_.from;
  markDrawing_ = MarkDrawing();
  update();
  // Released off the board: nothing is drawn.
  const int to = main_.squareAt(event.position().toPoint());
  if (to == NO_SQUARE) return;
  DrawnMarks marks = drawnMarks_;
  const MarkColor color = markColorFor(event.modifiers());
  if (to == from)
    ToggleCircle(marks, {from, color});
  else
    ToggleArrow(marks, {from, to, color});
  changeDrawnMarks(marks);
}

void BoardView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && (drag_.active || selected_ != NO_SQUARE)) {
    cancelPick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BoardView::cancelPick() {
  drag_ = Drag();
  selected_ = NO_SQUARE;
  update();
}

void BoardView::drop(int to) {
  const int from = drag_.from;
  // Off the board, back on the origin or illegal: the piece simply returns.
  if (to == NO_SQUARE || to == from || !IsLegalMove(position_, from, to)) {
    drag_ = Drag();
    return;
  }
  // The pawn waits on its last rank while the promotion question is open.
  const int side = position_.sideToMove;
  int promotion = NO_PIECE_TYPE;
  if (pieceType(drag_.piece) == PAWN && rowOf(to) == lastRow(side)) {
    const std::uint64_t shown = positionsShown_;
    promotionSquare_ = to;
    promotingPawn_ = drag_.piece;
    repaint();
    promotion = promotionChooser_(this, side);
    promotionSquare_ = NO_SQUARE;
    // A position replaced while the question was open voids the drop.
    if (shown != positionsShown_) {
      update();
      return;
    }
    if (promotion < KNIGHT || promotion > QUEEN) promotion = QUEEN;
  }

  const Move move = MoveFromSquares(position_, from, to, promotion);
  Position after = position_;
  MakeMove(after, move);
  position_ = after;
  // Until the game shows its own position, the move made is the last one.
  lastMove_ = move;
  updateAccessibleDescription();
  dropHint();
  drag_ = Drag();
  update();
  if (moveHandler_) moveHandler_(from, to, promotion);
}

} // namespace tarn
