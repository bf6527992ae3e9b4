#pragma once

// The recent-file list of the File menu: the last few game files opened,
// newest first, kept in the profile so the list survives a restart.

#include "platform/ProfileStore.h"

#include <QString>

#include <string>
#include <vector>

class QAction;

namespace tarn {

class RecentFiles {
public:
  static constexpr int MAX_FILES = 4;

  // The store must outlive the list. Nothing is read until load().
  explicit RecentFiles(ProfileStore& store) : store_(store) {}

  // Replaces the list by the one in the profile, skipping missing and empty entries.
  void load();
  // Puts the path first, moving it there if already listed; the oldest falls off. Saves.
  void add(const std::string& path);
  // Drops the path (a file that can no longer be opened). Saves.
  void remove(const std::string& path);

  const std::vector<std::string>& paths() const { return paths_; }

private:
  void save() const;

  ProfileStore& store_;
  std::vector<std::string> paths_;
};

// The menu text of the entry at index (0 first) of the listed paths: "&1 name",
// the file name only. Entries that share their file name show as many of their
// last folders as it takes to tell each from the others ("&1 games/wm.pgn",
// "&2 old/wm.pgn"), and the whole path when even that is not enough.
QString recentFileMenuText(int index, const std::vector<std::string>& paths);
// Gives the action that text, with the full path as its data, tooltip and status tip.
void setRecentFileAction(QAction& action, int index, const std::vector<std::string>& paths);

} // namespace tarn
