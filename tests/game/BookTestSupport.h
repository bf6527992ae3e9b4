#pragma once

// Helpers for the book tests: positions from moves, move indices in the
// canonical order, records, and book files written into a scratch folder.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "game/BookFile.h"
#include "game/BookWriter.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarn::test {

// The position after engine-text moves ("e2e4 e7e5") from a FEN (or the start).
inline Position PositionAfter(const std::string& moves, const std::string& fen = "") {
  Position position;
  if (!fen.empty()) {
    EXPECT_TRUE(SetFromFen(position, fen)) << fen;
  }
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    const Move move = ParseEngineMove(position, word);
    EXPECT_FALSE(move.isNull()) << word;
    if (move.isNull()) break;
    MakeMove(position, move);
  }
  return position;
}

// The index of a move in the position's canonically sorted move list.
inline int SortedIndex(const Position& position, const std::string& text) {
  Position copy = position;
  const Move wanted = ParseEngineMove(copy, text);
  MoveGenerator generator(copy, 0);
  Move list[MAX_MOVES];
  const int count = GenerateMoves(generator, list, true);
  for (int i = 0; i < count; ++i)
    if (list[i] == wanted) return i;
  ADD_FAILURE() << "no move " << text;
  return 0;
}

inline BookRecord Record(int moveIndex, int weight, int recordClass = BOOK_SCORED_CLASS, int result = 0,
                         float factor = 0.0f) {
  BookRecord record;
  record.weight = std::uint8_t(weight);
  record.moveIndex = std::uint8_t(moveIndex);
  record.flags = std::uint8_t(recordClass);
  record.result = std::int8_t(result);
  record.factor = factor;
  return record;
}

// A record of the position for the move given as engine text.
inline BookRecord MoveRecord(const Position& position, const std::string& move, int weight,
                             int recordClass = BOOK_SCORED_CLASS, int result = 0, float factor = 0.0f) {
  return Record(SortedIndex(position, move), weight, recordClass, result, factor);
}

// Random values handed out in order (the last one repeats).
struct ScriptedRandom {
  std::deque<int> values;
  RandomSource source() {
    return [this] {
      const int value = values.front();
      if (values.size() > 1) values.pop_front();
      return value;
    };
  }
};

// A scratch folder per test, with the warnings the book showed.
class BookFolder {
public:
  BookFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder = std::filesystem::path(::testing::TempDir()) / ("tarn_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~BookFolder() { std::filesystem::remove_all(folder); }

  std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::filesystem::path writeBook(const std::string& name, std::vector<BookEntry> entries,
                                  BookLayout layout = {}) const {
    std::string error;
    const auto image = WriteBookImage(std::move(entries), error, layout);
    EXPECT_FALSE(image.empty()) << error;
    return write(name, image);
  }
  BookMessageSink sink() {
    return [this](const std::string& text) { warnings.push_back(text); };
  }

  std::filesystem::path folder;
  std::vector<std::string> warnings;
};

} // namespace tarn::test
