#pragma once

// Geometry and drawing of one board (the view has two): where each square is,
// which square a point falls on, and how squares, pieces and the coordinate
// letters are painted. Rows and columns count on the screen from the top-left
// corner. With White at the bottom, row 0 is rank 8 and column 0 is file a,
// so square = row * 8 + column as in Position; turned around, h1 stands
// top-left. The drawer keeps no picture: every call paints through the
// painter it is given.

#include "board/Types.h"

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

namespace tarn {

class BoardDrawer {
public:
  // Until the first layout a board stands at (10, 10) with 48-pixel squares.
  static constexpr int INITIAL_ORIGIN = 10;
  static constexpr int INITIAL_SQUARE = 48;

  explicit BoardDrawer(bool showCoordinates = false);

  // The panel's typeface: its own blackletter or the desktop's font.
  enum class PanelFace { Blackletter, Desktop };
  // Chosen for the whole program (both boards and the panel share it).
  static void setPanelFace(PanelFace face);
  static PanelFace panelFace();
  // The panel font: "Old English", mapped to an installed blackletter face,
  // or the desktop's font, at the panel's size.
  static QFont panelFont();
  // The sign a negative score gets in the panel font: a real minus, or a dash
  // of that width when the font has none, but never a hyphen, which in a
  // blackletter face reads like "=".
  static QString panelMinusSign();

  // The view's text metrics, measured from its default font; the panel and
  // the margins follow them.
  void setTextMetrics(int avgCharWidth, int charHeight);
  int avgCharWidth() const { return avgCharWidth_; }
  int charHeight() const { return charHeight_; }

  // Places the board in boardRect (squares are side / 8, truncated) and the
  // panel right of it within a client area of the given size.
  void layout(QRect boardRect, QSize client);

  void setSquareColors(QColor light, QColor dark);
  QColor lightColor() const { return light_; }
  QColor darkColor() const { return dark_; }
  void setShowCoordinates(bool show) { showCoordinates_ = show; }
  bool showCoordinates() const { return showCoordinates_; }
  // The height the file letters take under the board (their gap and a line of
  // the panel font); 0 while the coordinates are hidden.
  int roomBelowBoard() const;
  // Which side of the board faces the person: White at the bottom, or Black.
  void setWhiteOnBottom(bool whiteOnBottom) { whiteOnBottom_ = whiteOnBottom; }
  bool whiteOnBottom() const { return whiteOnBottom_; }

  int boardLeft() const { return boardLeft_; }
  int boardTop() const { return boardTop_; }
  int squareWidth() const { return squareWidth_; }
  int squareHeight() const { return squareHeight_; }
  int panelLeft() const { return panelLeft_; }
  int panelRight() const { return panelRight_; }
  int lineHeight() const { return lineHeight_; }
  QSize clientSize() const { return client_; }

  // The cell at a screen row and column; rows and columns outside 0..7 give
  // the rectangles beside the board (used for the coordinates and the panel).
  QRect squareRect(int row, int column) const;
  // Where a square stands, as the board faces.
  QRect squareRect(int square) const;
  // The square under a point, or NO_SQUARE off the board.
  int squareAt(QPoint point) const;
  // The square shown in a screen cell (row and column 0..7).
  int squareInCell(int row, int column) const;
  // A point given in pixels from a8's corner with White at the bottom (as the
  // move animation measures), placed on the board as it faces.
  QPoint boardPoint(int x, int y) const;
  // Panel line k (from 1): y from k * lineHeight, x from panelLeft to panelRight.
  QRect panelLine(int line) const;

  // The cell at a screen row and column in its colour with a one-pixel black outline.
  void drawSquare(QPainter& painter, int row, int column) const;
  // The figure of a piece code over the cell; nothing for an empty code.
  void drawPiece(QPainter& painter, int row, int column, PieceCode code) const;
  // The figure of a piece code in any square-sized rectangle (a carried piece),
  // rendered at the painter's device pixel ratio so that it stays sharp.
  void drawFigure(QPainter& painter, QRect rect, PieceCode code) const;
  // The board in steps, for marks between squares and pieces: the 64 squares,
  // the pieces (codes indexed by square, a8 first), the coordinates when shown.
  void drawSquares(QPainter& painter) const;
  void drawPieces(QPainter& painter, const PieceCode squares[64]) const;
  // All three steps.
  void drawBoard(QPainter& painter, const PieceCode squares[64]) const;
  // Rank digits right of the board and file letters below it, as the board
  // faces, in the panel font and the painter's pen colour.
  void drawCoordinates(QPainter& painter) const;

private:
  bool showCoordinates_;
  bool whiteOnBottom_ = true;
  int boardLeft_ = INITIAL_ORIGIN;
  int boardTop_ = INITIAL_ORIGIN;
  int squareWidth_ = INITIAL_SQUARE;
  int squareHeight_ = INITIAL_SQUARE;
  QSize client_;
  int panelLeft_ = 0;
  int panelRight_ = 0;
  int lineHeight_ = 0;
  int avgCharWidth_ = 0;
  int charHeight_ = 0;
  QColor light_ = Qt::lightGray;
  QColor dark_ = Qt::darkGray;
};

} // namespace tarn
