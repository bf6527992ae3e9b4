/*
 * Builds a small modal form from the initial limits, runs it and turns its state back into a
 * ReviewLimits. In the limits a value of 0 means "off", which the form shows as an unticked box
 * beside a disabled spin box. The local function follow keeps the enabled states in step with the
 * two check boxes while the dialog runs.
 */
#include "ui/ReviewLimitsDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarn {

namespace {
// The least time also keeps a ticked time limit from becoming 0 ms, which would mean "off": 0.1 s
// gives 100 ms.
constexpr double LEAST_SECONDS = 0.1;
constexpr double MOST_SECONDS = 600;
constexpr int MS_PER_SECOND = 1000;
} // namespace

std::optional<ReviewLimits> askReviewLimits(QWidget* parent, const ReviewLimits& initial, const QString& engineName) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QObject::tr("Review game"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* about = new QLabel(QObject::tr("%1 looks at every position of the game's main line, judges each move and "
                                       "writes its scores, marks and best moves into the game.")
                               .arg(engineName));
  about->setWordWrap(true);
  layout->addWidget(about);

  auto* form = new QFormLayout;
  auto* useTime = new QCheckBox(QObject::tr("&Time a position:"));
  auto* seconds = new QDoubleSpinBox;
  // The range comes before the value because setValue clamps to the range in force; a new box ends
  // at 99.99, so 120 s would be cut.
  seconds->setRange(LEAST_SECONDS, MOST_SECONDS);
  seconds->setDecimals(1);
  seconds->setSingleStep(0.5);
  seconds->setSuffix(QObject::tr(" s"));
  seconds->setAccessibleName(QObject::tr("Seconds a position"));
  seconds->setValue(initial.moveTimeMs > 0 ? initial.moveTimeMs / double(MS_PER_SECOND) : 1.0);
  useTime->setChecked(initial.moveTimeMs > 0);
  auto* useDepth = new QCheckBox(QObject::tr("&Depth:"));
  auto* depth = new QSpinBox;
  depth->setRange(1, ReviewLimits::MAX_DEPTH);
  depth->setSuffix(QObject::tr(" plies"));
  depth->setAccessibleName(QObject::tr("Depth in plies"));
  // Without an initial depth the box still holds a usable number, ready for when the limit is
  // ticked.
  depth->setValue(initial.depth > 0 ? initial.depth : ReviewLimits::DEFAULT_DEPTH);
  useDepth->setChecked(initial.depth > 0);
  form->addRow(useTime, seconds);
  form->addRow(useDepth, depth);
  layout->addLayout(form);
  auto* note = new QLabel(QObject::tr("Whichever limit comes first ends each search."));
  layout->addWidget(note);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QObject::tr("&Review"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A review needs a limit: the last one on cannot be turned off.
  const auto follow = [&] {
    seconds->setEnabled(useTime->isChecked());
    depth->setEnabled(useDepth->isChecked());
    // With both limits off the Review button is disabled, so there is no confirming an unlimited
    // search with it.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(useTime->isChecked() || useDepth->isChecked());
  };
  QObject::connect(useTime, &QCheckBox::toggled, &dialog, follow);
  QObject::connect(useDepth, &QCheckBox::toggled, &dialog, follow);
  // The boxes were ticked before the signals were connected, so the first state has to be applied
  // by hand.
  follow();

  if (dialog.exec() != QDialog::Accepted || (!useTime->isChecked() && !useDepth->isChecked())) return std::nullopt;
  ReviewLimits limits;
  // Adding 0.5 rounds to the nearest millisecond: a product of 2299.9999 would otherwise be cut to
  // 2299 instead of giving 2300.
  limits.moveTimeMs = useTime->isChecked() ? int(seconds->value() * MS_PER_SECOND + 0.5) : 0;
  limits.depth = useDepth->isChecked() ? depth->value() : 0;
  return limits;
}

} // namespace tarn
