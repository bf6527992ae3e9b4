#pragma once

// An outside engine run as a child process of tarn-cli, spoken to through a
// UciEngineClient. The command a person types is split into words here and
// run directly, never through a shell, so no character of it is special
// beyond the quoting. One thread of the host's own reads the engine's output
// and keeps the client's clock; it posts every line and tick to the owner's
// thread (the TaskPoster's), the only thread that touches the client.

#include "game/OutsideEngine.h"
#include "game/UciEngineClient.h"
#include "platform/TaskQueue.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarn::cli {

// The words of a command line as a shell would split it, without running
// anything: blanks separate words, single and double quotes group, and a
// backslash takes the next character as it is (inside double quotes only
// before '"' and '\'). Empty when a quote or a backslash is left open.
std::vector<std::string> SplitEngineCommand(const std::string& command);

class ChildEngineHost final : public EngineHost {
public:
  static constexpr int TICK_MS = 100;
  static constexpr int QUIT_WAIT_MS = 1000;

  // `argv[0]` is the program, looked up on PATH unless it holds a '/'; the
  // rest are its arguments. `name` names it in fault texts until it says its
  // own. The poster must outlive the host; the host is made, used and
  // destroyed on the poster's thread.
  ChildEngineHost(std::vector<std::string> argv, std::string name, UciEngineClient::Callbacks callbacks,
                  TaskPoster& poster);
  // Sends "quit", gives the engine QUIT_WAIT_MS to end, then kills it; blocks
  // until the engine is reaped. Tasks still queued afterwards do nothing.
  ~ChildEngineHost() override;
  ChildEngineHost(const ChildEngineHost&) = delete;
  ChildEngineHost& operator=(const ChildEngineHost&) = delete;

  // Starts the program and the handshake; never blocks on the engine. A
  // program that cannot be started is reported by the client as a fault.
  void start() override;
  // Kills the engine at once and reaps it.
  void kill() override;
  UciEngineClient& client() override { return client_; }
  // Milliseconds since the host was made: the client's clock.
  std::int64_t now() const override;
  // True from start() until the engine has ended and been reaped.
  bool running() const;
  // Each line the engine writes to its standard error, on the owner's thread.
  void setErrorSink(std::function<void(const std::string&)> sink) { errorSink_ = std::move(sink); }

private:
  // A stream of the child read by the reader thread.
  struct Stream;

  UciEngineClient::Callbacks ownCallbacks(UciEngineClient::Callbacks callbacks);
  void startFailed(const std::string& detail);
  void read(const std::weak_ptr<ChildEngineHost*>& alive);
  void readStream(Stream& stream, bool isOutput, const std::weak_ptr<ChildEngineHost*>& alive);
  void postEnd(const std::weak_ptr<ChildEngineHost*>& alive);
  bool reap(bool wait);
  void closeFds();

  std::vector<std::string> argv_;
  TaskPoster& poster_;
  const std::chrono::steady_clock::time_point born_;
  UciEngineClient client_;
  std::function<void(const std::string&)> errorSink_;
  std::shared_ptr<ChildEngineHost*> self_; // tasks still queued after the host has gone do nothing
  bool started_ = false;

  // Our ends of the child's standard streams, and the pipe that wakes the reader to stop; -1 when closed.
  int input_ = -1, output_ = -1, errors_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;
  std::thread reader_;
  std::atomic<bool> tickQueued_{false}; // one tick waits in the queue at most

  mutable std::mutex childMutex_; // guards pid_ and endDetail_: the reader and the owner both reap
  pid_t pid_ = -1;                // -1: no child, or it has been reaped
  std::string endDetail_;         // how the reaped child ended ("exited with code 3")
};

// A launcher that runs `command` (split by SplitEngineCommand) for any name,
// its standard error going to the launcher's error sink. A command that
// cannot be split gives a launch with no host.
EngineLauncher ChildEngineLauncher(std::string command, TaskPoster& poster);

} // namespace tarn::cli
