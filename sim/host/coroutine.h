// The script's own stack. The host resumes it once per frame; the script yields
// back at the end of each frame (scriptWait). A coroutine that never finishes is
// simply abandoned: destroying it frees the stack without unwinding it.
// One implementation per platform (ucontext on Linux, fibers on Windows).
#pragma once

#include <cstddef>
#include <memory>

namespace sim {

class Coroutine {
  public:
    using Entry = void (*)(void* argument);

    static constexpr std::size_t kDefaultStackBytes = 1024 * 1024;

    Coroutine(Entry entry, void* argument, std::size_t stackBytes = kDefaultStackBytes);
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    // From the host: run the coroutine until it yields or its entry returns.
    void Resume();
    // From inside the coroutine: go back to the host's Resume.
    void Yield();

    bool running() const;  // inside Resume, on the coroutine's stack
    bool finished() const; // the entry function has returned

    struct State;

  private:
    std::unique_ptr<State> state;
};

} // namespace sim
