// SdlPoster: hands a call from any thread to the player's event loop.
#pragma once

#include "Poster.h"

#include <SDL.h>

#include <chrono>
#include <deque>
#include <functional>
#include <limits>

namespace kimbo {

// The calls wait in one queue, in the order posted, and the event loop runs them on the GUI
// thread at each of its turns (takeQueued). A call posted without slack wakes the loop with
// an SDL user event. A call with slack wakes it only when the loop will not look at the queue
// within that slack anyway: the loop tells, before it sleeps, when it will look next
// (lookingBy). So the sound system's returns of its blocks, which can wait a few tenths of a
// second, ride on the bear's next step instead of waking the program for each.
// Calls still queued when the program ends are freed unrun (discardQueued).
class SdlPoster final : public Poster
{
public:
    void post(std::function<void()> call) override;
    void postWithSlack(std::function<void()> call, std::chrono::milliseconds slack) override;

    // The event loop's part, on the GUI thread.
    // The calls posted so far, oldest first, taken out of the queue.
    static std::deque<std::function<void()>> takeQueued();
    // Whether a call waits in the queue.
    static bool hasQueued();
    // The loop will look at the queue by `ticks` (SDL_GetTicks64), or not before an event
    // wakes it (Never). Told before it sleeps; until it tells again, posts rely on it.
    static void lookingBy(Uint64 ticks);
    static constexpr Uint64 Never = std::numeric_limits<Uint64>::max();
    // Frees the calls still queued, without running them, and drops the loop's wake-ups.
    static void discardQueued();
};

} // namespace kimbo
