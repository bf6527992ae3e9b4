/*
 * Writes the controller's game as PGN text, or its position as a FEN line, to a path chosen by the
 * person. The extension picks the kind of text, and the save mode, which may be changed on the
 * way, picks how the text goes into the file. The byte work is left to the functions of
 * GameFileUpdate, which report the span where the game ended up. That span, with a fresh stamp and
 * hash of the file, becomes the controller's new game source. The next save into the same place
 * compares the file with it, so it has to be taken after the write.
 */
#include "game/GameFileSaver.h"

#include "game/GameFilePaths.h"
#include "game/GameFileUpdate.h"
#include "game/PgnWriter.h"
#include "game/PositionFile.h"
#include "platform/FilePaths.h"
#include "platform/FileStamp.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tarn {

namespace {

constexpr const char* MESSAGE_CAPTION = "Tarn";

// Only spaces and tabs at the two ends go; blanks inside a path stay. A text of blanks alone gives
// an empty string, which later fails as an unknown file type.
std::string withoutBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether the file can be opened for writing, without changing it.
bool canOpenForWriting(const std::filesystem::path& path) {
  std::error_code error;
  // A folder is turned down before the probe. The error_code overloads are used so that a failing
  // query gives false instead of throwing.
  if (std::filesystem::is_directory(path, error)) return false;
  const bool existed = std::filesystem::exists(path, error);
  // Append mode keeps the contents of an existing file but creates a missing one, so a file that
  // only the probe made is removed again. The stream is a temporary and is closed by the end of
  // this statement, before the removal.
  const bool opened = std::ofstream(path, std::ios::app | std::ios::binary).is_open();
  if (opened && !existed) std::filesystem::remove(path, error);
  return opened;
}

// Compares the files themselves, so two spellings of one path, or a link and its target, count as
// the same. A file that does not exist gives an error and therefore false.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return !a.empty() && std::filesystem::equivalent(a, b, error);
}

// Whether the file is as it was when the game was read from it (or last saved there).
bool unchangedSince(const std::filesystem::path& path, const GameFileSource& source) {
  // A file whose stamp cannot be read counts as changed, which leads to the question rather than
  // to a silent write.
  const std::optional<FileStamp> stamp = stampOf(path);
  return stamp && stamp->size == source.fileSize && stamp->modifiedNanoseconds == source.fileModified;
}

// The game's new place after a save.
GameFileSource sourceAfterSave(const std::filesystem::path& path, const GameSpan& span, const GameFileSource& before,
                               SaveMode mode) {
  GameFileSource source;
  std::error_code error;
  // Kept absolute so that a later change of the working directory does not point the source at
  // another file.
  source.path = std::filesystem::absolute(path, error);
  source.offset = span.offset;
  source.length = span.length;
  source.gameNumber = before.gameNumber;
  source.gameCount = before.gameCount;
  if (mode == SaveMode::WholeFile) {
    source.gameNumber = source.gameCount = 1;
  } else if (mode == SaveMode::AddToFile) {
    // Added to a file of unknown games it is at least the second, unless the file was new.
    source.gameCount = span.offset == 0 ? 1 : std::max(before.gameCount + 1, 2);
    // An added game is the last one. With 3 games known before, count and number become 4; with an
    // unknown count of 0 they become 2.
    source.gameNumber = source.gameCount;
  }
  // The stamp is read after the write. An older one would make unchangedSince report the program's
  // own save as a change from outside.
  if (const std::optional<FileStamp> stamp = stampOf(path)) {
    source.fileSize = stamp->size;
    source.fileModified = stamp->modifiedNanoseconds;
  }
  // Hashed from the file and not from the text, because the span can include line breaks added
  // behind the game. 0 stands in when the range cannot be read back.
  source.gameHash = HashOfRange(path, span).value_or(0);
  return source;
}

} // namespace

std::string GamePgnText(const GameController& controller) {
  const IniSettings& settings = controller.settings();
  return PgnText(controller.gameLog(), settings.playerCaption(WHITE, true), settings.playerCaption(BLACK, true),
                 controller.ecoCode(), Today(), SetUpFen(controller.position(), controller.gameLog()));
}

bool SaveGameFile(GameController& controller, const std::filesystem::path& path, SaveMode mode) {
  GameDisplay& display = controller.display();
  const std::filesystem::path chosen = withoutBlanks(path.string());
  // Only the file name is searched, so a dot in a folder name is not taken for the start of an
  // extension. Cutting to three letters lets "game.pgnx" pass as pgn.
  const std::string extension = PathExtension(chosen.filename().string()).substr(0, 3);

  if (extension != "pgn" && extension != "fen" && extension != "epd") {
    display.messageBox("Unknown file type.  Please enter a .pgn, .epd, or .fen file.", MESSAGE_CAPTION,
                       MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  // Checked before any text is made or any question asked. The write itself can still fail later
  // and has its own message below.
  if (!canOpenForWriting(chosen)) {
    display.messageBox("Can't open file \"" + chosen.string() + "\".", MESSAGE_CAPTION, MessageButtons::Ok,
                       MessageIcon::Warning);
    return false;
  }

  const bool game = extension == "pgn";
  std::string text;
  if (game) {
    text = GamePgnText(controller);
  } else {
    std::ostringstream position;
    WritePositionFile(position, controller.position(),
                      controller.gameLog().countersAfter(controller.gameLog().index()));
    text = position.str();
    // A position has no place among games, so whatever mode was asked for is dropped.
    mode = SaveMode::WholeFile;
  }

  // The mode may change twice from here on: to WholeFile when the game came from another file,
  // then to AddToFile when its bytes are no longer found. The switch below acts on what is left.
  GameFileSource source = controller.gameSource();
  if (mode == SaveMode::IntoItsPlace && !sameFile(source.path, chosen)) mode = SaveMode::WholeFile;
  if (mode == SaveMode::IntoItsPlace && !unchangedSince(chosen, source)) {
    if (display.messageBox("The file " + chosen.string() +
                               " has changed on disk since the game was read from it.\n\nSave the game into it anyway?",
                           MESSAGE_CAPTION, MessageButtons::YesNo, MessageIcon::Question) != MessageAnswer::Yes)
      return false;
    // The other games may have moved: the game goes back only where its own bytes still are.
    const GameSpan span{source.offset, source.length};
    // A range that cannot be read gives no hash and so counts as different. If a game stood at
    // offset 500 and 20 bytes were put in front of it, the bytes now at 500 hash differently and
    // the game is added at the end.
    if (HashOfRange(chosen, span) != std::optional<std::uint64_t>(source.gameHash)) mode = SaveMode::AddToFile;
  }

  SaveOutcome outcome;
  switch (mode) {
  case SaveMode::WholeFile: outcome = WriteWholeFile(chosen, text); break;
  case SaveMode::AddToFile: outcome = AppendGameToFile(chosen, text); break;
  case SaveMode::IntoItsPlace: outcome = ReplaceGameInFile(chosen, {source.offset, source.length}, text); break;
  }
  if (!outcome) {
    display.messageBox(std::string(SAVE_ERROR_TEXT) + "\n\n" + chosen.string() + ": " + outcome.failure +
                           ".\nThe file on disk is as it was before.",
                       SAVE_ERROR_CAPTION, MessageButtons::Ok, MessageIcon::Error);
    return false;
  }
  // A saved position leaves the game's source, its saved mark and the players file alone.
  if (!game) return true;

  // The known count belongs to the old source file. Without this reset, adding a game from a file
  // of 5 to another file would number it 6 there; with 0 it is numbered 2.
  if (source.path.empty() || !sameFile(source.path, chosen)) source.gameCount = 0;
  const GameFileSource saved = sourceAfterSave(chosen, outcome.span, source, mode);
  controller.setGameSource(saved);
  // Reached only after the file was written, so a failed save leaves the game marked as it was.
  controller.editRecord().markSaved();
  // The players file speaks for the file's only game; beside a file of many it would speak for all.
  if (saved.gameCount <= 1) {
    std::ostringstream players;
    controller.settings().writePlayers(players);
    replaceFile(PlayersFilePath(chosen), players.str());
  }
  return true;
}

} // namespace tarn
