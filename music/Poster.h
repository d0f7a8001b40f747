// Poster: how the sound system's thread hands work to the GUI thread.
#pragma once

#include <functional>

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
};

} // namespace kimbo
