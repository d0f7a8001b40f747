// SdlPoster: hands a call from any thread to the player's event loop as an SDL user event.
#pragma once

#include "Poster.h"

#include <SDL.h>

namespace kimbo {

// Each call travels in its own event, on the heap; the event loop runs it (run) on the GUI
// thread in the order posted. Calls still queued when the program ends are freed unrun
// (discardQueued).
class SdlPoster final : public Poster
{
public:
    void post(std::function<void()> call) override;

    // The event loop's part: runs and frees the call a posted-call event carries.
    static void run(const SDL_Event& event);
    // Frees the calls still waiting in SDL's queue, without running them; other events stay.
    static void discardQueued();
};

} // namespace kimbo
