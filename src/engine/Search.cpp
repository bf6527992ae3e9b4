// The full-width node search and the root search.
//
// A node, in order:
//   1. time check every 1000 nodes, node count
//   2. the move that led here was illegal (a king can be taken): ILLEGAL
//   3. stopped: alpha
//   4. rule draws and the ply limit
//   5. transposition probe: a usable score ends the node, else its move leads
//   6. null move
//   7. internal iterative deepening when there is no hash move
//   8. the moves: the first legal one with the full window, the others with
//      a null window first (principal-variation search)
//   9. result: mate or stalemate without a legal move, killer and history on a cutoff
//  10. store in the transposition table
//  11. principal variation

#include "engine/Searcher.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/StaticExchange.h"

#include <algorithm>
#include <cstdlib>

namespace tarn {

namespace {
// Root moves are shown to the display once the search has run this long (centiseconds).
constexpr std::uint32_t CURRENT_MOVE_DELAY = 100;
constexpr int CHECK_EXTENSION = 9;
constexpr int PAWN_PUSH_EXTENSION = 9;
constexpr int RECAPTURE_EXTENSION = 9;
constexpr int MATE_THREAT_EXTENSION = 9;
constexpr int FUTILITY_REDUCTION = 15;
// Piece-count fields of knights, bishops, rooks and queens (pawns and king left out).
constexpr int NON_PAWN_PIECE_COUNTS = 0x0FFFF0;
} // namespace

struct Searcher::Node {
  int alpha, beta, ply, depth, no_null;
  int* abort;
  int entry_alpha;
  int best;
  Move best_move = NO_MOVE;
  Move hash_move = NO_MOVE;
  int result = 0;           // the node's value when a step ends it
  TTEntry* entry = nullptr; // the table entry the probe found, if any
  std::uint8_t entry_flags = 0;
  int repetitions = 0;
  int single_reply = 0;
  bool iid_found_nothing = false;
  int mate_threat = 0;
  bool futile = false;
  UndoInfo undo;
  Move* list = nullptr;
  int count = 0;
  int front = 0; // moves OrderMoves brought forward
  bool generated = false;
  int legal = 0;
};

bool Searcher::isPlausible(const Position& position, const Move& move) const {
  if (move.isNull()) return true;
  const int side = position.sideToMove;
  const int fromCode = position.board[move.from];
  const int toCode = position.board[move.to];
  if (fromCode == 0 || pieceSide(fromCode) != side) return false;
  if (toCode != 0 && pieceSide(toCode) == side) return false;
  switch (move.kind) {
  case MOVE_EN_PASSANT: return position.doubleStepSquare[opponent(side)] != NO_SQUARE;
  case MOVE_CASTLE_KINGSIDE: return canCastleKingside(position.castleState[side]);
  case MOVE_CASTLE_QUEENSIDE: return canCastleQueenside(position.castleState[side]);
  default: return true;
  }
}

Move Searcher::moveFromEntry(const Position& position, const TTEntry& entry) const {
  if (entry.move_from == NO_SQUARE) return NO_MOVE;
  return MoveFromSquares(position, int(entry.move_from), int(entry.move_to), int(entry.move_promotion));
}

// A score that can raise the parent's alpha ends the line here.
int Searcher::clearLineIfInside(int score, int alpha, int beta, int ply) {
  if (alpha < score && score < beta) pv_length[ply] = 0;
  return score;
}

int Searcher::search(Position& position, int alpha, int beta, int ply, int depth, int no_null, int* abort) {
  // Step 1. The clock is read only every check_interval nodes.
  if (nodes_since_check >= check_interval) {
    nodes_since_check = 0;
    *abort = checkTime();
  }
  countNode();
  if (ply > sel_depth) sel_depth = ply;
  const int side = position.sideToMove;

  // Step 2. Taking the king means the previous move was illegal.
  if (IsAttacked(position, position.kingSquare[opponent(side)], side)) return ILLEGAL;
  // Step 3.
  if (*abort) return alpha;

  Node node;
  node.alpha = alpha;
  node.beta = beta;
  node.ply = ply;
  node.depth = depth;
  node.no_null = no_null;
  node.abort = abort;
  node.entry_alpha = alpha;
  node.best = alpha;
  best_move_at_ply[ply] = NO_MOVE;

  // Step 4. Draws by rule, and the end of the per-ply tables.
  if (evaluator.isRuleDraw(position, ply, node.repetitions))
    return clearLineIfInside(evaluator.drawScore(position), alpha, beta, ply);
  if (ply >= MAX_PLY - 1) return clearLineIfInside(evaluator.horizonScore(position, ply), alpha, beta, ply);

  // Step 5. Transposition table.
  if (table_ && probeTable(position, node)) return node.result;
  in_check_at_ply[ply] = !NotInCheck(position);
  node.undo = SaveUndo(position);

  // Step 6. Null move: if passing still reaches beta, a real move will too.
  if (tryNullMove(position, node)) {
    if (*abort) return alpha;
    if (table_) storeResult(position, node, node.result);
    return node.result;
  }

  // Step 7. Without a hash move, a shallower search of this node finds one.
  if (node.hash_move.isNull() && depth >= 2 * ONE_PLY && !(node.entry_flags & TTEntry::NO_IID)) {
    if (internalIterativeDeepening(position, node)) return alpha;
  }

  // Step 8. The moves.
  if (!searchMoves(position, node)) {
    if (node.legal == 0) return alpha; // stopped in the first phase
    // Stopped in the second phase: the line found so far still counts.
    if (node.alpha > node.entry_alpha && node.alpha < beta)
      updatePrincipalVariation(position, ply, best_move_at_ply[ply]);
    return node.alpha;
  }

  // Step 9. Result.
  int result = node.best;
  if (node.legal == 0) {
    if (!in_check_at_ply[ply]) return clearLineIfInside(evaluator.drawScore(position), alpha, beta, ply);
    result = ply - MATE;
  } else if (result >= beta) {
    const Move& cause = move_at_ply[ply];
    if (!cause.isCapture() && !cause.isPromotion()) ordering.StoreKiller(position, cause, ply);
    ordering.BumpHistory(position, cause);
  }

  // Step 10.
  if (table_ && !*abort) storeResult(position, node, result);

  // Step 11.
  if (node.alpha > node.entry_alpha && result < beta) {
    if (node.legal == 0)
      pv_length[ply] = 0;
    else
      updatePrincipalVariation(position, ply, best_move_at_ply[ply]);
  }
  return result;
}

bool Searcher::probeTable(Position& position, Node& node) {
  TTEntry probe;
  probe.key = position.key;
  probe.key_extension = TTEntry::KeyExtension(position, node.repetitions);
  const auto* entry = static_cast<TTEntry*>(table_->lookup(probe));
  ++tt_probes;
  if (!entry) return false;
  node.entry = const_cast<TTEntry*>(entry);
  const Move move = moveFromEntry(position, *entry);
  if (!isPlausible(position, move)) return false;
  ++tt_hits;
  node.hash_move = move;
  node.entry_flags = entry->flags;
  node.single_reply = (entry->flags & TTEntry::SINGLE_REPLY) ? 1 : 0;
  position.checkState = (entry->flags & TTEntry::IN_CHECK) ? CheckState::IN_CHECK : NOT_IN_CHECK;

  // A mate score is good at any depth.
  const int kind = entry->boundKind();
  int score = entry->score;
  const bool usable = entry->depth >= node.depth || (kind == BOUND_EXACT && std::abs(score) > MATE_BOUND);
  if (!usable) return false;
  if (kind == BOUND_EXACT) {
    if (score > MATE_BOUND)
      score -= node.ply;
    else if (score < -MATE_BOUND)
      score += node.ply;
    if (score < node.beta && score > node.alpha) pv_length[node.ply] = 0;
    node.result = score;
    return true;
  }
  if ((kind == BOUND_LOWER && score >= node.beta) || (kind == BOUND_UPPER && score <= node.alpha)) {
    node.result = score;
    return true;
  }
  return false;
}

// True when the null move decided the node (node.result) or the search was stopped.
bool Searcher::tryNullMove(Position& position, Node& node) {
  const int ply = node.ply;
  const bool afterNullMove = ply > 0 && move_at_ply[ply - 1].isNull();
  if (null_reduction == 0 || node.no_null || in_check_at_ply[ply] || afterNullMove ||
      !(position.material[WHITE].counts & NON_PAWN_PIECE_COUNTS) ||
      !(position.material[BLACK].counts & NON_PAWN_PIECE_COUNTS))
    return false;

  move_at_ply[ply] = NO_MOVE;
  MakeMove(position, NO_MOVE);
  const int d = node.depth - null_reduction - ONE_PLY;
  const int score = d >= 0 ? -search(position, -node.beta, -node.alpha, ply + 1, d, 0, node.abort)
                           : -quiesce(position, -node.beta, -node.alpha, ply + 1, 0);
  UnmakeMove(position, NO_MOVE, node.undo);
  if (*node.abort) return true;
  if (score >= node.beta) {
    node.result = score;
    return true;
  }
  // Passing gets us mated: every move here deserves a closer look.
  if (score < -MATE_BOUND) node.mate_threat = MATE_THREAT_EXTENSION;
  return false;
}

// True when the search was stopped.
bool Searcher::internalIterativeDeepening(Position& position, Node& node) {
  const int d = node.depth < 3 * ONE_PLY ? node.depth - 2 * ONE_PLY : node.depth - 3 * ONE_PLY;
  search(position, node.alpha, node.beta, node.ply, d, node.no_null, node.abort);
  if (*node.abort) return true;
  node.hash_move = best_move_at_ply[node.ply];
  node.iid_found_nothing = node.hash_move.isNull();
  return false;
}

void Searcher::prepareMoveList(Position& position, Node& node, bool setSingleReply) {
  MoveGenerator generator(position, node.ply);
  node.count = GenerateMoves(generator, node.list, false);
  moves_generated += std::uint64_t(node.count);
  node.front = ordering.OrderMoves(position, node.list, node.count, node.ply, node.hash_move);
  if (setSingleReply) node.single_reply = node.count == 1 ? 1 : 0;
  node.generated = true;
}

// Makes the move, searches it (a null window first when asked, then the full
// one if the score falls inside) and takes it back. -ILLEGAL for an illegal move.
int Searcher::searchChild(Position& position, Node& node, const Move& move, bool nullWindowFirst) {
  const int ply = node.ply;
  move_at_ply[ply] = move;
  int exchange = 0;
  if (node.futile && move.isCapture() && move.kind != MOVE_EN_PASSANT) exchange = StaticExchange(position, move);
  MakeMove(position, move);
  int ext = node.mate_threat + extensionFor(position, ply, node.depth, !NotInCheck(position), node.single_reply);
  // Near the horizon and far behind, a quiet move or a losing capture is not worth a full ply.
  if (node.futile && ext == 0 && !move.isPromotion() && (!move.isCapture() || exchange < -10))
    ext -= FUTILITY_REDUCTION;
  ext = std::min(ext, ONE_PLY);
  const int d = node.depth + ext - ONE_PLY;
  const int alpha = node.alpha, beta = node.beta;
  auto child = [&](int lo, int hi, int noNull) {
    return d >= 0 ? -search(position, lo, hi, ply + 1, d, noNull, node.abort) : -quiesce(position, lo, hi, ply + 1, 0);
  };
  int score;
  if (!nullWindowFirst) {
    score = child(-beta, -alpha, node.no_null);
  } else {
    score = child(-(alpha + 1), -alpha, 0);
    if (score > alpha && score < beta && !*node.abort) score = child(-beta, -alpha, 0);
  }
  UnmakeMove(position, move, node.undo);
  return score;
}

// The move loop. False when the search was stopped.
bool Searcher::searchMoves(Position& position, Node& node) {
  const int ply = node.ply;
  node.list = move_lists[ply];
  if (!node.hash_move.isNull()) {
    // The hash move is tried before anything is generated.
    node.list[0] = node.hash_move;
    node.count = 1;
    node.generated = false;
  } else {
    prepareMoveList(position, node, true);
  }
  node.futile = !in_check_at_ply[ply] && node.depth >= ONE_PLY && node.depth <= 27 &&
                evaluator.materialBalance(position, position.sideToMove) + 85 < node.alpha;

  // First phase: the first legal move, with the full window.
  int i = 0;
  bool decided = false;
  while (i < node.count) {
    if (node.generated && i == node.front) ordering.SortByHistory(position, node.list, i, node.count);
    const Move move = node.list[i];
    const int score = searchChild(position, node, move, false);
    if (*node.abort) return false;
    if (score == -ILLEGAL) {
      if (node.generated)
        ++i;
      else {
        prepareMoveList(position, node, false);
        i = 1; // the ordering put the hash move first
      }
      continue;
    }
    ++node.legal;
    ++i;
    if (score > node.best) {
      node.best = score;
      node.best_move = move;
      if (score >= node.beta) return true;
      best_move_at_ply[ply] = move;
      node.alpha = score;
    }
    decided = score >= MATE - 1 - ply; // a mate in one cannot be beaten
    break;
  }
  if (decided || node.legal == 0) return true;

  // Second phase: null windows, with a re-search when a move looks better.
  node.no_null = 0;
  if (!node.generated) {
    prepareMoveList(position, node, false);
    i = 1;
  }
  for (; i < node.count; ++i) {
    if (i == node.front) ordering.SortByHistory(position, node.list, i, node.count);
    const Move move = node.list[i];
    const int score = searchChild(position, node, move, true);
    if (*node.abort) return false;
    if (score == -ILLEGAL) continue;
    ++node.legal;
    if (score > node.alpha) {
      node.best = score;
      node.best_move = move;
      if (score >= node.beta) return true;
      best_move_at_ply[ply] = move;
      node.alpha = score;
      if (score >= MATE - 1 - ply) return true;
    }
  }
  return true;
}

void Searcher::storeResult(const Position& position, const Node& node, int result) {
  const int ply = node.ply;
  Move move = node.best_move.isNull() ? node.hash_move : node.best_move;
  int score = result;
  if (node.entry_alpha < result && result < node.beta) {
    if (score < -MATE_BOUND)
      score -= ply;
    else if (score > MATE_BOUND)
      score += ply;
  }
  int kind = BOUND_EXACT;
  if (result <= node.entry_alpha) {
    kind = BOUND_UPPER;
    move = node.hash_move;
  } else if (result >= node.beta) {
    kind = BOUND_LOWER;
  }

  TTEntry entry;
  entry.key = position.key;
  entry.key_extension = TTEntry::KeyExtension(position, node.repetitions);
  entry.depth = std::int16_t(node.depth);
  entry.age = age;
  entry.flags =
      std::uint8_t(kind | (node.single_reply ? TTEntry::SINGLE_REPLY : 0) |
                   (in_check_at_ply[ply] ? TTEntry::IN_CHECK : 0) | (node.iid_found_nothing ? TTEntry::NO_IID : 0));
  entry.score = std::int16_t(score);
  entry.move_from = move.from;
  entry.move_to = move.to;
  entry.move_promotion = move.promotion;

  // Keys are unique in the table, so the entry the probe found is still this
  // position's entry if it still holds its key; otherwise look again.
  TTEntry* stored = node.entry && node.entry->equals(entry) ? node.entry : static_cast<TTEntry*>(table_->lookup(entry));
  if (stored) {
    const bool keep = stored->depth >= node.depth && (stored->boundKind() == BOUND_EXACT || kind != BOUND_EXACT) &&
                      stored->age == age;
    if (!keep) {
      *stored = entry;
      ++tt_replaced;
    }
    return;
  }
  switch (table_->insertEntry(entry)) {
  case INSERTED: ++tt_inserted; break;
  case REPLACED: ++tt_replaced; break;
  case INSERT_FAILED: ++tt_failed; break;
  }
}

void Searcher::copyChildLine(int ply, const Move& best) {
  pv_table[ply][ply] = best;
  const int child = ply + 1 < MAX_PLY ? std::min(pv_length[ply + 1], MAX_PLY - ply - 1) : 0;
  for (int j = ply + 1; j <= ply + child; ++j) pv_table[ply][j] = pv_table[ply + 1][j];
  pv_length[ply] = child + 1;
}

void Searcher::updatePrincipalVariation(const Position& position, int ply, const Move& best) {
  copyChildLine(ply, best);
  ordering.BumpHistory(position, best);
}

int Searcher::pawnPushExtension(const Position& position, int ply, int depth, int& kind) const {
  if (!pawn_push_extensions) return 0;
  const Move& move = move_at_ply[ply];
  if (ply > 0 && move_at_ply[ply - 1].isNull()) return 0;
  const int mover = opponent(position.sideToMove);
  // The mover's seventh rank is the row next to its promotion row.
  const int seventhRow = lastRow(mover) - pawnForward(mover) / 8;
  if (move.moved != PAWN || rowOf(move.to) != seventhRow) return 0;
  if (depth > 2 * ONE_PLY || !IsAttacked(position, move.to, position.sideToMove)) {
    kind |= EXT_PAWN_PUSH;
    return PAWN_PUSH_EXTENSION;
  }
  return 0;
}

int Searcher::extensionFor(Position& position, int ply, int depth, int gives_check, int single_reply) {
  const Move& move = move_at_ply[ply];
  int ext = 0;
  int kind = 0;
  if (single_reply && forced_extensions && in_check_at_ply[ply]) {
    ext = ONE_PLY;
    kind = EXT_SINGLE_REPLY;
  } else if (check_extensions && gives_check) {
    // A check on the square we checked from two moves ago is a repetition of checks, not a threat.
    const bool repeatedCheck = ply >= 4 && in_check_at_ply[ply - 4] && move.to == move_at_ply[ply - 4].to;
    if (!repeatedCheck) {
      ext = CHECK_EXTENSION;
      kind = EXT_CHECK;
    }
  }
  ext += pawnPushExtension(position, ply, depth, kind);
  if (recapture_extensions && ply >= 2 && !(ext_kind_at_ply[ply - 1] & EXT_RECAPTURE) && move.isCapture()) {
    const Move& previous = move_at_ply[ply - 1];
    if (previous.isCapture() && previous.captured != PAWN && previous.to == move.to) {
      ext += RECAPTURE_EXTENSION;
      kind |= EXT_RECAPTURE;
    }
  }
  ext_kind_at_ply[ply] = kind;
  return ext;
}

// The ply-0 list: the root list with the previous best move and the root
// killers moved forward.
void Searcher::buildRootList(Position&) {
  Move* list = move_lists[0];
  for (int i = 0; i < root_count; ++i) {
    list[i] = root_list[i];
    root_index[i] = i;
  }
  auto moveForward = [&](const Move& move, int target) {
    if (move.isNull()) return false;
    for (int i = 0; i < root_count; ++i) {
      if (!SameMove(list[i], move)) continue;
      if (i != target) {
        std::swap(list[i], list[target]);
        std::swap(root_index[i], root_index[target]);
      }
      return true;
    }
    return false;
  };
  int placed = 0;
  if (moveForward(pv_move, 0)) ++placed;
  if (moveForward(ordering.killers[0][0], placed)) ++placed;
  moveForward(ordering.killers[0][1], placed);
}

int Searcher::rootSearch(Position& position, int alpha, int beta, int depth, int* abort) {
  countNode();
  ext_kind_at_ply[0] = 0;
  in_check_at_ply[0] = !NotInCheck(position);
  root_score = alpha;
  int best = alpha;
  const int entry_alpha = alpha;
  bool first = true;
  buildRootList(position);
  const UndoInfo undo = SaveUndo(position);
  const Move* list = move_lists[0];
  int legal = 0;
  int started = 0;

  for (int i = 0; i < root_count; ++i) {
    const int index = root_index[i];
    if (root_losing[index] || root_excluded[index]) continue;
    const Move move = list[i];
    ++started;
    // A long search tells an analysis display where it is.
    if (display && now() - start_time.load(std::memory_order_relaxed) >= CURRENT_MOVE_DELAY && !background.load())
      display->showCurrentMove(move, started, iteration + 1);
    move_at_ply[0] = move;
    MakeMove(position, move);
    int kind = 0;
    const int d = depth + pawnPushExtension(position, 0, depth, kind) - ONE_PLY;
    auto child = [&](int lo, int hi, int noNull) {
      return d >= 0 ? -search(position, lo, hi, 1, d, noNull, abort) : -quiesce(position, lo, hi, 1, 0);
    };
    int score;
    if (first) {
      // The null move is not tried on the first move's line.
      score = child(-beta, -alpha, 1);
    } else {
      score = child(-(alpha + 1), -alpha, 0);
      if (score > alpha && score < beta && !*abort) score = child(-beta, -alpha, 0);
    }
    UnmakeMove(position, move, undo);
    if (*abort) return alpha;
    ++legal;

    root_scores[index] = score;
    // A move mated within the horizon is not searched again, unless every move gets its own line.
    if (score <= iteration - MATE && !searching_lines) root_losing[index] = true;
    if (score > alpha) {
      best = score;
      root_score = score;
      if (score >= beta) {
        best_move_at_ply[0] = move;
        pv_table[0][0] = move;
        pv_length[0] = 1;
        return score;
      }
      // Searched to the end inside the window: a stop before the end of the depth can stand on it.
      if (tracking_root_moves) trustRootMove(move, score);
      const Move previous = best_move_at_ply[0];
      best_move_at_ply[0] = move;
      if (!SameMove(move, previous)) {
        copyChildLine(0, move);
        // Several lines are reported together once the depth is done.
        if (!searching_lines) {
          updateStats(alpha, beta);
          rebuildBestLine();
          reportProgress();
        }
      }
      alpha = score;
    } else if (first && score < entry_alpha) {
      best_move_at_ply[0] = move;
      root_score = score;
      return score;
    }
    first = false;
  }

  int result = best;
  if (legal == 0) {
    if (root_count == 0) {
      root_status = in_check_at_ply[0] ? RESULT_MATED : RESULT_STALEMATE;
      result = in_check_at_ply[0] ? -MATE : evaluator.drawScore(position);
    } else {
      // Every move was found mated earlier; the score of the position itself stands.
      result = evaluator.horizonScore(position, 0);
    }
    root_score = result;
  }
  if (alpha > entry_alpha && result < beta) {
    if (legal == 0)
      pv_length[0] = 0;
    else
      copyChildLine(0, best_move_at_ply[0]);
  }
  return result;
}

} // namespace tarn
