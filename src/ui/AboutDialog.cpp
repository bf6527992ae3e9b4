/*
 * Builds a small fixed-size modal dialog and runs it on the caller's stack, with a task poster
 * held for as long as it is open.
 */
#include "ui/AboutDialog.h"

#include "ui/ProgramIcon.h"
#include "ui/QtTaskPoster.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace tarn {

namespace {

constexpr int ICON_PIXELS = 32;

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About tarn"));
  setWindowIcon(programIcon());

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(programIcon().pixmap(ICON_PIXELS, ICON_PIXELS));
  auto* version = new QLabel(QStringLiteral("Tarn Chess Version 3.0"), this);
  version->setObjectName(QStringLiteral("version"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(version, 1);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttonRow);
  // Keeps the window at the size its contents ask for, so a person cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void showAboutDialog(QWidget* parent, QtTaskPoster* poster) {
  AboutDialog dialog(parent);
  // Locals go in reverse order, so the hold ends before the dialog is destroyed. The optional
  // stays empty when there is no poster.
  std::optional<HeldTasks> held;
  if (poster) held.emplace(*poster);
  dialog.exec();
}

} // namespace tarn
