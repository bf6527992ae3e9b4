/*
 * Drives the position set-up dialog the way a person does, with mouse clicks and drags on its
 * board, key strokes in its FEN field and clicks on its controls, and checks that board, field,
 * controls and the held PositionSetup agree afterwards. Each test builds its own SetupHarness, one
 * per row where there is a table of cases, so no dialog state passes from one check to the next.
 * Controls are looked up by accessible name, which makes those names part of what is tested. Tests
 * bind setup() to a reference once and read it after later input, so they rely on it showing the
 * dialog's current state.
 */
#include "ui/SetupPositionDialog.h"

#include "board/Types.h"
#include "game/PositionSetup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

// No test here reads a pixel, so these two colours serve only as constructor arguments.
const QColor SETUP_LIGHT(240, 217, 181);
const QColor SETUP_DARK(181, 136, 99);

// Searches all descendants of the given widget type and returns the first whose accessible name
// matches exactly, or null. The type narrows the match, so a label and a field could share a name
// without being confused.
template <typename Widget> Widget* setupControl(const QWidget& dialog, const QString& accessibleName) {
  for (Widget* child : dialog.findChildren<Widget*>())
    if (child->accessibleName() == accessibleName) return child;
  return nullptr;
}

// A shown dialog and the ways a person works it.
struct SetupHarness {
  explicit SetupHarness(const PositionSetup& initial) : dialog(initial, SETUP_LIGHT, SETUP_DARK) {
    // Showing comes first because isVisible() on a child is true only while its window is shown,
    // and several tests check the problem labels that way.
    dialog.show();
    board = dialog.findChild<SetupBoard*>();
  }

  // ASSERT_NE leaves only this helper, not the calling test: with a wrong name the test is marked
  // failed but goes on with whatever piece was chosen before.
  void choose(const char* pieceName) {
    QToolButton* button = setupControl<QToolButton>(dialog, QString::fromLatin1(pieceName));
    ASSERT_NE(button, nullptr) << pieceName;
    button->click();
  }
  // Asks the board for the rectangle on each call, so the point follows the board's current
  // orientation; points taken before a flip would be stale.
  QPoint centre(int square) const { return board->squareRect(square).center(); }
  void click(int square, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(board, button, {}, centre(square));
  }
  // Press on the first point, pass through the others, release on the last.
  void drag(const std::vector<QPoint>& points) {
    // The list must not be empty. The loop starts at the first point again, so the pressed square
    // also gets a move event, and the last point gets both a move and the release.
    QTest::mousePress(board, Qt::LeftButton, {}, points.front());
    for (QPoint point : points) QTest::mouseMove(board, point);
    QTest::mouseRelease(board, Qt::LeftButton, {}, points.back());
  }
  void typeFen(const std::string& fen) {
    QLineEdit* field = setupControl<QLineEdit>(dialog, "FEN");
    // Keys arrive one at a time, so the field holds every unfinished prefix on the way: a move
    // number of 40 is 4 for one key stroke. Checks made after this call see only the state after
    // the last key.
    field->clear();
    QTest::keyClicks(field, QString::fromStdString(fen));
  }
  std::string fenShown() { return setupControl<QLineEdit>(dialog, "FEN")->text().toStdString(); }
  QCheckBox* castlingBox(const char* label) { return setupControl<QCheckBox>(dialog, QString::fromLatin1(label)); }

  SetupPositionDialog dialog;
  // Found among the dialog's children, which own it; it must not be deleted here or used after the
  // dialog is gone.
  SetupBoard* board = nullptr;
};

const int WHITE_QUEEN = makePiece(WHITE, QUEEN);
const int BLACK_KNIGHT = makePiece(BLACK, KNIGHT);
const int WHITE_PAWN = makePiece(WHITE, PAWN);

TEST(SetupPositionDialog, ClicksPlaceToggleAndClear) {
  SetupHarness harness(EmptySetup());
  ASSERT_NE(harness.board, nullptr);
  EXPECT_EQ(harness.dialog.windowTitle(), QStringLiteral("Set up position"));
  EXPECT_EQ(harness.board->accessibleName(), QStringLiteral("Setup board"));
  const PositionSetup& setup = harness.dialog.setup();

  harness.choose("White queen");
  harness.click(D4);
  EXPECT_EQ(setup.board[D4], WHITE_QUEEN);
  // What the board shows is told in the field and to a screen reader.
  EXPECT_EQ(harness.fenShown(), SetupFen(setup));
  EXPECT_EQ(harness.board->accessibleDescription().toStdString(), SetupFen(setup));

  // The chosen piece stays chosen after it is placed, so this second click needs no new choose().
  harness.click(D4);
  EXPECT_EQ(setup.board[D4], EMPTY) << "the same piece again clears the square";

  // Puts the queen back first, so that the knight has a piece to replace.
  harness.click(D4);
  harness.choose("Black knight");
  harness.click(D4);
  EXPECT_EQ(setup.board[D4], BLACK_KNIGHT) << "another piece replaces it";

  harness.click(D4, Qt::RightButton);
  EXPECT_EQ(setup.board[D4], EMPTY);
  // A right click on an empty square must do nothing; comparing whole FENs also covers side to
  // move, rights and counters.
  harness.click(A1, Qt::RightButton);
  EXPECT_EQ(SetupFen(setup), SetupFen(EmptySetup()));
}

// A drag from an empty square paints each square it crosses, and nothing else.
TEST(SetupPositionDialog, DragFromAnEmptySquarePaints) {
  SetupHarness harness(EmptySetup());
  harness.choose("White pawn");
  // A2 is pressed and then moved over again, so painting must not toggle a square that already has
  // the piece, as a second click would.
  harness.drag({harness.centre(A2), harness.centre(B2), harness.centre(C2)});
  const PositionSetup& setup = harness.dialog.setup();
  for (int square : {A2, B2, C2}) EXPECT_EQ(setup.board[square], WHITE_PAWN) << square;
  int pieces = 0;
  for (PieceCode code : setup.board) pieces += code != EMPTY;
  EXPECT_EQ(pieces, 3);
}

TEST(SetupPositionDialog, DraggingAPieceMovesOrRemovesIt) {
  const struct {
    const char* name;
    bool flipped;
    int to; // -1: dropped off the board
  } cases[] = {{"ToF3", false, F3}, {"ToF3Flipped", true, F3}, {"OffTheBoard", false, -1}};
  for (const auto& row : cases) {
    SetupHarness harness(StartSetup());
    harness.board->setFlipped(row.flipped);
    const QPoint from = harness.centre(G1);
    // The drop off the board lands 30 pixels past its right edge, level with the square the knight
    // came from.
    const QPoint to = row.to >= 0 ? harness.centre(row.to) : QPoint(harness.board->width() + 30, from.y());
    // The small step of 10 pixels each way lets the board see the pointer leave the press point
    // before it jumps to the target.
    harness.drag({from, from + QPoint(10, -10), to});
    const PositionSetup& setup = harness.dialog.setup();
    EXPECT_EQ(setup.board[G1], EMPTY) << row.name;
    if (row.to >= 0) {
      EXPECT_EQ(setup.board[row.to], makePiece(WHITE, KNIGHT)) << row.name;
    }
    int pieces = 0;
    for (PieceCode code : setup.board) pieces += code != EMPTY;
    // F3 is empty at the start, so a move keeps all 32 pieces and a drop outside leaves 31. The
    // count also catches a knight that was copied, or one put down on a wrong square.
    EXPECT_EQ(pieces, row.to >= 0 ? 32 : 31) << row.name;
  }
}

TEST(SetupPositionDialog, CastlingBoxesFollowKingsAndRooks) {
  SetupHarness harness(StartSetup());
  const char* labels[] = {"White O-O", "White O-O-O", "Black O-O", "Black O-O-O"};
  for (const char* label : labels) {
    ASSERT_NE(harness.castlingBox(label), nullptr) << label;
    EXPECT_TRUE(harness.castlingBox(label)->isEnabled()) << label;
    EXPECT_TRUE(harness.castlingBox(label)->isChecked()) << label;
  }

  // Without the h1 rook only White's king-side right goes; the queen-side box keeps its tick
  // because king and a1 rook still stand.
  harness.click(H1, Qt::RightButton);
  EXPECT_FALSE(harness.castlingBox("White O-O")->isEnabled());
  EXPECT_FALSE(harness.castlingBox("White O-O")->isChecked());
  EXPECT_FALSE(harness.dialog.setup().castling[WHITE_KINGSIDE]);
  EXPECT_TRUE(harness.castlingBox("White O-O-O")->isChecked());

  // The rook back home makes the right possible again, not asked for.
  harness.choose("White rook");
  harness.click(H1);
  EXPECT_TRUE(harness.castlingBox("White O-O")->isEnabled());
  EXPECT_FALSE(harness.castlingBox("White O-O")->isChecked());
  harness.castlingBox("White O-O")->click();
  EXPECT_TRUE(harness.dialog.setup().castling[WHITE_KINGSIDE]);

  // Taking a king away costs that side both rights at once, and leaves the other side's alone.
  harness.click(E8, Qt::RightButton);
  for (const char* label : {"Black O-O", "Black O-O-O"}) {
    EXPECT_FALSE(harness.castlingBox(label)->isEnabled()) << label;
    EXPECT_FALSE(harness.castlingBox(label)->isChecked()) << label;
  }
  EXPECT_TRUE(harness.castlingBox("White O-O-O")->isEnabled());
}

TEST(SetupPositionDialog, EnPassantChoicesOfATypedPosition) {
  // A square is offered when the side to move has a pawn beside an enemy pawn that could just have
  // advanced two squares. In TwoChoices Black's b4 and e4 pawns stand next to White's c4 and f4,
  // which gives c3 and f3. The lists are compared whole, so "None" must come first and the order
  // counts.
  const struct {
    const char* name;
    const char* fen;
    QStringList items;
    const char* current;
  } cases[] = {
      {"OneChoiceNotTaken", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", {"None", "d6"}, "None"},
      {"OneChoiceTaken", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", {"None", "d6"}, "d6"},
      {"TwoChoices", "4k3/8/8/8/1pP1pP2/8/8/4K3 b - - 0 1", {"None", "c3", "f3"}, "None"},
      {"NoneForTheWrongSide", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3", {"None"}, "None"},
  };
  for (const auto& row : cases) {
    SetupHarness harness(StartSetup());
    harness.typeFen(row.fen);
    QComboBox* box = setupControl<QComboBox>(harness.dialog, "En passant");
    ASSERT_NE(box, nullptr);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, row.items) << row.name;
    EXPECT_EQ(box->currentText(), QString::fromLatin1(row.current)) << row.name;
  }
}

TEST(SetupPositionDialog, ChoosingTheEnPassantSquareShowsInTheFen) {
  SetupHarness harness(StartSetup());
  harness.typeFen("rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
  QComboBox* box = setupControl<QComboBox>(harness.dialog, "En passant");
  // Index 0 is "None", so 1 is d6, the only square offered.
  box->setCurrentIndex(1);
  EXPECT_EQ(harness.dialog.setup().enPassant, D6);
  EXPECT_EQ(harness.fenShown(), "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
  // The pawn that gave the chance taken away, the choice goes with it.
  harness.click(E5, Qt::RightButton);
  EXPECT_EQ(harness.dialog.setup().enPassant, NO_SQUARE);
  EXPECT_EQ(box->count(), 1);
}

TEST(SetupPositionDialog, TypedFenSetsTheWholeDialog) {
  SetupHarness harness(StartSetup());
  const std::string fen = "8/5k2/8/3Q4/8/8/8/4K3 b - - 12 40";
  harness.typeFen(fen);
  const PositionSetup& setup = harness.dialog.setup();
  EXPECT_EQ(SetupFen(setup), fen);
  EXPECT_EQ(harness.fenShown(), fen);
  EXPECT_EQ(setup.board[D5], WHITE_QUEEN);
  EXPECT_TRUE(setupControl<QRadioButton>(harness.dialog, "Black")->isChecked());
  EXPECT_FALSE(setupControl<QRadioButton>(harness.dialog, "White")->isChecked());
  EXPECT_EQ(setupControl<QSpinBox>(harness.dialog, "Half-move clock")->value(), 12);
  EXPECT_EQ(setupControl<QSpinBox>(harness.dialog, "Move number")->value(), 40);
  // isHidden() asks whether the label itself is hidden, whatever the state of its window.
  EXPECT_TRUE(setupControl<QLabel>(harness.dialog, "FEN problem")->isHidden());

  // The controls write back into the field.
  setupControl<QRadioButton>(harness.dialog, "White")->click();
  setupControl<QSpinBox>(harness.dialog, "Move number")->setValue(41);
  // Only the side and the move number differ from the typed text; the clock of 12 must survive
  // both edits.
  EXPECT_EQ(harness.fenShown(), "8/5k2/8/3Q4/8/8/8/4K3 w - - 12 41");
}

TEST(SetupPositionDialog, BadTypedFenShowsWhyAndChangesNothing) {
  SetupHarness harness(StartSetup());
  const std::string before = SetupFen(harness.dialog.setup());
  // The third rank says 9, one square more than a rank has.
  const std::string bad = "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  harness.typeFen(bad);

  PositionSetup unused;
  std::string reason;
  // Takes the expected message from the parser itself, so a change of wording there does not break
  // the test.
  ASSERT_FALSE(ReadSetupFen(bad, unused, reason));
  QLabel* problem = setupControl<QLabel>(harness.dialog, "FEN problem");
  ASSERT_NE(problem, nullptr);
  EXPECT_TRUE(problem->isVisible());
  EXPECT_EQ(problem->text().toStdString(), reason);
  EXPECT_EQ(SetupFen(harness.dialog.setup()), before);
  EXPECT_EQ(harness.fenShown(), bad) << "the person's text stays for mending";
  EXPECT_EQ(harness.board->accessibleDescription().toStdString(), before);
}

// Reading a FEN and accepting a position are separate checks: the board without a black king is
// read without error, yet SetupProblem() objects to it and OK must keep the dialog open.
TEST(SetupPositionDialog, OkOnlyForAPlayablePosition) {
  const struct {
    const char* name;
    const char* fen;
    bool accepted;
  } cases[] = {
      {"NoBlackKing", "8/8/8/8/8/8/8/4K3 w - - 0 1", false},
      {"KingsAndARook", "4k3/8/8/8/8/8/8/R3K3 w Q - 3 20", true},
  };
  for (const auto& row : cases) {
    PositionSetup initial;
    std::string error;
    ASSERT_TRUE(ReadSetupFen(row.fen, initial, error)) << row.name;
    SetupHarness harness(initial);
    auto* buttons = harness.dialog.findChild<QDialogButtonBox*>();
    buttons->button(QDialogButtonBox::Ok)->click();

    QLabel* problem = setupControl<QLabel>(harness.dialog, "Position problem");
    ASSERT_NE(problem, nullptr);
    // A dialog that has not finished also reports Rejected, so the visibility check below is what
    // tells a refused OK from a closed dialog.
    EXPECT_EQ(harness.dialog.result() == QDialog::Accepted, row.accepted) << row.name;
    EXPECT_EQ(harness.dialog.isVisible(), !row.accepted) << row.name;
    EXPECT_EQ(problem->isVisible(), !row.accepted) << row.name;
    if (!row.accepted) {
      EXPECT_FALSE(SetupProblem(initial).empty());
      EXPECT_EQ(problem->text().toStdString(), SetupProblem(initial)) << row.name;
      // Mending the position takes the complaint away.
      harness.choose("Black king");
      harness.click(E8);
      EXPECT_TRUE(problem->isHidden()) << row.name;
    } else {
      EXPECT_EQ(SetupFen(harness.dialog.setup()), row.fen) << row.name;
    }
  }
}

} // namespace
} // namespace tarn
