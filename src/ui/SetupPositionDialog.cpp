/*
 * Lets the user compose a chess position with the mouse, with controls for side, castling, en
 * passant and counters, or by typing a FEN. SetupBoard only draws a copy of the pieces and turns
 * mouse gestures into signals; SetupPositionDialog owns the position in setup_ and changes it in
 * response. Each change ends in refresh, which drops castling and en passant choices that no
 * longer fit, then brings the controls, FEN text and board into line with signals blocked. accept
 * refuses a position for which SetupProblem gives a message, and askPositionSetup returns the
 * result or nothing on Cancel.
 */
#include "ui/SetupPositionDialog.h"

#include "board/Types.h"
#include "ui/PieceImages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tarn {

namespace {

// The board asks for 8 * 44 = 352 pixels a side and can shrink to 8 * 24 = 192.
constexpr int PREFERRED_SQUARE = 44;
constexpr int SMALLEST_SQUARE = 24;
constexpr int PALETTE_FIGURE = 32;
// A press on a piece becomes a carry once the mouse leaves this far, so a
// shaky click still counts as a click.
constexpr int CARRY_DISTANCE = 4;

// Indexed by pieceType(); the empty first entry keeps the pieces at their type numbers.
const char* const TYPE_NAMES[] = {"", "pawn", "knight", "bishop", "rook", "queen", "king"};
// Indexed by castling right, so the order has to match the flags in PositionSetup::castling.
const char* const CASTLING_LABELS[CASTLING_RIGHTS] = {"White O-O", "White O-O-O", "Black O-O", "Black O-O-O"};

// The code must be that of a real piece: EMPTY has no name here.
QString pieceName(int code) {
  return QStringLiteral("%1 %2").arg(pieceSide(code) == WHITE ? QStringLiteral("White") : QStringLiteral("Black"),
                                     QString::fromLatin1(TYPE_NAMES[pieceType(code)]));
}

// Files count from 0 and the rank is printed as it comes: file 4 with rank 3 gives "e3".
QString squareName(int square) { return QStringLiteral("%1%2").arg(QChar('a' + fileOf(square))).arg(rankOf(square)); }

} // namespace

SetupBoard::SetupBoard(QColor light, QColor dark, QWidget* parent) : QWidget(parent), light_(light), dark_(dark) {
  setAccessibleName(QStringLiteral("Setup board"));
  setMinimumSize(8 * SMALLEST_SQUARE, 8 * SMALLEST_SQUARE);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The board never edits its own pieces: it emits a signal and the dialog hands back the new
// position through here.
void SetupBoard::setPieces(const std::array<PieceCode, 64>& pieces) {
  pieces_ = pieces;
  update();
}

void SetupBoard::setFlipped(bool flipped) {
  flipped_ = flipped;
  update();
}

QSize SetupBoard::sizeHint() const { return {8 * PREFERRED_SQUARE, 8 * PREFERRED_SQUARE}; }

// At least 1, because squareAt divides by it even when the widget is tiny. A widget of 352 by 400
// gives 44, with the spare strip left at the bottom.
int SetupBoard::squareSize() const { return std::max(1, std::min(width(), height()) / 8); }

// Flipping mirrors both axes, so the square at row 0, file 0 moves from the top left to the bottom
// right.
QRect SetupBoard::squareRect(int square) const {
  const int size = squareSize();
  const int column = flipped_ ? 7 - fileOf(square) : fileOf(square);
  const int row = flipped_ ? 7 - rowOf(square) : rowOf(square);
  return {column * size, row * size, size, size};
}

// The inverse of squareRect, with -1 for a point off the board.
int SetupBoard::squareAt(QPoint point) const {
  const int size = squareSize();
  // Negative points are refused before dividing: integer division rounds towards zero, so -3 / 44
  // would count as column 0.
  if (point.x() < 0 || point.y() < 0 || point.x() >= 8 * size || point.y() >= 8 * size) return -1;
  const int column = point.x() / size;
  const int row = point.y() / size;
  return flipped_ ? makeSquare(7 - row, 7 - column) : makeSquare(row, column);
}

void SetupBoard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int size = squareSize();
  for (int square = 0; square < 64; ++square) {
    const QRect rect = squareRect(square);
    painter.fillRect(rect, (rowOf(square) + fileOf(square)) % 2 == 0 ? light_ : dark_);
    // The carried piece is drawn under the mouse, not on its square.
    if (pieces_[square] != EMPTY && !(gesture_ == Gesture::Carry && square == pressSquare_))
      painter.drawImage(rect.topLeft(), pieceImage(pieces_[square], size));
  }
  // Drawn after all the squares so that it lies on top of them, centred on the mouse.
  if (gesture_ == Gesture::Carry)
    painter.drawImage(dragPoint_ - QPoint(size / 2, size / 2), pieceImage(pieces_[pressSquare_], size));
}

// An empty square is painted at once, while a press on a piece waits as Pending until the mouse
// shows whether it is a click or a carry.
void SetupBoard::mousePressEvent(QMouseEvent* event) {
  const int square = squareAt(event->position().toPoint());
  if (square < 0) return;
  if (event->button() == Qt::RightButton) {
    // Dropping the gesture means that a left button still held does nothing more when it moves or
    // is released.
    gesture_ = Gesture::None;
    emit squareCleared(square);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  pressSquare_ = square;
  pressPoint_ = dragPoint_ = event->position().toPoint();
  if (pieces_[square] == EMPTY) {
    gesture_ = Gesture::Paint;
    // Remembered so that small moves within this square do not paint it again.
    lastPainted_ = square;
    emit squarePainted(square);
  } else {
    gesture_ = Gesture::Pending;
  }
}

void SetupBoard::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  if (gesture_ == Gesture::Paint) {
    const int square = squareAt(point);
    // A stroke that began on an empty square also paints over the pieces it crosses; only the
    // square just painted is skipped.
    if (square >= 0 && square != lastPainted_) {
      lastPainted_ = square;
      emit squarePainted(square);
    }
  } else if (gesture_ == Gesture::Pending && (point - pressPoint_).manhattanLength() > CARRY_DISTANCE) {
    // The distance is the sum of both axes: a move of (3, 1) gives 4 and is still a click, while
    // (3, 2) gives 5 and starts the carry.
    gesture_ = Gesture::Carry;
  }
  // Tested separately from the chain above so that the move which starts the carry also draws it.
  if (gesture_ == Gesture::Carry) {
    dragPoint_ = point;
    update();
  }
}

void SetupBoard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Reset before any signal goes out, so the repaint that follows draws the piece on a square
  // again and not under the mouse.
  const Gesture gesture = std::exchange(gesture_, Gesture::None);
  const int square = squareAt(event->position().toPoint());
  // A short press that slips over an edge into the next square is neither a click nor a move.
  if (gesture == Gesture::Pending && square == pressSquare_) emit squareClicked(square);
  // A piece carried out and brought back to its square stays put.
  if (gesture == Gesture::Carry) {
    update();
    // The target is -1 when the piece is dropped off the board, which movePiece takes as removal.
    if (square != pressSquare_) emit pieceMoved(pressSquare_, square);
  }
}

SetupPositionDialog::SetupPositionDialog(const PositionSetup& initial, QColor light, QColor dark, QWidget* parent)
    : QDialog(parent), setup_(initial), board_(new SetupBoard(light, dark, this)), palette_(new QButtonGroup(this)) {
  setWindowTitle(QStringLiteral("Set up position"));

  // The palette: White's pieces in one row, Black's in the next.
  auto* paletteGrid = new QGridLayout;
  for (int side : {WHITE, BLACK}) {
    for (int type = PAWN; type <= KING; ++type) {
      const int code = makePiece(side, type);
      auto* button = new QToolButton(this);
      button->setIcon(QPixmap::fromImage(pieceImage(code, PALETTE_FIGURE)));
      button->setIconSize(QSize(PALETTE_FIGURE, PALETTE_FIGURE));
      button->setCheckable(true);
      button->setToolTip(pieceName(code));
      button->setAccessibleName(pieceName(code));
      // The piece code serves as the button's id, which lets chosenPiece return checkedId
      // directly.
      palette_->addButton(button, code);
      paletteGrid->addWidget(button, side == WHITE ? 0 : 1, type - PAWN);
    }
  }
  palette_->setExclusive(true);
  // One button must be checked from the start: with none, checkedId is -1, which is no piece. The
  // exclusive group then keeps exactly one checked.
  palette_->button(makePiece(WHITE, KING))->setChecked(true);

  auto* sideBox = new QGroupBox(QStringLiteral("Side to move"), this);
  sideBox->setAccessibleName(sideBox->title());
  whiteToMove_ = new QRadioButton(QStringLiteral("White"), sideBox);
  blackToMove_ = new QRadioButton(QStringLiteral("Black"), sideBox);
  auto* sideLayout = new QHBoxLayout(sideBox);
  for (QRadioButton* button : {whiteToMove_, blackToMove_}) {
    button->setAccessibleName(button->text());
    sideLayout->addWidget(button);
  }

  auto* castlingBox = new QGroupBox(QStringLiteral("Castling"), this);
  castlingBox->setAccessibleName(castlingBox->title());
  auto* castlingLayout = new QGridLayout(castlingBox);
  for (int right = 0; right < CASTLING_RIGHTS; ++right) {
    castling_[right] = new QCheckBox(QString::fromLatin1(CASTLING_LABELS[right]), castlingBox);
    castling_[right]->setAccessibleName(castling_[right]->text());
    // Two to a row: right 3 lands in row 1, column 1, so White's pair is above Black's.
    castlingLayout->addWidget(castling_[right], right / 2, right % 2);
  }

  enPassant_ = new QComboBox(this);
  halfMoves_ = new QSpinBox(this);
  halfMoves_->setRange(0, 9999);
  moveNumber_ = new QSpinBox(this);
  moveNumber_->setRange(1, 9999);
  auto* form = new QFormLayout;
  const std::pair<const char*, QWidget*> fields[] = {
      {"En passant", enPassant_}, {"Half-move clock", halfMoves_}, {"Move number", moveNumber_}};
  for (const auto& [label, field] : fields) {
    field->setAccessibleName(QString::fromLatin1(label));
    form->addRow(QString::fromLatin1(label), field);
  }

  auto* startButton = new QPushButton(QStringLiteral("Start position"), this);
  auto* clearButton = new QPushButton(QStringLiteral("Clear board"), this);
  auto* flipButton = new QPushButton(QStringLiteral("Flip"), this);
  auto* boardButtons = new QHBoxLayout;
  for (QPushButton* button : {startButton, clearButton, flipButton}) {
    button->setAccessibleName(button->text());
    // Keeps Enter from pressing one of these, which could replace the whole position.
    button->setAutoDefault(false);
    boardButtons->addWidget(button);
  }

  auto* side = new QVBoxLayout;
  side->addLayout(paletteGrid);
  side->addWidget(sideBox);
  side->addWidget(castlingBox);
  side->addLayout(form);
  side->addLayout(boardButtons);
  side->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(board_, 1);
  top->addLayout(side);

  fen_ = new QLineEdit(this);
  fen_->setAccessibleName(QStringLiteral("FEN"));
  auto* fenRow = new QHBoxLayout;
  auto* fenLabel = new QLabel(QStringLiteral("FEN"), this);
  fenLabel->setBuddy(fen_);
  fenRow->addWidget(fenLabel);
  fenRow->addWidget(fen_, 1);
  fenProblem_ = new QLabel(this);
  fenProblem_->setAccessibleName(QStringLiteral("FEN problem"));
  problem_ = new QLabel(this);
  problem_->setAccessibleName(QStringLiteral("Position problem"));
  for (QLabel* label : {fenProblem_, problem_}) {
    label->setStyleSheet(QStringLiteral("color: #c00000;"));
    label->setWordWrap(true);
    // The room stays when the message goes, so that OK never moves from under the pointer.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->hide();
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The button texts may carry an ampersand that marks the shortcut key; it does not belong in the
  // spoken name.
  for (QAbstractButton* button : buttons->buttons()) button->setAccessibleName(button->text().remove('&'));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(fenRow);
  layout->addWidget(fenProblem_);
  layout->addWidget(problem_);
  layout->addWidget(buttons);

  connect(board_, &SetupBoard::squareClicked, this, &SetupPositionDialog::clickSquare);
  connect(board_, &SetupBoard::squarePainted, this, &SetupPositionDialog::paintSquare);
  connect(board_, &SetupBoard::squareCleared, this, &SetupPositionDialog::clearSquare);
  connect(board_, &SetupBoard::pieceMoved, this, &SetupPositionDialog::movePiece);
  // Listening to White alone is enough, because the two buttons exclude each other and choosing
  // Black turns White off.
  connect(whiteToMove_, &QRadioButton::toggled, this, [this](bool white) {
    setup_.sideToMove = white ? WHITE : BLACK;
    refresh();
  });
  for (int right = 0; right < CASTLING_RIGHTS; ++right) {
    connect(castling_[right], &QCheckBox::toggled, this, [this, right](bool on) {
      setup_.castling[right] = on;
      refresh();
    });
  }
  connect(enPassant_, &QComboBox::currentIndexChanged, this, [this] {
    // Each item carries its square as data, so the displayed name never has to be parsed.
    setup_.enPassant = enPassant_->currentData().toInt();
    refresh();
  });
  connect(halfMoves_, &QSpinBox::valueChanged, this, [this](int value) {
    setup_.counters.halfMoves = value;
    refresh();
  });
  connect(moveNumber_, &QSpinBox::valueChanged, this, [this](int value) {
    setup_.counters.moveNumber = value;
    refresh();
  });
  // textEdited fires only for the user's typing, so the setText in refresh does not come back here
  // as an edit.
  connect(fen_, &QLineEdit::textEdited, this, &SetupPositionDialog::fenEdited);
  connect(startButton, &QPushButton::clicked, this, [this] { takeSetup(StartSetup()); });
  connect(clearButton, &QPushButton::clicked, this, [this] { takeSetup(EmptySetup()); });
  connect(flipButton, &QPushButton::clicked, this, [this] { board_->setFlipped(!board_->flipped()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &SetupPositionDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SetupPositionDialog::reject);

  // Runs once all the controls exist and fills them from the initial setup, which may already lose
  // rights that do not fit.
  refresh();
}

int SetupPositionDialog::chosenPiece() const { return palette_->checkedId(); }

void SetupPositionDialog::takeSetup(const PositionSetup& setup, bool rewriteFen) {
  setup_ = setup;
  refresh(rewriteFen);
}

// Clicking a square that already holds the chosen piece empties it; any other piece there is
// replaced.
void SetupPositionDialog::clickSquare(int square) {
  const int piece = chosenPiece();
  setup_.board[square] = static_cast<PieceCode>(setup_.board[square] == piece ? EMPTY : piece);
  refresh();
}

// Unlike a click this never erases, so a stroke can cross a square twice without undoing itself.
void SetupPositionDialog::paintSquare(int square) {
  setup_.board[square] = static_cast<PieceCode>(chosenPiece());
  refresh();
}

void SetupPositionDialog::clearSquare(int square) {
  setup_.board[square] = EMPTY;
  refresh();
}

// A negative target just removes the piece. The two squares must differ, or the piece would be
// erased by the second step; SetupBoard does not report a move onto the same square.
void SetupPositionDialog::movePiece(int from, int to) {
  if (to >= 0) setup_.board[to] = setup_.board[from];
  setup_.board[from] = EMPTY;
  refresh();
}

void SetupPositionDialog::fenEdited(const QString& text) {
  // Parsed into a separate setup, so half-typed text leaves the position and the board as they
  // last were.
  PositionSetup read;
  std::string error;
  if (!ReadSetupFen(text.toStdString(), read, error)) {
    fenProblem_->setText(QString::fromStdString(error));
    fenProblem_->show();
    return;
  }
  // The field keeps the person's own text while they type.
  takeSetup(read, false);
}

// The steps are ordered: setup_ is corrected first, and only then are the FEN and the board made
// from it, so they never show a right or square that was just dropped.
void SetupPositionDialog::refresh(bool rewriteFen) {
  // A right whose king or rook has left home cannot stay asked for.
  for (int right = 0; right < CASTLING_RIGHTS; ++right) {
    const bool fits = CastlingFits(setup_, static_cast<CastlingRight>(right));
    if (!fits) setup_.castling[right] = false;
    // Without the blocker, setChecked would fire toggled and enter refresh again from inside
    // itself.
    const QSignalBlocker blocker(castling_[right]);
    castling_[right]->setEnabled(fits);
    castling_[right]->setChecked(setup_.castling[right]);
  }

  const std::vector<int> choices = EnPassantChoices(setup_);
  // A square chosen earlier may no longer be possible after a piece or the side to move has
  // changed.
  if (std::find(choices.begin(), choices.end(), setup_.enPassant) == choices.end()) setup_.enPassant = NO_SQUARE;
  {
    // Clearing and refilling changes the current index, which would otherwise overwrite
    // setup_.enPassant through the connected handler.
    const QSignalBlocker blocker(enPassant_);
    enPassant_->clear();
    enPassant_->addItem(QStringLiteral("None"), NO_SQUARE);
    for (int square : choices) enPassant_->addItem(squareName(square), square);
    // Always finds an item: the value is now either one of the choices or NO_SQUARE, which "None"
    // carries.
    enPassant_->setCurrentIndex(enPassant_->findData(setup_.enPassant));
  }

  for (QWidget* control : std::initializer_list<QWidget*>{whiteToMove_, blackToMove_, halfMoves_, moveNumber_})
    control->blockSignals(true);
  // An exclusive button that is checked cannot be unchecked directly, so it is checking the other
  // one that moves the mark. Both calls are needed to cover both directions.
  whiteToMove_->setChecked(setup_.sideToMove == WHITE);
  blackToMove_->setChecked(setup_.sideToMove != WHITE);
  halfMoves_->setValue(setup_.counters.halfMoves);
  moveNumber_->setValue(setup_.counters.moveNumber);
  for (QWidget* control : std::initializer_list<QWidget*>{whiteToMove_, blackToMove_, halfMoves_, moveNumber_})
    control->blockSignals(false);

  const QString fen = QString::fromStdString(SetupFen(setup_));
  // Skipped while the user types, since rewriting the text would move the cursor and alter
  // unfinished input.
  if (rewriteFen) fen_->setText(fen);
  fenProblem_->hide();
  board_->setPieces(setup_.board);
  board_->setAccessibleDescription(fen);

  // A refusal shown earlier follows the setup: updated, or gone once mended.
  if (!problem_->isHidden()) {
    // The label is first shown by a refused OK, so a position still being built is not criticised
    // before then.
    const std::string problem = SetupProblem(setup_);
    problem_->setText(QString::fromStdString(problem));
    problem_->setVisible(!problem.empty());
  }
}

// An empty message means the position is acceptable. Otherwise the dialog stays open, and refresh
// keeps the message current as the user mends the position.
void SetupPositionDialog::accept() {
  const std::string problem = SetupProblem(setup_);
  if (!problem.empty()) {
    problem_->setText(QString::fromStdString(problem));
    problem_->show();
    return;
  }
  QDialog::accept();
}

std::optional<PositionSetup> askPositionSetup(QWidget* parent, const PositionSetup& initial, QColor light,
                                              QColor dark) {
  SetupPositionDialog dialog(initial, light, dark, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The setup goes into the returned optional before the local dialog is destroyed.
  return dialog.setup();
}

} // namespace tarn
