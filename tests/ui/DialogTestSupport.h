#pragma once

// Small helpers of the dialog tests: finding a control by its text, and the
// settings record as the text the settings file would hold.

#include "settings/IniSettings.h"

#include <QString>
#include <QWidget>

#include <sstream>
#include <string>

namespace tarn::test {

// The first child of that type showing exactly that text, or nullptr.
template <typename Widget> Widget* childWithText(const QWidget& parent, const QString& text) {
  for (Widget* child : parent.findChildren<Widget*>())
    if (child->text() == text) return child;
  return nullptr;
}

// The whole record, so that one comparison shows whether anything changed.
inline std::string iniText(const IniSettings& settings) {
  std::ostringstream out;
  settings.writeIni(out);
  return out.str();
}

} // namespace tarn::test
