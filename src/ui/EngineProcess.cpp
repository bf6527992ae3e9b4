#include "ui/EngineProcess.h"

#include <QFileInfo>

namespace tarn {

namespace {

// Lines longer than this are cut: an engine that writes without end fills no memory.
constexpr qsizetype LONGEST_LINE = 64 * 1024;

// Takes the whole lines off the front of `pending`, without their line ends.
template <typename Each> void takeLines(QByteArray& pending, Each each) {
  for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
    QByteArray line = pending.left(end);
    pending.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    each(line.toStdString());
  }
  if (pending.size() > LONGEST_LINE) {
    each(pending.left(LONGEST_LINE).toStdString());
    pending.clear();
  }
}

} // namespace

EngineProcess::EngineProcess(const QString& program, const QStringList& arguments, const std::string& name,
                             UciEngineClient::Callbacks callbacks, QObject* parent)
    : QObject(parent), program_(program), arguments_(arguments), client_(name, [this, callbacks]() mutable {
        UciEngineClient::Callbacks own = std::move(callbacks);
        own.send = [this](const std::string& line) {
          // Lines sent before the process runs wait for it.
          if (process_.state() == QProcess::Running)
            process_.write(QByteArray::fromStdString(line + '\n'));
          else
            unsent_ += QByteArray::fromStdString(line + '\n');
        };
        return own;
      }()) {
  clock_.start();
  connect(&process_, &QProcess::started, this, [this] {
    process_.write(unsent_);
    unsent_.clear();
  });
  connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { readOutput(); });
  connect(&process_, &QProcess::readyReadStandardError, this, [this] { readErrors(); });
  connect(&process_, &QProcess::finished, this, [this] {
    readOutput();
    ticks_.stop();
    client_.processEnded();
  });
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      ticks_.stop();
      client_.processEnded("could not be started: " + process_.errorString().toStdString());
    }
  });
  ticks_.setInterval(TICK_MS);
  connect(&ticks_, &QTimer::timeout, this, [this] { client_.tick(now()); });
}

EngineProcess::~EngineProcess() {
  ticks_.stop();
  process_.disconnect(this);
  if (process_.state() == QProcess::NotRunning) return;
  client_.quit();
  process_.closeWriteChannel();
  if (!process_.waitForFinished(QUIT_WAIT_MS)) {
    process_.kill();
    process_.waitForFinished(QUIT_WAIT_MS);
  }
}

void EngineProcess::start() {
  // The engine starts in its own folder, where it may look for its files.
  process_.setWorkingDirectory(QFileInfo(program_).absolutePath());
  client_.start(now());
  ticks_.start();
  // The engine runs in its own folder: a path given relative to ours is made whole first.
  const QString program = program_.contains(QLatin1Char('/')) ? QFileInfo(program_).absoluteFilePath() : program_;
  process_.start(program, arguments_);
}

void EngineProcess::kill() {
  ticks_.stop();
  if (process_.state() != QProcess::NotRunning) process_.kill();
}

void EngineProcess::readOutput() {
  pendingOutput_ += process_.readAllStandardOutput();
  takeLines(pendingOutput_, [this](const std::string& line) { client_.receive(line, now()); });
}

void EngineProcess::readErrors() {
  pendingErrors_ += process_.readAllStandardError();
  takeLines(pendingErrors_, [this](const std::string& line) {
    if (errorSink_) errorSink_(line);
  });
}

} // namespace tarn
