#pragma once

// An outside engine of a test, without a process: each line the client sends
// goes to heard(), and the engine's answers come through the event queue, as
// a process's lines would. Answers still queued when the host has gone are dropped.

#include "game/OutsideEngine.h"
#include "platform/TaskQueue.h"

#include <memory>
#include <string>
#include <vector>

namespace tarn::test {

class ScriptedEngineHost : public EngineHost {
public:
  ScriptedEngineHost(EventQueue& queue, std::string name, UciEngineClient::Callbacks callbacks)
      : queue_(queue), client_(std::move(name), [&] {
          callbacks.send = [this](const std::string& line) { heard(line); };
          return callbacks;
        }()) {}
  ~ScriptedEngineHost() override { *alive_ = false; }
  void start() override { client_.start(0); }
  void kill() override {}
  UciEngineClient& client() override { return client_; }
  std::int64_t now() const override { return 0; }

protected:
  // A line the client sent the engine.
  virtual void heard(const std::string& line) = 0;
  // The engine writes these lines.
  void reply(std::vector<std::string> lines) {
    queue_.post([this, lines, alive = alive_] {
      if (*alive)
        for (const std::string& line : lines) client_.receive(line, 0);
    });
  }
  // The engine's process ends.
  void crash() {
    queue_.post([this, alive = alive_] {
      if (*alive) client_.processEnded();
    });
  }

private:
  EventQueue& queue_;
  UciEngineClient client_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tarn::test
