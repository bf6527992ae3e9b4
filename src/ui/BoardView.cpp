#include "ui/BoardView.h"

#include "board/MakeMove.h"
#include "game/GameRules.h"
#include "settings/IniSettings.h"
#include "ui/ChessClock.h"
#include "ui/MoveAnimation.h"
#include "ui/PanelText.h"
#include "ui/PromotionDialog.h"
#include "ui/SquareColors.h"
#include "ui/ViewLayout.h"

#include <QFontMetrics>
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

QString toQString(const std::string& text) { return QString::fromStdString(text); }
} // namespace

BoardView::BoardView(const IniSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), main_(settings.boardcoords != 0), small_(false),
      promotionChooser_(&askPromotionPiece), busy_([] { return false; }) {
  // Measured now, so that the very first layout already has its margin. The
  // margins hold the coordinates and the panel's lines its text, both in the
  // panel font: measured with the larger of the two fonts, nothing overlaps.
  const QFontMetrics metrics(font()), panel(BoardDrawer::panelFont());
  const int charWidth = std::max(metrics.averageCharWidth(), panel.averageCharWidth());
  const int lineHeight = std::max(metrics.height(), panel.height());
  main_.setTextMetrics(charWidth, lineHeight);
  small_.setTextMetrics(charWidth, lineHeight);
  applySettings();
}

void BoardView::showPosition(const Position& position) {
  position_ = position;
  ++positionsShown_;
  drag_ = Drag();
  update();
}

void BoardView::setCaptions(const std::string& white, const std::string& black) {
  whiteCaption_ = white;
  blackCaption_ = black;
  update();
}

void BoardView::setLastMove(const std::string& moveText, int halfMoves) {
  lastMove_ = moveText;
  halfMoves_ = halfMoves;
  update();
}

void BoardView::setSearchInfo(int depth, std::uint64_t nodes, double score, int seconds) {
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

void BoardView::applySettings() {
  const QColor light = colorFromSetting(settings_.whiteSquareColor);
  const QColor dark = colorFromSetting(settings_.blackSquareColor);
  main_.setSquareColors(light, dark);
  small_.setSquareColors(light, dark);
  main_.setShowCoordinates(settings_.boardcoords != 0);
  update();
}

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
  const ViewLayout layout = computeViewLayout(width(), height(), main_.avgCharWidth());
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
  const QPoint centre(board.boardLeft() + animation.carriedX(), board.boardTop() + animation.carriedY());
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
  if (mainAnimation_ && mainAnimation_->running())
    drawAnimated(painter, main_, *mainAnimation_);
  else
    main_.drawBoard(painter, squares);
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

void BoardView::drawPanelLine(QPainter& painter, int line, const std::string& text) const {
  painter.drawText(main_.panelLine(line), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, toQString(text));
}

void BoardView::drawPanel(QPainter& painter) const {
  painter.setFont(BoardDrawer::panelFont());
  drawPanelLine(painter, WHITE_CAPTION_LINE, captionText(WHITE, whiteCaption_));
  drawPanelLine(painter, BLACK_CAPTION_LINE, captionText(BLACK, blackCaption_));
  if (settings_.searchStatistics) {
    drawPanelLine(painter, DEPTH_SCORE_LINE, depthScoreText(depth_, score_));
    drawPanelLine(painter, TIME_NODES_LINE, timeNodesText(seconds_, nodes_));
  }
  if (!message_.empty()) drawPanelLine(painter, MESSAGE_LINE, message_);
  if (clock_ && settings_.displayClocks) {
    // White's time in the left half, Black's in the right.
    const QRect line = main_.panelLine(CLOCK_LINE);
    const int middle = line.left() + line.width() / 2;
    const QRect halves[2] = {QRect(QPoint(middle, line.top()), line.bottomRight()),
                             QRect(line.topLeft(), QPoint(middle - 1, line.bottom()))};
    for (int side : {WHITE, BLACK})
      painter.drawText(halves[side], Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                       toQString(clockText(clock_->shownTime(side))));
  }
  if (!lastMove_.empty()) drawPanelLine(painter, LAST_MOVE_LINE, lastMoveText(lastMove_, halfMoves_));
}

bool BoardView::personToMove() const {
  return settings_.players[position_.sideToMove].whoPlays == PlayerSettings::PERSON;
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_.active || !personToMove() || busy_()) {
    QWidget::mousePressEvent(event);
    return;
  }
  updateLayout();
  const int from = main_.squareAt(event->position().toPoint());
  if (from == NO_SQUARE) return;
  const PieceCode piece = position_.board[from];
  const int type = pieceType(piece);
  if (type == EMPTY || type == NO_PIECE_TYPE || pieceSide(piece) != position_.sideToMove) return;
  drag_ = Drag{true, false, from, piece, event->position().toPoint()};
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_.active) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  drag_.originCleared = true;
  drag_.pointer = event->position().toPoint();
  update();
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !drag_.active) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  drag_.active = false;
  update();
  drop(main_.squareAt(event->position().toPoint()));
}

void BoardView::drop(int to) {
  const int from = drag_.from;
  // Off the board, back on the origin or illegal: the piece simply returns.
  if (to == NO_SQUARE || to == from || !IsLegalMove(position_, from, to)) {
    drag_ = Drag();
    return;
  }
  // The origin stays empty while the promotion question is open.
  const int side = position_.sideToMove;
  int promotion = NO_PIECE_TYPE;
  if (pieceType(drag_.piece) == PAWN && rowOf(to) == lastRow(side)) {
    const std::uint64_t shown = positionsShown_;
    promotion = promotionChooser_(this);
    // A position replaced while the question was open voids the drop.
    if (shown != positionsShown_) return;
    if (promotion < KNIGHT || promotion > QUEEN) promotion = QUEEN;
  }

  Position after = position_;
  MakeMove(after, MoveFromSquares(position_, from, to, promotion));
  position_ = after;
  drag_ = Drag();
  update();
  if (moveHandler_) moveHandler_(from, to, promotion);
}

} // namespace tarn
