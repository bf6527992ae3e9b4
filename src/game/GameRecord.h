#pragma once

// The game record: a tree of moves whose first line is the game itself and
// whose other branches are variations, each move with its comments and
// annotation marks, plus the game's tags.
//
// One line of the tree at a time is "the line": the moves from the start to
// a chosen move and on along the first continuations. An index separates the
// moves of the line that are on the board (0 .. index-1) from those taken
// back that can still be replayed (index .. count-1); take back, replay, the
// game log and the engine work along it. Each appended move also gets its
// line in the game log file.

#include "board/Move.h"
#include "board/Position.h"
#include "game/FenCounters.h"
#include "game/GameLogFile.h"
#include "game/PgnTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

struct MoveRecord {
  Move move;
  std::string text;   // notation, written before the move was made
  std::string result; // "1-0", "0-1", "1/2-1/2" or empty; only the last record of a line carries one
  UndoInfo undo;      // state before the move, its check state known
  int score = 0;      // the search's displayed score, 0 without a search
  int plyNumber = 0;  // 1-based ply of the game
  int depth = 0;      // the search's depth, 0 without a search
};

// The six move marks, as numeric annotation glyphs ($1 .. $6).
enum MoveMark : int {
  NO_MOVE_MARK = 0,
  MARK_GOOD = 1,        // "!"
  MARK_MISTAKE = 2,     // "?"
  MARK_BRILLIANT = 3,   // "!!"
  MARK_BLUNDER = 4,     // "??"
  MARK_INTERESTING = 5, // "!?"
  MARK_DUBIOUS = 6,     // "?!"
};
constexpr int MOVE_MARK_LAST = MARK_DUBIOUS;

// "!" for MARK_GOOD and so on; empty for anything that is not a move mark.
std::string_view MoveMarkText(int mark);
// The mark written as text ("!?"), or NO_MOVE_MARK.
int MoveMarkFromText(std::string_view text);

struct GameNode {
  GameNode() = default;
  GameNode(GameNode&&) = default;
  GameNode& operator=(GameNode&&) = default;
  // Takes the moves after it apart one by one: a game of many thousand moves
  // would otherwise be destroyed by one nested call per move.
  ~GameNode();

  MoveRecord record;         // empty at the root
  std::string commentBefore; // before the move; written for the first move of a line
  std::string comment;       // after the move; at the root, the comment before the game's first move
  std::vector<int> nags;     // numeric annotation glyphs, in the order read
  std::vector<std::unique_ptr<GameNode>> children; // [0] goes on with this line, the others are variations
  GameNode* parent = nullptr;

  bool isRoot() const { return parent == nullptr; }
  const GameNode* next() const { return children.empty() ? nullptr : children.front().get(); }
  // The move mark among the glyphs, or NO_MOVE_MARK.
  int moveMark() const;
  // The number of moves from the start to this one (0 at the root).
  int ply() const { return record.plyNumber; }
  // Whether this move starts a variation: it is not its parent's first continuation.
  bool startsVariation() const { return parent && parent->children.front().get() != this; }
};

class GameLog {
public:
  // `file` may be null (no log file); it must outlive the record.
  explicit GameLog(GameLogFile* file = nullptr);
  GameLog(GameLog&&) noexcept;
  GameLog& operator=(GameLog&&) noexcept;
  GameLog(const GameLog&) = delete;
  GameLog& operator=(const GameLog&) = delete;
  ~GameLog();

  // Plays the move made from `before` (not yet made) after the last move on
  // the board, and builds its log line (written when `write` is set). A move
  // the game already goes on with is followed; another one starts a variation
  // and the old continuation stays, unless new moves replace the rest, when the
  // moves taken back are dropped.
  void AppendMove(Position& before, const Move& move, const std::string& text, const SearchFigures* figures,
                  bool write);
  bool StepBack();
  bool StepForward();
  // The last move on the board; index() must be above 0.
  const MoveRecord& CurrentRecord() const { return line_[std::size_t(index_ - 1)]->record; }
  // The result of the line's last move (of the game when it has no moves).
  void SetLastResult(const std::string& result);
  std::string LastResult() const;
  // The result at the end of the game's own line (the root's when it has no moves).
  void SetGameResult(const std::string& result);
  void Rewind() { index_ = 0; }
  // Writes a line end to the log file and deletes every move, comment and tag.
  void Clear();

  int count() const { return int(line_.size()); }
  int index() const { return index_; }
  const MoveRecord& record(int i) const { return line_[std::size_t(i)]->record; }
  GameLogFile* file() const { return file_; }

  // When set, a move played before the end of the line drops the moves taken
  // back instead of starting a variation.
  void setNewMovesReplaceRest(bool replace) { replaceRest_ = replace; }
  bool newMovesReplaceRest() const { return replaceRest_; }

  // The tree.
  const GameNode& root() const { return root_; }
  const GameNode& node(int i) const { return *line_[std::size_t(i)]; }
  // The last move on the board, or the root before the first.
  const GameNode& currentNode() const { return index_ > 0 ? *line_[std::size_t(index_ - 1)] : root_; }
  // The game's own line (the first continuation everywhere), as far as it goes.
  const GameNode* mainLineEnd() const;
  // Where the node stands in the line (its index there), or -1 when it is not on it.
  int lineIndexOf(const GameNode& node) const;
  // How many moves of the line lead to node as well.
  int sharedMoves(const GameNode& node) const;
  // Makes the line the one through node: its moves from the start, then its
  // first continuations. The moves on the board stay, so the index must not
  // exceed sharedMoves(node); returns false, changing nothing, when it does.
  bool SelectLine(const GameNode& node);

  // Changes to the tree. Each counts as a change of the game. None may remove
  // a move that is on the board: they return false, changing nothing, when they would.
  // Moves node's variation one place up among its parent's continuations.
  bool PromoteVariation(const GameNode& node);
  // Makes the line through node the game's own line.
  bool MakeMainLine(const GameNode& node);
  // Deletes the variation node belongs to, from its first move on; false on the game's own line.
  bool DeleteVariation(const GameNode& node);
  // Deletes node and every move after it.
  bool DeleteFrom(const GameNode& node);
  void SetComment(const GameNode& node, std::string comment);
  void SetCommentBefore(const GameNode& node, std::string comment);
  // Replaces the node's move mark; NO_MOVE_MARK takes it away. Other glyphs stay.
  void SetMoveMark(const GameNode& node, int mark);

  // The first move of a variation that contains node (node itself when it starts one); null on the game's own line.
  static const GameNode* VariationStart(const GameNode& node);

  // The game's tags, in their order; empty for a game started here until it has names.
  const std::vector<PgnTag>& tags() const { return tags_; }
  void setTags(std::vector<PgnTag> tags);
  // Whether the game was read from a file or text (it then keeps that file's tags).
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

  // Building a tree as read from a file: adds a continuation of parent (the
  // root or a node of this tree) with its undo state from `before`, without
  // changing the line. Returns the new node. Call ResetLine when done.
  GameNode& AddMove(const GameNode& parent, Position& before, const Move& move, const std::string& text);
  GameNode& mutableNode(const GameNode& node) { return const_cast<GameNode&>(node); }
  // Takes the other record's game (tree, tags, start, line), keeping this
  // record's log file and its rule for new moves.
  void TakeGame(GameLog&& other);
  // The line becomes the game's own line, with every move of it on the board.
  void ResetLine();

  // The side to move and the move counters where the game starts.
  void setStart(int side, FenCounters counters) {
    startSide_ = side;
    startCounters_ = counters;
  }
  int startSide() const { return startSide_; }
  FenCounters startCounters() const { return startCounters_; }
  // The counters once the line's first `plies` moves are made.
  FenCounters countersAfter(int plies) const;
  // The number of the move at `ply` (1-based) and whether White plays it.
  int moveNumberOf(int ply) const { return startCounters_.moveNumber + (ply - 1 + (startSide_ == BLACK)) / 2; }
  bool whiteMoveAt(int ply) const { return (ply - 1 + (startSide_ == BLACK)) % 2 == 0; }

  // Changes not yet saved: every change since the last markSaved (or Clear).
  std::uint64_t revision() const { return revision_; }
  bool hasUnsavedChanges() const { return revision_ != savedRevision_; }
  void markSaved() { savedRevision_ = revision_; }
  void markChanged() { ++revision_; }

private:
  void rebuildLineFrom(const GameNode& node);
  bool removeSubtree(const GameNode& node);

  GameNode root_;
  std::vector<GameNode*> line_;
  int index_ = 0;
  std::vector<PgnTag> tags_;
  bool loaded_ = false;
  bool replaceRest_ = false;
  int startSide_ = WHITE;
  FenCounters startCounters_;
  std::uint64_t revision_ = 0;
  std::uint64_t savedRevision_ = 0;
  GameLogFile* file_;
};

} // namespace tarn
