#include "ui/MoveListRows.h"

#include "game/DrawnMarks.h"
#include "game/EvalComment.h"

namespace tarn {

namespace {

MoveListCell::State stateOf(const GameLog& log, const GameNode& node) {
  const int at = log.lineIndexOf(node);
  if (at < 0) return MoveListCell::OFF_LINE;
  if (at + 1 == log.index()) return MoveListCell::CURRENT;
  return at < log.index() ? MoveListCell::PLAYED : MoveListCell::TAKEN_BACK;
}

// A comment as people read it: the arrows and circles kept in it show on the board instead.
std::string shownComment(const std::string& comment) {
  return comment.empty() ? comment : CommentWithEval(CommentWithMarks(comment, DrawnMarks()), "");
}

std::string markedText(const GameNode& node) { return node.record.text + std::string(MoveMarkText(node.moveMark())); }

// Writes variations the way a game file does: White's moves always with
// their number, Black's after a break (a bracket or a comment).
class NoteWriter {
public:
  NoteWriter(const GameLog& log, std::vector<MoveListNotePart>& parts) : log_(log), parts_(parts) {}

  // Returns whether the comment shows.
  bool comment(const std::string& text) {
    std::string shown = shownComment(text);
    if (shown.empty()) return false;
    parts_.push_back({MoveListNotePart::COMMENT, std::move(shown), nullptr, MoveListCell::EMPTY_CELL});
    return true;
  }

  void variation(const GameNode& first) {
    parts_.push_back({MoveListNotePart::OPEN_VARIATION, "(", nullptr, MoveListCell::EMPTY_CELL});
    line(first, move(first, true));
    parts_.push_back({MoveListNotePart::CLOSE_VARIATION, ")", nullptr, MoveListCell::EMPTY_CELL});
  }

private:
  // The moves after `from`, each followed by the variations that replace it.
  void line(const GameNode& from, bool numberNext) {
    for (const GameNode* at = &from; const GameNode* next = at->next(); at = next) {
      numberNext = move(*next, numberNext);
      for (std::size_t i = 1; i < at->children.size(); ++i) {
        variation(*at->children[i]);
        numberNext = true;
      }
    }
  }

  // Returns whether the move after this one needs its number.
  bool move(const GameNode& node, bool number) {
    const bool afterComment = comment(node.commentBefore);
    const int ply = node.ply();
    std::string text;
    if (log_.whiteMoveAt(ply))
      text = std::to_string(log_.moveNumberOf(ply)) + ". ";
    else if (number || afterComment)
      text = std::to_string(log_.moveNumberOf(ply)) + "... ";
    parts_.push_back({MoveListNotePart::MOVE, text + markedText(node), &node, stateOf(log_, node)});
    return comment(node.comment);
  }

  const GameLog& log_;
  std::vector<MoveListNotePart>& parts_;
};

MoveListRow noteRow() {
  MoveListRow row;
  row.kind = MoveListRow::NOTE;
  return row;
}

} // namespace

std::vector<MoveListRow> moveListRows(const GameLog& log) {
  std::vector<MoveListRow> rows;
  if (MoveListRow first = noteRow(); NoteWriter(log, first.note).comment(log.root().comment))
    rows.push_back(std::move(first));
  // A move starts a new row when it is White's or follows a note row.
  bool rowOpen = false;
  for (const GameNode* at = &log.root(); const GameNode* node = at->next(); at = node) {
    if (MoveListRow before = noteRow(); NoteWriter(log, before.note).comment(node->commentBefore)) {
      rows.push_back(std::move(before));
      rowOpen = false;
    }
    const bool white = log.whiteMoveAt(node->ply());
    if (white || !rowOpen) {
      MoveListRow row;
      row.number = log.moveNumberOf(node->ply());
      rows.push_back(row);
    }
    MoveListCell& cell = white ? rows.back().white : rows.back().black;
    cell = {markedText(*node), node, stateOf(log, *node)};
    rowOpen = white;

    // The comment after the move, then the moves that could have been played instead.
    MoveListRow note = noteRow();
    NoteWriter writer(log, note.note);
    writer.comment(node->comment);
    for (std::size_t i = 1; i < at->children.size(); ++i) writer.variation(*at->children[i]);
    if (!note.note.empty()) {
      rows.push_back(std::move(note));
      rowOpen = false;
    }
  }
  return rows;
}

std::string noteText(const MoveListRow& row) {
  const bool loneComment = row.note.size() == 1 && row.note.front().kind == MoveListNotePart::COMMENT;
  std::string text;
  bool afterOpening = true; // no blank at the start, nor after "("
  for (const MoveListNotePart& part : row.note) {
    if (!afterOpening && part.kind != MoveListNotePart::CLOSE_VARIATION) text += ' ';
    text += part.kind == MoveListNotePart::COMMENT && !loneComment ? "{" + part.text + "}" : part.text;
    afterOpening = part.kind == MoveListNotePart::OPEN_VARIATION;
  }
  return text;
}

} // namespace tarn
