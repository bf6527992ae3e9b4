/*
 * Keeps a game as a tree of moves, with one line through it selected and index_ marking how much
 * of that line is on the board. The tree owns its nodes, while line_ holds plain pointers to them,
 * so appending and deleting both end in rebuildLineFrom to leave no entry pointing at a destroyed
 * node. Stepping only shifts index_. Edits raise revision_, which differs from savedRevision_
 * while there is unsaved work.
 */
#include "game/GameRecord.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"

#include <algorithm>
#include <array>

namespace tarn {

namespace {

constexpr std::array<std::string_view, MOVE_MARK_LAST + 1> MOVE_MARK_TEXTS = {"", "!", "?", "!!", "??", "!?", "?!"};

// node must not be the root, whose parent is null. Siblings are compared by address, as two may
// hold equal moves.
std::size_t childIndex(const GameNode& node) {
  const auto& siblings = node.parent->children;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &node) return i;
  return siblings.size();
}

} // namespace

std::string_view MoveMarkText(int mark) {
  return mark > NO_MOVE_MARK && mark <= MOVE_MARK_LAST ? MOVE_MARK_TEXTS[std::size_t(mark)] : std::string_view();
}

int MoveMarkFromText(std::string_view text) {
  for (int mark = MARK_GOOD; mark <= MOVE_MARK_LAST; ++mark)
    if (MOVE_MARK_TEXTS[std::size_t(mark)] == text) return mark;
  return NO_MOVE_MARK;
}

// Each node hands its children to the pending stack before it dies, so nesting stays shallow
// however long the game is.
GameNode::~GameNode() {
  std::vector<std::unique_ptr<GameNode>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<GameNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children) pending.push_back(std::move(child));
    // The moved-from entries are null; left in place, they would reach the stack of node's own
    // destructor and be dereferenced there.
    node->children.clear();
  }
}

int GameNode::moveMark() const {
  for (const int nag : nags)
    if (nag > NO_MOVE_MARK && nag <= MOVE_MARK_LAST) return nag;
  return NO_MOVE_MARK;
}

GameLog::GameLog(GameLogFile* file) : file_(file) {}

GameLog::GameLog(GameLog&& other) noexcept { *this = std::move(other); }

// Nodes keep their addresses when their owners move, so the pointers in line_ stay valid. The root
// is a member and does change address, hence the first moves get their parent set anew.
GameLog& GameLog::operator=(GameLog&& other) noexcept {
  root_ = std::move(other.root_);
  root_.parent = nullptr;
  for (auto& child : root_.children) child->parent = &root_;
  line_ = std::move(other.line_);
  index_ = other.index_;
  tags_ = std::move(other.tags_);
  startSide_ = other.startSide_;
  startCounters_ = other.startCounters_;
  loaded_ = other.loaded_;
  replaceRest_ = other.replaceRest_;
  revision_ = other.revision_;
  savedRevision_ = other.savedRevision_;
  file_ = other.file_;
  other.root_ = GameNode();
  other.line_.clear();
  other.index_ = 0;
  return *this;
}

GameLog::~GameLog() = default;

// With index_ 4 in a line of 6, the move becomes ply 5. By default it joins the children of ply 4,
// or an equal child is followed and no node is added. Under replaceRest_ the old ply 5 and
// everything after it are destroyed first.
void GameLog::AppendMove(Position& before, const Move& move, const std::string& text, const SearchFigures* figures,
                         bool write) {
  GameNode& parent = mutableNode(currentNode());
  parent.record.result.clear();
  GameNode* chosen = nullptr;
  std::size_t place = parent.children.size();
  if (replaceRest_) {
    // The moves taken back go: the new move takes their place.
    if (index_ < count()) {
      // Keeping the slot lets a move that replaces the first continuation be the first one too, so
      // the main line runs through it.
      place = childIndex(*line_[std::size_t(index_)]);
      parent.children.erase(parent.children.begin() + std::ptrdiff_t(place));
    }
  } else {
    for (const auto& child : parent.children)
      if (SameNamedMove(child->record.move, move)) chosen = child.get();
  }
  if (!chosen) {
    auto node = std::make_unique<GameNode>();
    NotInCheck(before); // the saved check state is then 0 or 1
    node->record.move = move;
    node->record.text = text;
    node->record.undo = SaveUndo(before);
    node->record.score = figures ? figures->score : 0;
    node->record.depth = figures ? figures->depth : 0;
    node->record.plyNumber = parent.ply() + 1;
    node->parent = &parent;
    chosen = node.get();
    parent.children.insert(parent.children.begin() + std::ptrdiff_t(place), std::move(node));
    ++revision_;
  }
  // The line goes on through the move played, and along what already follows it.
  rebuildLineFrom(*chosen);
  // chosen stands at line_[index_], so this step puts it on the board and makes index_ the 1-based
  // count for the log.
  ++index_;
  if (file_) file_->logMove(index_, text, figures, write);
}

bool GameLog::StepBack() {
  if (index_ <= 0) return false;
  --index_;
  return true;
}

bool GameLog::StepForward() {
  if (index_ >= count()) return false;
  ++index_;
  return true;
}

// Works at the end of the selected line, even when index_ stands earlier. SetGameResult follows
// the first continuations instead, which matters while a variation is selected.
void GameLog::SetLastResult(const std::string& result) {
  std::string& last = line_.empty() ? root_.record.result : line_.back()->record.result;
  if (last == result) return;
  last = result;
  ++revision_;
}

void GameLog::SetGameResult(const std::string& result) {
  std::string& last = mutableNode(*mainLineEnd()).record.result;
  if (last == result) return;
  last = result;
  ++revision_;
}

std::string GameLog::LastResult() const { return line_.empty() ? root_.record.result : line_.back()->record.result; }

void GameLog::Clear() {
  if (file_) file_->endLine();
  root_ = GameNode();
  line_.clear();
  index_ = 0;
  tags_.clear();
  loaded_ = false;
  startSide_ = WHITE;
  startCounters_ = FenCounters();
  ++revision_;
  savedRevision_ = revision_;
}

const GameNode* GameLog::mainLineEnd() const {
  const GameNode* node = &root_;
  while (const GameNode* next = node->next()) node = next;
  return node;
}

// A node at ply p can stand only at line_[p - 1], so one address comparison decides. The root,
// with ply 0, gives -1.
int GameLog::lineIndexOf(const GameNode& node) const {
  const int i = node.ply() - 1;
  return i >= 0 && i < count() && line_[std::size_t(i)] == &node ? i : -1;
}

// With the line e4 e5 Nf3 and a node c5 that answers e4, c5 is not on the line but its parent e4
// is, so the result is 1.
int GameLog::sharedMoves(const GameNode& node) const {
  // The moves of the line up to the deepest one that leads to node.
  for (const GameNode* n = &node; n && !n->isRoot(); n = n->parent)
    if (lineIndexOf(*n) >= 0) return n->ply();
  return 0;
}

bool GameLog::SelectLine(const GameNode& node) {
  if (index_ > sharedMoves(node)) return false;
  rebuildLineFrom(node);
  return true;
}

// Parents are collected upward from node and then reversed; the root itself is left out. Starting
// from the root gives the main line. index_ is not touched, so callers must see that it still
// fits.
void GameLog::rebuildLineFrom(const GameNode& node) {
  line_.clear();
  for (const GameNode* n = &node; !n->isRoot(); n = n->parent) line_.push_back(const_cast<GameNode*>(n));
  std::reverse(line_.begin(), line_.end());
  for (const GameNode* n = node.next(); n; n = n->next()) line_.push_back(const_cast<GameNode*>(n));
}

const GameNode* GameLog::VariationStart(const GameNode& node) {
  for (const GameNode* n = &node; !n->isRoot(); n = n->parent)
    if (n->startsVariation()) return n;
  return nullptr;
}

bool GameLog::PromoteVariation(const GameNode& node) {
  const GameNode* start = VariationStart(node);
  if (!start) return false;
  auto& siblings = start->parent->children;
  const std::size_t place = childIndex(*start);
  std::swap(siblings[place], siblings[place - 1]);
  ++revision_;
  return true;
}

bool GameLog::MakeMainLine(const GameNode& node) {
  bool changed = false;
  for (const GameNode* n = &node; !n->isRoot(); n = n->parent) {
    auto& siblings = n->parent->children;
    const std::size_t place = childIndex(*n);
    if (place == 0) continue;
    // Brings this child to the front and keeps the order of the others: a, b, c with place 2
    // becomes c, a, b.
    std::rotate(siblings.begin(), siblings.begin() + std::ptrdiff_t(place),
                siblings.begin() + std::ptrdiff_t(place + 1));
    changed = true;
  }
  if (changed) ++revision_;
  return changed;
}

bool GameLog::DeleteVariation(const GameNode& node) {
  const GameNode* start = VariationStart(node);
  return start && removeSubtree(*start);
}

bool GameLog::DeleteFrom(const GameNode& node) { return !node.isRoot() && removeSubtree(node); }

bool GameLog::removeSubtree(const GameNode& node) {
  const int onLine = lineIndexOf(node);
  // A move on the board, or one before it, would take the board's moves with it.
  if (onLine >= 0 && onLine < index_) return false;
  GameNode& parent = *node.parent;
  // The line must end at a surviving node before the erase. With node at index 6 and index_ 6, six
  // moves stay; the rebuild may then run on into a sibling that has become the first child.
  if (onLine >= 0) line_.resize(std::size_t(onLine));
  const GameNode* lineEnd = line_.empty() ? &root_ : line_.back();
  parent.children.erase(parent.children.begin() + std::ptrdiff_t(childIndex(node)));
  rebuildLineFrom(*lineEnd);
  ++revision_;
  return true;
}

void GameLog::SetComment(const GameNode& node, std::string comment) {
  GameNode& target = mutableNode(node);
  if (target.comment == comment) return;
  target.comment = std::move(comment);
  ++revision_;
}

void GameLog::SetCommentBefore(const GameNode& node, std::string comment) {
  GameNode& target = mutableNode(node);
  if (target.commentBefore == comment) return;
  target.commentBefore = std::move(comment);
  ++revision_;
}

void GameLog::SetMoveMark(const GameNode& node, int mark) {
  GameNode& target = mutableNode(node);
  if (target.moveMark() == mark) return;
  std::vector<int>& nags = target.nags;
  const auto old = std::find_if(nags.begin(), nags.end(), [](int nag) { return !MoveMarkText(nag).empty(); });
  if (old != nags.end()) nags.erase(old);
  // Goes in front because moveMark returns the first mark it meets.
  if (!MoveMarkText(mark).empty()) nags.insert(nags.begin(), mark);
  ++revision_;
}

void GameLog::setTags(std::vector<PgnTag> tags) {
  if (tags == tags_) return;
  tags_ = std::move(tags);
  ++revision_;
}

// Adds a node even when an equal child exists. The returned reference stays valid as siblings are
// added, since children holds pointers.
GameNode& GameLog::AddMove(const GameNode& parent, Position& before, const Move& move, const std::string& text) {
  GameNode& owner = mutableNode(parent);
  auto node = std::make_unique<GameNode>();
  NotInCheck(before);
  node->record.move = move;
  node->record.text = text;
  node->record.undo = SaveUndo(before);
  node->record.plyNumber = parent.ply() + 1;
  node->parent = &owner;
  owner.children.push_back(std::move(node));
  ++revision_;
  return *owner.children.back();
}

FenCounters GameLog::countersAfter(int plies) const {
  FenCounters counters = startCounters_;
  int mover = startSide_;
  for (int i = 0; i < plies && i < count(); ++i, mover ^= 1) counters = CountersAfter(counters, record(i).move, mover);
  return counters;
}

// The move assignment also copies file_ and replaceRest_, so both are set aside and put back. The
// revision numbers do come from other.
void GameLog::TakeGame(GameLog&& other) {
  GameLogFile* const file = file_;
  const bool replaceRest = replaceRest_;
  *this = std::move(other);
  file_ = file;
  replaceRest_ = replaceRest;
}

void GameLog::ResetLine() {
  rebuildLineFrom(root_);
  index_ = count();
}

} // namespace tarn
