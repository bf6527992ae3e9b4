/*
 * Answers from two book files: Probe draws a move to play, and HasMove checks a given move against
 * the candidates.
 */
#include "game/OpeningBook.h"

namespace tarn {

OpeningBook::OpeningBook(const std::filesystem::path& directory, BookMessageSink messages, RandomSource source)
    : ownRandom(TimeSeed()), random(std::move(source)), general(messages), styles(messages) {
  if (!random) random = ownRandom.source();
  general.Open(directory / BOOK_FILE_NAME);
  styles.Open(directory / STYLES_FILE_NAME);
}

Move OpeningBook::Probe(const Position& position, int style) {
  if (style != 0 && styles.valid()) {
    const Move move = styles.Choose(position, styles.LookUp(position, style), random);
    // A null move here is not final; the general book is still tried.
    if (!move.isNull()) return move;
  }
  if (!general.valid()) return NO_MOVE;
  return general.Choose(position, general.LookUp(position, 0), random);
}

bool OpeningBook::HasMove(const Position& position, const Move& move) {
  if (!general.valid()) return false;
  // Styles are not consulted, so a move Probe drew from the styles book can yield false here.
  for (const BookCandidate& candidate : general.Candidates(position, general.LookUp(position, 0)))
    if (candidate.score > 0 && SameNamedMove(candidate.move, move)) return true;
  return false;
}

} // namespace tarn
