#pragma once

// The program's lock: held only for the short stretches its owner names
// (a pool's allocate, the search timer table). Not recursive.

#include <mutex>

namespace tarn {

using Lock = std::mutex;
using LockGuard = std::lock_guard<std::mutex>;

} // namespace tarn
