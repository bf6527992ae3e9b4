#include "ui/QSettingsProfileStore.h"

#include <QStringList>
#include <QVariant>

#include <charconv>

namespace tarn {

namespace {

QString keyOf(std::string_view section, std::string_view entry) {
  return QString::fromUtf8(section.data(), qsizetype(section.size())) + QLatin1Char('/') +
         QString::fromUtf8(entry.data(), qsizetype(entry.size()));
}

// The text of a stored value. An unquoted value with commas, written into the
// file by hand, comes back as a list: its parts are joined again.
QString textOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QStringLiteral(", "));
  return value.toString();
}

} // namespace

QSettingsProfileStore::QSettingsProfileStore()
    : settings_(std::make_unique<QSettings>(QString::fromUtf8(PROFILE_ORGANISATION),
                                            QString::fromUtf8(PROFILE_APPLICATION))) {}

QSettingsProfileStore::QSettingsProfileStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

std::string QSettingsProfileStore::readString(std::string_view section, std::string_view entry,
                                              std::string_view defaultValue) const {
  const QVariant value = settings_->value(keyOf(section, entry));
  if (!value.isValid()) return std::string(defaultValue);
  return textOf(value).toStdString();
}

int QSettingsProfileStore::readInt(std::string_view section, std::string_view entry, int defaultValue) const {
  const QVariant value = settings_->value(keyOf(section, entry));
  if (!value.isValid()) return defaultValue;
  // Parsed from the text whatever the type, so the answer is the same before and after a restart.
  const std::string text = textOf(value).toStdString();
  int number = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, number);
  return (error == std::errc() && end == last) ? number : defaultValue;
}

void QSettingsProfileStore::writeString(std::string_view section, std::string_view entry, std::string_view value) {
  settings_->setValue(keyOf(section, entry), QString::fromUtf8(value.data(), qsizetype(value.size())));
}

void QSettingsProfileStore::writeInt(std::string_view section, std::string_view entry, int value) {
  settings_->setValue(keyOf(section, entry), value);
}

void QSettingsProfileStore::removeEntry(std::string_view section, std::string_view entry) {
  // "section/" would name the whole section.
  if (entry.empty()) return;
  settings_->remove(keyOf(section, entry));
}

void QSettingsProfileStore::sync() { settings_->sync(); }

QString QSettingsProfileStore::fileName() const { return settings_->fileName(); }

} // namespace tarn
