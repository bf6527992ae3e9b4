#pragma once

// The board editor: a board to place pieces on by hand, a palette of the
// twelve pieces, the side to move, castling rights, the en-passant square,
// the move counters and the FEN, all kept in step with one PositionSetup.
// OK is refused while the setup is no position to play from.

#include "game/PositionSetup.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace tarn {

// The editor's board. It only shows pieces and reports what the mouse asks
// for; the dialog decides what that does to the setup. Press and release on
// one square is a click; a press on an empty square paints every square the
// drag crosses; a press on a piece and a drag out of its square carries it.
class SetupBoard final : public QWidget {
  Q_OBJECT
public:
  SetupBoard(QColor light, QColor dark, QWidget* parent = nullptr);

  void setPieces(const std::array<PieceCode, 64>& pieces);
  // White at the top when flipped.
  void setFlipped(bool flipped);
  bool flipped() const { return flipped_; }

  // The square under a point of the widget, or -1 off the board.
  int squareAt(QPoint point) const;
  // Where a square is drawn, in widget coordinates.
  QRect squareRect(int square) const;

  QSize sizeHint() const override;

signals:
  // A left press and release on one square.
  void squareClicked(int square);
  // A square reached by a drag that started on an empty square, the first included.
  void squarePainted(int square);
  // A right click.
  void squareCleared(int square);
  // A piece carried from one square to another, or to -1 when dropped off the board.
  void pieceMoved(int from, int to);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  enum class Gesture { None, Paint, Pending, Carry };

  int squareSize() const;

  QColor light_;
  QColor dark_;
  std::array<PieceCode, 64> pieces_{};
  bool flipped_ = false;
  Gesture gesture_ = Gesture::None;
  int pressSquare_ = -1;
  int lastPainted_ = -1;
  QPoint pressPoint_;
  QPoint dragPoint_;
};

class SetupPositionDialog final : public QDialog {
  Q_OBJECT
public:
  // light, dark: the board's square colours.
  SetupPositionDialog(const PositionSetup& initial, QColor light, QColor dark, QWidget* parent = nullptr);

  // The setup as it stands now; the one chosen after the dialog was accepted.
  const PositionSetup& setup() const { return setup_; }

  // Refused, with the problem shown, while the setup is no position.
  void accept() override;

private:
  // Takes a whole new setup (start, clear, typed FEN).
  void takeSetup(const PositionSetup& setup, bool rewriteFen = true);
  // Brings the rights, the en-passant choices and every control in line with setup_.
  void refresh(bool rewriteFen = true);
  int chosenPiece() const;
  void clickSquare(int square);
  void paintSquare(int square);
  void clearSquare(int square);
  void movePiece(int from, int to);
  void fenEdited(const QString& text);

  PositionSetup setup_;
  SetupBoard* board_;
  QButtonGroup* palette_;
  QRadioButton* whiteToMove_;
  QRadioButton* blackToMove_;
  std::array<QCheckBox*, CASTLING_RIGHTS> castling_{};
  QComboBox* enPassant_;
  QSpinBox* halfMoves_;
  QSpinBox* moveNumber_;
  QLineEdit* fen_;
  QLabel* fenProblem_;
  QLabel* problem_;
};

// Runs the dialog modally (blocks in a nested event loop); the setup chosen,
// or nothing when cancelled.
std::optional<PositionSetup> askPositionSetup(QWidget* parent, const PositionSetup& initial, QColor light, QColor dark);

} // namespace tarn
