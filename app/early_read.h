// A piece of start-up work done early on a thread of its own, at the lowest priority, for the
// window's thread to collect later: reading the system's font configuration while Qt connects to
// the display.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

class EarlyRead {
 public:
  // Starts `read` on a thread that runs only when no other thread of the machine wants its CPU.
  // `read` must be safe to run twice at once: wait() may run it on the calling thread as well.
  explicit EarlyRead(std::function<void()> read);
  // Lets a thread still reading finish on its own.
  ~EarlyRead();
  EarlyRead(const EarlyRead&) = delete;
  EarlyRead& operator=(const EarlyRead&) = delete;

  // Returns once `read` has finished: on its thread, or, when that has not finished within
  // `patience` (a machine busy with other work gives it no time), on the calling thread too.
  // Returns at once after the first call.
  void wait(std::chrono::milliseconds patience);

 private:
  struct State;
  std::shared_ptr<State> _state;
};
