// SPDX-License-Identifier: MIT
#ifndef PIXTRATE_CORE_BASE_SIDE_BY_SIDE_H_
#define PIXTRATE_CORE_BASE_SIDE_BY_SIDE_H_

#include <system_error>
#include <thread>

namespace pixtrate {

// Runs `beside` on a thread of its own while `here` runs on this one, and
// returns once both are done. Where no thread can be had, this thread runs
// both, `beside` first.
template <typename Here, typename Beside>
void RunSideBySide(Here&& here, Beside&& beside) {
  std::thread other;
  try {
    other = std::thread([&beside] { beside(); });
  } catch (const std::system_error&) {
    beside();
  }
  // Joined however `here` ends: a thread left running would end the
  // process.
  struct Join {
    std::thread& thread;
    ~Join() {
      if (thread.joinable()) thread.join();
    }
  } join{other};
  here();
}

}  // namespace pixtrate

#endif  // PIXTRATE_CORE_BASE_SIDE_BY_SIDE_H_
