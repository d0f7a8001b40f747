// The player's one event loop: SDL's events handed to the window's handlers.
#pragma once

#include "sdl/WindowEvents.h"

#include <SDL.h>

#include <functional>

namespace kimbo {

// Waits for SDL's events and hands each to the window's handler (WindowEvents); runs the calls
// posted to it (SdlPoster) and the timers' ticks (SdlTimer) as they fall due. An error that
// escapes a handler is reported through the window, and the loop goes on with the next event. After
// the events that arrived together the window draws what changed.
class EventLoop
{
public:
    // Without a window, only ticks and posted calls are handled; errors go to stderr.
    explicit EventLoop(WindowEvents* window = nullptr);

    // Runs until the window has closed; the program's exit status.
    int exec();
    // Handles events until `done` holds or `milliseconds` have passed; whether `done` held.
    bool processUntil(const std::function<bool()>& done, int milliseconds);
    // Handles the events that arrive within `milliseconds`.
    void processFor(int milliseconds);
    // Handles the events that have arrived and the ticks that are due, then draws what changed;
    // never waits (one frame of a loop that the platform drives).
    void processPending();

    // One event, handed to its handler.
    void dispatch(const SDL_Event& event);

private:
    void dispatchWindowEvent(const SDL_WindowEvent& event);
    // `first` and the events queued behind it, until the window closes.
    void dispatchArrived(const SDL_Event& first);
    // The calls posted so far, each in turn; an error escaping one is reported.
    void runPosted();
    bool closed() const;
    void runDueTicks();
    void report(const std::string& message);
    void paint();

    WindowEvents* m_window;
};

} // namespace kimbo
