/*
 * Fills a menu whose actions each carry their own copy of the MoveEditing and act on one node when
 * triggered. A change goes through the record that editRecord() returns, and edited() follows it
 * so that the owner can refresh. Both deletions share deleteFrom, which may move the board before
 * it cuts the tree. The comment command waits for askComment, which passes what was typed through
 * commentText.
 */
#include "ui/MoveListActions.h"

#include "game/DrawnMarks.h"
#include "ui/MoveNavigation.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace tarn {

namespace {

// The order here is the menu's order. The size is fixed by MOVE_MARK_LAST, so a larger value
// without a new row would leave an entry with a null name.
constexpr std::array<std::pair<int, const char*>, MOVE_MARK_LAST> MARK_NAMES = {{
    {MARK_GOOD, "Good move"},
    {MARK_MISTAKE, "Mistake"},
    {MARK_BRILLIANT, "Brilliant move"},
    {MARK_BLUNDER, "Blunder"},
    {MARK_INTERESTING, "Interesting move"},
    {MARK_DUBIOUS, "Dubious move"},
}};

constexpr QSize COMMENT_DIALOG_SIZE(360, 180);

// index() counts the moves on the board: at index 3, line moves 0 to 2 are on it, and move 3 is
// taken back. A negative position means off the line.
bool onBoard(const GameLog& log, const GameNode& node) {
  const int at = log.lineIndexOf(node);
  return at >= 0 && at < log.index();
}

// Deletes from `first` on, after going back to the position before it when the board shows it.
void deleteFrom(MoveEditing& editing, const GameNode& first, bool wholeVariation) {
  // The root has no parent, so `first` must be a real move. The parent survives the deletion.
  const GameNode& before = *first.parent;
  if (onBoard(editing.game.gameLog(), first)) goToNode(editing.game, before);
  GameLog& log = editing.game.editRecord();
  const bool deleted = wholeVariation ? log.DeleteVariation(first) : log.DeleteFrom(first);
  if (deleted) editing.edited();
}

} // namespace

void addMoveCommands(QMenu& menu, const GameNode& node, MoveEditing editing) {
  const GameNode* variation = GameLog::VariationStart(node);
  // The actions run after this function has returned, so `editing` is captured by value.
  auto command = [&menu, editing](const QString& text, bool enabled, auto run) {
    QAction* action = menu.addAction(text);
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, &menu, [editing, run]() mutable { run(editing); });
  };
  command(QObject::tr("Promote variation"), variation != nullptr, [&node](MoveEditing& edit) {
    if (edit.game.editRecord().PromoteVariation(node)) edit.edited();
  });
  command(QObject::tr("Make main line"), variation != nullptr, [&node](MoveEditing& edit) {
    if (edit.game.editRecord().MakeMainLine(node)) edit.edited();
  });
  command(QObject::tr("Delete variation"), variation != nullptr,
          [variation](MoveEditing& edit) { deleteFrom(edit, *variation, true); });
  command(QObject::tr("Delete moves from here"), true, [&node](MoveEditing& edit) { deleteFrom(edit, node, false); });
  command(QObject::tr("Comment..."), true, [&node](MoveEditing& edit) {
    // The person edits the words; the arrows and circles drawn on the board stay as they are.
    const DrawnMarks marks = ReadDrawnMarks(node.comment);
    const std::optional<std::string> words = askComment(edit.dialogParent, CommentWithMarks(node.comment, {}));
    // Cancel stops here, while an emptied text goes on and removes the words but keeps the marks.
    if (!words) return;
    const std::string comment = CommentWithMarks(*words, marks);
    if (comment == node.comment) return;
    edit.game.editRecord().SetComment(node, comment);
    edit.edited();
  });

  menu.addSeparator();
  const int mark = node.moveMark();
  for (const auto& [shown, name] : MARK_NAMES) {
    const std::string_view sign = MoveMarkText(shown);
    const QString text = QString::fromUtf8(sign.data(), qsizetype(sign.size())) + ' ' + QObject::tr(name);
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    action->setChecked(shown == mark);
    // Worked out while the menu is built: on a node marked MARK_GOOD, "Good move" stores
    // NO_MOVE_MARK and "Blunder" stores MARK_BLUNDER.
    const int chosen = shown == mark ? NO_MOVE_MARK : shown;
    QObject::connect(action, &QAction::triggered, &menu, [editing, &node, chosen] {
      editing.game.editRecord().SetMoveMark(node, chosen);
      editing.edited();
    });
  }
}

std::string commentText(std::string text) {
  std::replace(text.begin(), text.end(), '}', ')');
  return text;
}

std::optional<std::string> askComment(QWidget* parent, const std::string& comment) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QObject::tr("Comment"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QObject::tr("&Comment after the move:"));
  auto* text = new QPlainTextEdit(QString::fromStdString(comment));
  text->setObjectName("commentText");
  text->setAccessibleName(QObject::tr("Comment"));
  // Tab moves on to the buttons instead of typing a tab into the comment.
  text->setTabChangesFocus(true);
  label->setBuddy(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(text);
  layout->addWidget(buttons);
  dialog.resize(COMMENT_DIALOG_SIZE);
  text->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Blank text comes back as an empty string, which differs from the nullopt of a cancel.
  return commentText(text->toPlainText().trimmed().toStdString());
}

} // namespace tarn
