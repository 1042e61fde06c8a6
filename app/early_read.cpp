// The early read's thread and its fallback.
#include "early_read.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

struct EarlyRead::State {
  std::function<void()> read;
  std::mutex mutex;
  std::condition_variable finished_cv;
  bool finished = false;
  bool collected = false;
};

EarlyRead::EarlyRead(std::function<void()> read) : _state(std::make_shared<State>()) {
  _state->read = std::move(read);
  std::thread([state = _state] {
#if defined(__linux__)
    // A scheduler that lets a running thread finish its slice (Linux 6.6 and later) would otherwise
    // keep the window's thread waiting up to a slice, a few milliseconds, behind this one each time
    // a reply from the display wakes it. An idle thread gives way at once. It can never be raised
    // again without privileges, hence the fallback in wait().
    const sched_param lowest{};
    sched_setscheduler(0, SCHED_IDLE, &lowest);
#endif
    state->read();
    const std::lock_guard lock(state->mutex);
    state->finished = true;
    state->finished_cv.notify_all();
  }).detach();
}

EarlyRead::~EarlyRead() = default;

void EarlyRead::wait(std::chrono::milliseconds patience) {
  std::unique_lock lock(_state->mutex);
  if (_state->collected) return;
  _state->collected = true;
  if (_state->finished_cv.wait_for(lock, patience, [this] { return _state->finished; })) return;
  lock.unlock();
  _state->read();
}
