#pragma once

// An outside engine's process, spoken to through a UciEngineClient. QProcess
// hands over the engine's lines as they come, so the window's thread never
// waits for the engine; a timer gives the client its clock. The engine's
// standard error goes to a sink of the owner's (the game log). Destroying the
// process sends "quit" and kills the engine after a second.

#include "game/OutsideEngine.h"
#include "game/UciEngineClient.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <string>

namespace tarn {

class EngineProcess final : public QObject, public EngineHost {
public:
  static constexpr int TICK_MS = 100;
  static constexpr int QUIT_WAIT_MS = 1000;

  // `program` is run with `arguments`; `name` names it in fault texts until it says its own.
  EngineProcess(const QString& program, const QStringList& arguments, const std::string& name,
                UciEngineClient::Callbacks callbacks, QObject* parent = nullptr);
  ~EngineProcess() override;

  // Starts the program and the handshake. A program that cannot be started is reported as a fault.
  void start() override;
  // Ends the engine at once (after a fault).
  void kill() override;
  UciEngineClient& client() override { return client_; }
  // Milliseconds since the process object was made: the client's clock.
  std::int64_t now() const override { return clock_.elapsed(); }
  bool running() const { return process_.state() != QProcess::NotRunning; }
  // Each line the engine writes to its standard error.
  void setErrorSink(std::function<void(const std::string&)> sink) { errorSink_ = std::move(sink); }

private:
  void readOutput();
  void readErrors();

  QString program_;
  QStringList arguments_;
  QProcess process_;
  QTimer ticks_;
  QElapsedTimer clock_;
  UciEngineClient client_;
  std::function<void(const std::string&)> errorSink_;
  QByteArray pendingOutput_, pendingErrors_; // the start of a line not yet ended
  QByteArray unsent_;                        // lines for the engine before its process runs
};

} // namespace tarn
