#pragma once

// What the window's benchmarks share: a program state of their own, in a
// temporary folder with a profile in memory, that never writes its settings
// file; and the stall probe, a 10 ms timer whose lateness tells how long the
// window's thread was kept from its events.

#include "app/StartUp.h"
#include "platform/ProfileStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

namespace tarn::bench {

constexpr int STALL_PROBE_PERIOD_MS = 10;

struct BenchProgram {
  BenchProgram() {
    StartUpOptions options;
    options.folder = folder.path().toStdString();
    options.profile = &profile;
    options.showMessage = [](const std::string&) {};
    state = startUp(options);
    state->settings.saveSettingsOnExit = 0;
  }
  ~BenchProgram() { shutDown(std::move(state)); }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  QTemporaryDir folder;
  MemoryProfileStore profile;
  std::unique_ptr<ProgramState> state;
};

// Runs the window's events for `seconds`; the most the probe came late, in ms.
inline qint64 runMeasuringStalls(int seconds) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, worst = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    worst = std::max(worst, now - last - STALL_PROBE_PERIOD_MS);
    last = now;
  });
  probe.start(STALL_PROBE_PERIOD_MS);
  while (clock.elapsed() < seconds * 1000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return worst;
}

} // namespace tarn::bench
