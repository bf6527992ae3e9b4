#include "ui/BoardDrawer.h"

#include "ui/PieceImages.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace tarn {

namespace {
constexpr int BOARD_SIZE = 8;
constexpr int PANEL_FONT_PIXELS = 20;
constexpr int PANEL_FONT_WEIGHT = 575;
// The panel starts this many average characters right of the board.
constexpr int PANEL_GAP_CHARS = 2;
// Coordinates stand this fraction of a square away from the board.
constexpr int COORDINATE_OFFSET_DIVISOR = 12;
} // namespace

BoardDrawer::BoardDrawer(bool showCoordinates) : showCoordinates_(showCoordinates) {}

namespace {
BoardDrawer::PanelFace chosenPanelFace = BoardDrawer::PanelFace::Blackletter;
} // namespace

void BoardDrawer::setPanelFace(PanelFace face) { chosenPanelFace = face; }

BoardDrawer::PanelFace BoardDrawer::panelFace() { return chosenPanelFace; }

QFont BoardDrawer::panelFont() {
  static const QFont blackletter = [] {
    QFont::insertSubstitutions(
        QStringLiteral("Old English"),
        {QStringLiteral("Blankenburg_UNZ1A"), QStringLiteral("Gamaliel"), QStringLiteral("DejaVu Serif")});
    QFont f(QStringLiteral("Old English"));
    f.setPixelSize(PANEL_FONT_PIXELS);
    f.setWeight(QFont::Weight(PANEL_FONT_WEIGHT));
    f.setStyleHint(QFont::Decorative);
    return f;
  }();
  if (chosenPanelFace == PanelFace::Blackletter) return blackletter;
  QFont desktop = QGuiApplication::font();
  desktop.setPixelSize(PANEL_FONT_PIXELS);
  return desktop;
}

QString BoardDrawer::panelMinusSign() {
  constexpr char32_t MINUS_SIGN = 0x2212, EN_DASH = 0x2013;
  const QFontMetrics metrics(panelFont());
  for (const char32_t sign : {MINUS_SIGN, EN_DASH})
    if (metrics.inFontUcs4(sign)) return QString::fromUcs4(&sign, 1);
  // A face with neither: the minus sign, from whatever font the system falls back to.
  return QString(QChar(char16_t(MINUS_SIGN)));
}

void BoardDrawer::setTextMetrics(int avgCharWidth, int charHeight) {
  avgCharWidth_ = avgCharWidth;
  charHeight_ = charHeight;
}

void BoardDrawer::layout(QRect boardRect, QSize client) {
  boardLeft_ = boardRect.left();
  boardTop_ = boardRect.top();
  squareWidth_ = boardRect.width() / BOARD_SIZE;
  squareHeight_ = boardRect.height() / BOARD_SIZE;
  client_ = client;
  panelLeft_ = squareRect(0, BOARD_SIZE).left() + PANEL_GAP_CHARS * avgCharWidth_;
  lineHeight_ = charHeight_;
  panelRight_ = client.width() - avgCharWidth_;
}

void BoardDrawer::setSquareColors(QColor light, QColor dark) {
  light_ = light;
  dark_ = dark;
}

QRect BoardDrawer::squareRect(int row, int column) const {
  return QRect(boardLeft_ + column * squareWidth_, boardTop_ + row * squareHeight_, squareWidth_, squareHeight_);
}

// Turning the board around is a half turn: row and column both count from the other end.
QRect BoardDrawer::squareRect(int square) const {
  const int row = rowOf(square), column = fileOf(square);
  return whiteOnBottom_ ? squareRect(row, column) : squareRect(BOARD_SIZE - 1 - row, BOARD_SIZE - 1 - column);
}

int BoardDrawer::squareInCell(int row, int column) const {
  return whiteOnBottom_ ? makeSquare(row, column) : makeSquare(BOARD_SIZE - 1 - row, BOARD_SIZE - 1 - column);
}

// The half turn maps the centre of each square onto the centre of its
// counterpart; on odd square sizes the centre sits half a pixel off the
// middle, hence the parity term.
QPoint BoardDrawer::boardPoint(int x, int y) const {
  if (!whiteOnBottom_) {
    x = BOARD_SIZE * squareWidth_ - squareWidth_ % 2 - x;
    y = BOARD_SIZE * squareHeight_ - squareHeight_ % 2 - y;
  }
  return QPoint(boardLeft_ + x, boardTop_ + y);
}

int BoardDrawer::squareAt(QPoint point) const {
  const int dx = point.x() - boardLeft_;
  const int dy = point.y() - boardTop_;
  // Checked before dividing: truncation would put the pixels just left of or
  // above the board into column or row 0.
  if (dx < 0 || dy < 0 || squareWidth_ <= 0 || squareHeight_ <= 0) return NO_SQUARE;
  const int row = dy / squareHeight_;
  const int column = dx / squareWidth_;
  if (row >= BOARD_SIZE || column >= BOARD_SIZE) return NO_SQUARE;
  return squareInCell(row, column);
}

QRect BoardDrawer::panelLine(int line) const {
  return QRect(panelLeft_, lineHeight_ + (line - 1) * charHeight_, panelRight_ - panelLeft_, charHeight_);
}

void BoardDrawer::drawSquare(QPainter& painter, int row, int column) const {
  const QRect rect = squareRect(row, column);
  if (rect.isEmpty()) return;
  // a8 and h1 are light.
  const bool light = (row + column + 1) % 2 != 0;
  painter.fillRect(rect, light ? light_ : dark_);
  // The outline is black whatever the text colour, which stays the painter's.
  const QPen textPen = painter.pen();
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.setPen(textPen);
}

void BoardDrawer::drawPiece(QPainter& painter, int row, int column, PieceCode code) const {
  drawFigure(painter, squareRect(row, column), code);
}

// On a screen of two device pixels per pixel, a figure made at the square's
// size would be stretched and blocky: it is made at the device's size instead.
void BoardDrawer::drawFigure(QPainter& painter, QRect rect, PieceCode code) const {
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const int side = std::min(rect.width(), rect.height());
  QImage image = pieceImage(code, qRound(side * ratio));
  if (image.isNull()) return;
  image.setDevicePixelRatio(ratio);
  painter.drawImage(rect.topLeft(), image);
}

void BoardDrawer::drawSquares(QPainter& painter) const {
  for (int row = 0; row < BOARD_SIZE; ++row)
    for (int column = 0; column < BOARD_SIZE; ++column) drawSquare(painter, row, column);
}

void BoardDrawer::drawPieces(QPainter& painter, const PieceCode squares[64]) const {
  for (int row = 0; row < BOARD_SIZE; ++row)
    for (int column = 0; column < BOARD_SIZE; ++column)
      drawPiece(painter, row, column, squares[squareInCell(row, column)]);
}

void BoardDrawer::drawBoard(QPainter& painter, const PieceCode squares[64]) const {
  drawSquares(painter);
  drawPieces(painter, squares);
  if (showCoordinates_) drawCoordinates(painter);
}

int BoardDrawer::roomBelowBoard() const {
  return showCoordinates_ ? avgCharWidth_ / 2 + QFontMetrics(panelFont()).height() : 0;
}

void BoardDrawer::drawCoordinates(QPainter& painter) const {
  painter.save();
  painter.setFont(panelFont());
  // The gap grows with the squares, but never past half a character, so that
  // the digits stay inside the margin beside large boards.
  const int right = std::min(squareRect(0, 0).width() / COORDINATE_OFFSET_DIVISOR, avgCharWidth_ / 2);
  for (int row = 0; row < BOARD_SIZE; ++row) {
    const QRect rect = squareRect(row, BOARD_SIZE).translated(right, 0);
    const int rank = rankOf(squareInCell(row, 0));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString(QChar('0' + rank)));
  }
  const int down =
      std::min(squareRect(BOARD_SIZE - 1, BOARD_SIZE).height() / COORDINATE_OFFSET_DIVISOR, avgCharWidth_ / 2);
  // The margin under the board follows the view's own font, which may be
  // smaller than the panel font: rather than cut the letters at the window's
  // bottom edge, lift them, but never onto the board.
  const int boardBottom = squareRect(BOARD_SIZE, 0).top();
  int lettersTop = boardBottom + down;
  if (client_.height() > 0)
    lettersTop = std::max(boardBottom + 1, std::min(lettersTop, client_.height() - painter.fontMetrics().ascent()));
  for (int column = 0; column < BOARD_SIZE; ++column) {
    QRect rect = squareRect(BOARD_SIZE, column);
    rect.moveTop(lettersTop);
    const int file = fileOf(squareInCell(0, column));
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString(QChar('A' + file)));
  }
  painter.restore();
}

} // namespace tarn
