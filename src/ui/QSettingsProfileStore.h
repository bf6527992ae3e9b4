#pragma once

// The per-user profile kept by the desktop through QSettings, one key per
// entry ("section/entry"). After a restart QSettings hands every value back
// as text, so numbers are read from their text.

#include "platform/ProfileStore.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace tarn {

class QSettingsProfileStore final : public ProfileStore {
public:
  // The desktop's profile of the program (PROFILE_ORGANISATION, PROFILE_APPLICATION).
  QSettingsProfileStore();
  // A profile in the INI file at iniPath, created when first written.
  explicit QSettingsProfileStore(const QString& iniPath);

  std::string readString(std::string_view section, std::string_view entry,
                         std::string_view defaultValue) const override;
  int readInt(std::string_view section, std::string_view entry, int defaultValue) const override;
  void writeString(std::string_view section, std::string_view entry, std::string_view value) override;
  void writeInt(std::string_view section, std::string_view entry, int value) override;
  void removeEntry(std::string_view section, std::string_view entry) override;

  // Writes pending changes to the file now (otherwise done later and on destruction).
  void sync();
  QString fileName() const;

private:
  std::unique_ptr<QSettings> settings_;
};

} // namespace tarn
