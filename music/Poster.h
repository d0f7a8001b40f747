// Poster: how the sound system's thread hands work to the GUI thread.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace kimbo {

// Carries a call from any thread to the program's GUI thread. Each program supplies its own:
// the player posts an SDL user event, the maker a queued call on its event loop, tests a queue
// they drain themselves.
class Poster
{
public:
    virtual ~Poster() = default;
    // May be called from any thread. `call` runs later on the GUI thread, after every call
    // posted before it, and never inside post() itself.
    virtual void post(std::function<void()> call) = 0;
    // As post(), for a call that may wait up to `slack` without harm. A GUI thread that
    // sleeps between events may leave such a call for its next wake rather than be woken for
    // it. By default the call is posted as any other.
    virtual void postWithSlack(std::function<void()> call, std::chrono::milliseconds slack)
    {
        static_cast<void>(slack);
        post(std::move(call));
    }
};

} // namespace kimbo
