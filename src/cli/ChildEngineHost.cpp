#include "cli/ChildEngineHost.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

extern char** environ;

namespace tarn::cli {

namespace {

// Lines longer than this are cut: an engine that writes without end fills no memory.
constexpr std::size_t LONGEST_LINE = 64 * 1024;
// How long the reader waits, once the engine's output has closed, for the exit status to tell.
constexpr int END_STATUS_WAIT_MS = 200;
constexpr int REAP_POLL_MS = 5;

// Splits a stream's bytes into lines without their line ends ("\n" or "\r\n").
class LineSplitter {
public:
  template <typename Each> void add(const char* data, std::size_t size, Each each) {
    const char* end = data + size;
    while (data < end) {
      const char* newline = static_cast<const char*>(std::memchr(data, '\n', std::size_t(end - data)));
      const char* pieceEnd = newline ? newline : end;
      if (!cut_) {
        const std::size_t piece = std::size_t(pieceEnd - data);
        const std::size_t room = LONGEST_LINE - pending_.size();
        pending_.append(data, std::min(piece, room));
        if (piece > room) {
          hand(each);
          cut_ = true;
        }
      }
      if (!newline) break;
      if (!cut_) hand(each);
      cut_ = false;
      data = newline + 1;
    }
  }
  // The last line, which may lack its line end.
  template <typename Each> void finish(Each each) {
    if (!cut_ && !pending_.empty()) hand(each);
    pending_.clear();
    cut_ = false;
  }

private:
  template <typename Each> void hand(Each each) {
    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    each(pending_);
    pending_.clear();
  }

  std::string pending_;
  bool cut_ = false; // the rest of a line too long is dropped up to its end
};

// Writes all of `text`; false when the engine no longer reads it. A reader
// that has gone must not end tarn-cli: SIGPIPE is held back for this thread
// while writing, and the one the write raised is taken off again, so the
// process keeps its own handling of the signal for its other output.
bool writeAll(int fd, const std::string& text) {
  sigset_t pipeSignal, previous, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  bool written = true;
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count >= 0) {
      done += std::size_t(count);
    } else if (errno != EINTR) {
      written = false;
      if (errno == EPIPE && !pendingBefore) {
        const timespec noWait{};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
      }
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The child's ends of its pipes are moved above the standard streams, so
// that putting one in place as 0, 1 or 2 overwrites none of the others (a
// parent started with a standard stream closed hands out those numbers).
bool aboveStandardStreams(int& fd) {
  if (fd > STDERR_FILENO) return true;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  fd = moved;
  return moved >= 0;
}

std::string describeEnd(int status) {
  if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return {};
}

} // namespace

std::vector<std::string> SplitEngineCommand(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false; // "''" is a word, empty
  for (std::size_t at = 0; at < command.size(); ++at) {
    const char c = command[at];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (++at == command.size()) return {};
      word += command[at];
    } else if (c == '\'') {
      const std::size_t close = command.find('\'', at + 1);
      if (close == std::string::npos) return {};
      word.append(command, at + 1, close - at - 1);
      at = close;
    } else if (c == '"') {
      // Inside double quotes a backslash escapes only what would end or break them.
      for (++at;; ++at) {
        if (at == command.size()) return {};
        if (command[at] == '"') break;
        if (command[at] == '\\' && at + 1 < command.size() && (command[at + 1] == '"' || command[at + 1] == '\\')) ++at;
        word += command[at];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

struct ChildEngineHost::Stream {
  explicit Stream(int descriptor) : fd(descriptor) {}
  int fd;
  bool open = true;
  LineSplitter lines;
};

ChildEngineHost::ChildEngineHost(std::vector<std::string> argv, std::string name, UciEngineClient::Callbacks callbacks,
                                 TaskPoster& poster)
    : argv_(std::move(argv)), poster_(poster), born_(std::chrono::steady_clock::now()),
      client_(std::move(name), ownCallbacks(std::move(callbacks))), self_(std::make_shared<ChildEngineHost*>(this)) {}

UciEngineClient::Callbacks ChildEngineHost::ownCallbacks(UciEngineClient::Callbacks callbacks) {
  // A line the engine cannot take is lost: its end reaches the client through the reader.
  callbacks.send = [this](const std::string& line) {
    if (input_ >= 0) writeAll(input_, line + '\n');
  };
  return callbacks;
}

ChildEngineHost::~ChildEngineHost() {
  self_.reset();
  if (running()) {
    client_.quit();
    // The end of its input tells an engine that missed "quit" as well.
    closeFd(input_);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(QUIT_WAIT_MS);
    while (!reap(false) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(REAP_POLL_MS));
    kill();
  }
  if (reader_.joinable()) {
    const char stop = 0;
    while (::write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
    }
    reader_.join();
  }
  closeFds();
}

std::int64_t ChildEngineHost::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - born_).count();
}

bool ChildEngineHost::running() const {
  std::lock_guard<std::mutex> guard(childMutex_);
  return pid_ > 0;
}

void ChildEngineHost::start() {
  if (started_) return;
  started_ = true;
  if (argv_.empty() || argv_[0].empty()) return startFailed("cannot start: no program given");
  const std::string cannotStart = "cannot start " + argv_[0] + ": ";

  // Our ends are closed on exec, so that no other child (ours or another
  // thread's) holds the engine's pipes open; the child's ends become its
  // standard streams, which stay open.
  int inputPipe[2] = {-1, -1}, outputPipe[2] = {-1, -1}, errorPipe[2] = {-1, -1}, wakePipe[2] = {-1, -1};
  const auto closeAll = [&] {
    for (int* pipe : {inputPipe, outputPipe, errorPipe, wakePipe}) {
      closeFd(pipe[0]);
      closeFd(pipe[1]);
    }
  };
  if (::pipe2(inputPipe, O_CLOEXEC) != 0 || ::pipe2(outputPipe, O_CLOEXEC) != 0 || ::pipe2(errorPipe, O_CLOEXEC) != 0 ||
      ::pipe2(wakePipe, O_CLOEXEC) != 0 || !aboveStandardStreams(inputPipe[0]) ||
      !aboveStandardStreams(outputPipe[1]) || !aboveStandardStreams(errorPipe[1])) {
    const int error = errno;
    closeAll();
    return startFailed(cannotStart + std::strerror(error));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
  // The engine gets no blocked signals, and dies of a broken pipe as a program normally does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> arguments;
  for (std::string& argument : argv_) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv_[0].c_str(), &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  closeFd(inputPipe[0]);
  closeFd(outputPipe[1]);
  closeFd(errorPipe[1]);
  if (error != 0) {
    closeAll();
    return startFailed(cannotStart + std::strerror(error));
  }
  {
    std::lock_guard<std::mutex> guard(childMutex_);
    pid_ = pid;
  }
  input_ = inputPipe[1];
  output_ = outputPipe[0];
  errors_ = errorPipe[0];
  wakeRead_ = wakePipe[0];
  wakeWrite_ = wakePipe[1];

  try {
    reader_ = std::thread([this, alive = std::weak_ptr<ChildEngineHost*>(self_)] { read(alive); });
  } catch (const std::system_error& failure) {
    kill();
    closeFds();
    return startFailed(cannotStart + "no thread to read it: " + failure.what());
  }
  client_.start(now());
}

void ChildEngineHost::startFailed(const std::string& detail) {
  // The client reports the fault once it has begun, and from the queue, as for an engine that ends.
  client_.start(now());
  poster_.post([alive = std::weak_ptr<ChildEngineHost*>(self_), detail] {
    if (const auto host = alive.lock()) (*host)->client_.processEnded(detail);
  });
}

void ChildEngineHost::kill() {
  {
    std::lock_guard<std::mutex> guard(childMutex_);
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }
  reap(true);
}

// Reaps the child if it has ended (or, with `wait`, once it has); true when no child is left.
bool ChildEngineHost::reap(bool wait) {
  std::lock_guard<std::mutex> guard(childMutex_);
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == 0) return false;
  // Gone without a status (ECHILD): the process reaps its children itself.
  endDetail_ = reaped == pid_ ? describeEnd(status) : std::string();
  pid_ = -1;
  return true;
}

void ChildEngineHost::closeFds() {
  for (int* fd : {&input_, &output_, &errors_, &wakeRead_, &wakeWrite_}) closeFd(*fd);
}

// The reader thread: hands on the engine's lines and the client's ticks until
// both its streams close or the host stops it. It touches nothing of the
// host's that the owner changes while it runs.
void ChildEngineHost::read(const std::weak_ptr<ChildEngineHost*>& alive) {
  Stream output(output_), errors(errors_);
  auto nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(TICK_MS);
  for (;;) {
    pollfd waits[3];
    Stream* streams[3] = {nullptr, nullptr, nullptr};
    nfds_t count = 0;
    waits[count++] = {wakeRead_, POLLIN, 0};
    for (Stream* stream : {&output, &errors}) {
      if (!stream->open) continue;
      streams[count] = stream;
      waits[count++] = {stream->fd, POLLIN, 0};
    }
    if (count == 1) return;
    // The clock runs while the engine's output is open: after that, no wait of the client's is left.
    int timeout = -1;
    if (output.open) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - std::chrono::steady_clock::now());
      timeout = int(std::max<std::int64_t>(0, left.count()));
    }
    if (::poll(waits, count, timeout) < 0 && errno != EINTR) return;
    if (waits[0].revents != 0) return;
    for (nfds_t at = 1; at < count; ++at) {
      if (waits[at].revents == 0) continue;
      readStream(*streams[at], streams[at] == &output, alive);
      if (streams[at] == &output && !output.open) postEnd(alive);
    }
    if (output.open && std::chrono::steady_clock::now() >= nextTick) {
      nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(TICK_MS);
      // A busy owner finds one tick waiting, not a pile of them.
      if (!tickQueued_.exchange(true)) {
        poster_.post([alive] {
          if (const auto host = alive.lock()) {
            (*host)->tickQueued_ = false;
            (*host)->client_.tick((*host)->now());
          }
        });
      }
    }
  }
}

void ChildEngineHost::readStream(Stream& stream, bool isOutput, const std::weak_ptr<ChildEngineHost*>& alive) {
  const auto post = [&](const std::string& line) {
    if (isOutput) {
      poster_.post([alive, line] {
        if (const auto host = alive.lock()) (*host)->client_.receive(line, (*host)->now());
      });
    } else {
      poster_.post([alive, line] {
        if (const auto host = alive.lock(); host && (*host)->errorSink_) (*host)->errorSink_(line);
      });
    }
  };
  char buffer[4096];
  const ssize_t count = ::read(stream.fd, buffer, sizeof buffer);
  if (count > 0) {
    stream.lines.add(buffer, std::size_t(count), post);
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    stream.lines.finish(post);
    stream.open = false;
  }
}

// Once the engine's output has closed: tells the client, with how the engine
// ended when it has ended by now.
void ChildEngineHost::postEnd(const std::weak_ptr<ChildEngineHost*>& alive) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(END_STATUS_WAIT_MS);
  bool ended = reap(false);
  while (!ended && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(REAP_POLL_MS));
    ended = reap(false);
  }
  std::string detail;
  if (ended) {
    std::lock_guard<std::mutex> guard(childMutex_);
    detail = endDetail_;
  }
  poster_.post([alive, detail] {
    if (const auto host = alive.lock()) (*host)->client_.processEnded(detail);
  });
}

EngineLauncher ChildEngineLauncher(std::string command, TaskPoster& poster) {
  return [command = std::move(command), &poster](const std::string& name, UciEngineClient::Callbacks callbacks,
                                                 std::function<void(const std::string&)> errorLine) {
    EngineLaunch launch;
    std::vector<std::string> argv = SplitEngineCommand(command);
    if (argv.empty()) return launch;
    auto host = std::make_unique<ChildEngineHost>(std::move(argv), name, std::move(callbacks), poster);
    if (errorLine) host->setErrorSink(std::move(errorLine));
    launch.host = std::move(host);
    return launch;
  };
}

} // namespace tarn::cli
