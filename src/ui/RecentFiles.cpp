#include "ui/RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QStringList>

#include <algorithm>

namespace tarn {

namespace {

constexpr const char* RECENT_SECTION = "Recent File List";

std::string entryName(int index) { return "File" + std::to_string(index + 1); }

// The folders and the file name of a path, in order, without empty parts.
QStringList pathParts(const std::string& path) {
  QStringList parts =
      QDir::fromNativeSeparators(QString::fromStdString(path)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) parts.append(QString());
  return parts;
}

// The last `count` parts, or all when there are fewer.
QStringList lastParts(const QStringList& parts, qsizetype count) {
  return parts.mid(std::max<qsizetype>(0, parts.size() - count));
}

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

QString recentFileMenuText(int index, const std::vector<std::string>& paths) {
  const std::string& path = paths[std::size_t(index)];
  const QStringList parts = pathParts(path);
  // The fewest last parts that set the entry apart from every other entry of its name.
  qsizetype shown = 1;
  bool wholePath = false;
  for (std::size_t other = 0; other < paths.size(); ++other) {
    if (other == std::size_t(index)) continue;
    const QStringList otherParts = pathParts(paths[other]);
    qsizetype needed = 1;
    while (needed <= parts.size() && lastParts(parts, needed) == lastParts(otherParts, needed)) ++needed;
    // This path is the other's tail (a relative path): only the whole of it reads differently.
    wholePath = wholePath || needed > parts.size();
    shown = std::max(shown, needed);
  }
  QString label = wholePath ? QString::fromStdString(path) : lastParts(parts, shown).join(QLatin1Char('/'));
  label = QDir::toNativeSeparators(label);
  // A single "&" in a menu text would mark a mnemonic.
  label.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 ").arg(index + 1) + label;
}

void setRecentFileAction(QAction& action, int index, const std::vector<std::string>& paths) {
  const QString fullPath = QString::fromStdString(paths[std::size_t(index)]);
  action.setText(recentFileMenuText(index, paths));
  action.setData(fullPath);
  action.setToolTip(fullPath);
  action.setStatusTip(fullPath);
}

} // namespace tarn
