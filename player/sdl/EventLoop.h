// The player's one event loop: SDL's events handed to the window's handlers.
#pragma once

#include "sdl/RunReported.h"
#include "sdl/WindowEvents.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <utility>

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
    // How long a turn may sleep when neither an event nor a tick ends it.
    static constexpr int Forever = -1;
    // One turn: asleep until an event arrives, the next tick is due or `longest` milliseconds
    // have passed (Forever: no limit), then the events that arrived, the posted calls and the
    // due ticks, and what changed is drawn. False when SDL's event queue failed.
    bool turn(int longest);
    // The event's handler.
    void handle(const SDL_Event& event);
    // Runs `step`, reporting an error that escapes it.
    template <class Step> void reported(Step&& step)
    {
        runReported(std::forward<Step>(step),
                    [this](const std::string& message) { report(message); });
    }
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
