#include "ui/RecentFiles.h"

#include <QAction>
#include <QFileInfo>

#include <algorithm>

namespace tarn {

namespace {

constexpr const char* RECENT_SECTION = "Recent File List";

std::string entryName(int index) { return "File" + std::to_string(index + 1); }

} // namespace

void RecentFiles::load() {
  paths_.clear();
  for (int index = 0; index < MAX_FILES; ++index) {
    std::string path = store_.readString(RECENT_SECTION, entryName(index), "");
    // A profile edited by hand may list a file twice; the first place counts.
    if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end())
      paths_.push_back(std::move(path));
  }
}

void RecentFiles::add(const std::string& path) {
  if (path.empty()) return;
  std::erase(paths_, path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > std::size_t(MAX_FILES)) paths_.resize(MAX_FILES);
  save();
}

void RecentFiles::remove(const std::string& path) {
  if (std::erase(paths_, path) > 0) save();
}

void RecentFiles::save() const {
  for (int index = 0; index < MAX_FILES; ++index) {
    if (std::size_t(index) < paths_.size())
      store_.writeString(RECENT_SECTION, entryName(index), paths_[std::size_t(index)]);
    else
      store_.removeEntry(RECENT_SECTION, entryName(index));
  }
}

QString recentFileMenuText(int index, const std::string& path) {
  QString name = QFileInfo(QString::fromStdString(path)).fileName();
  // A single "&" in a menu text would mark a mnemonic.
  name.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 ").arg(index + 1) + name;
}

void setRecentFileAction(QAction& action, int index, const std::string& path) {
  const QString fullPath = QString::fromStdString(path);
  action.setText(recentFileMenuText(index, path));
  action.setData(fullPath);
  action.setToolTip(fullPath);
}

} // namespace tarn
